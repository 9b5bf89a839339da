#!/bin/sh
# run_under_xvfb.sh PROGRAM ARGS...: runs the program on a fresh virtual X server; exit 77 (skipped)
# when Xvfb is not installed.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
