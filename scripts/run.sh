#!/usr/bin/env bash
# The client's main job: installs what is missing, builds and plays. With a display: the loopback test
# peer as broker and game server, the first program in a window for you and a headless opponent. Without
# one: a whole two-client game headless, with a snapshot of every screen on the road (it says where).
# It builds only what a game needs (JOBS parallel jobs, default all cores); the tests are the test
# command's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh game
bin="$root/build/release/bin"
out="$root/build/run"
mkdir -p "$out"

if [ ! -x "$bin/playtest" ]; then
  echo "(the playtest tool is not built yet)"
  exit 1
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QV_HEADLESS:-}" ]; then
  # The test peer, quorvane2 in a window for you (any id and password log in; make a room, pick team 0
  # and start once the opponent is ready) and a headless opponent that joins the first room, readies
  # and plays its turns, and after each game gets ready in the room again for the next; it waits for you
  # as long as the window is open. Closing the window stops the opponent and the peer; the closing lines
  # say how each game ended. The games' lines go to the terminal and to $out/game.log. Ctrl+C ends the
  # run the same way (tee outlives it, so the closing lines still come).
  echo "starting the test peer, quorvane2 in a window and a headless opponent"
  "$bin/playtest" --person --clients 2 --max-turns 20 --keep "$out/game" | tee -i "$out/game.log"
else
  # No display: a whole two-client game headless, each client writing a snapshot of every screen on
  # its road.
  rm -rf "$out/screens"
  echo "no display: playing a whole two-client game headless"
  rc=0
  "$bin/playtest" --clients 2 --max-turns 8 --keep "$out/game" --snapshots "$out/screens" >"$out/game.log" || rc=$?
  tail -n 1 "$out/game.log"
  echo "the game's lines: $out/game.log; the snapshots of every screen: $out/screens/client1 and client2"
  exit "$rc"
fi
