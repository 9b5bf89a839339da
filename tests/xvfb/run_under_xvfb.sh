#!/bin/sh
# run_under_xvfb.sh PROGRAM ARGS...: runs the program on a fresh virtual X server; exit 77 (skipped)
# when Xvfb is not installed.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
# xvfb-run -a takes the first free display from its start number on: tests started together would race
# for the same one, so each starts its search at a number of its own.
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" "$@"
