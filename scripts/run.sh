#!/usr/bin/env bash
# The client's main job: installs what is missing, builds, generates the demo data folder, starts the
# loopback test peer as broker and game server, and starts the first program: in a window when a
# display is there, headless otherwise (writing a few snapshots and saying where).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh release
bin="$root/build/release/bin"
demo="$root/build/demo"
out="$root/build/run"
mkdir -p "$out"

if [ -x "$bin/mkdata" ]; then
  "$bin/mkdata" demo "$demo"
else
  mkdir -p "$demo"
  echo "(the data generator is not built yet: the data folder is empty)"
fi

peer_pid=""
cleanup() { [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -x "$bin/testpeer" ]; then
  "$bin/testpeer" serve --data "$demo" >"$out/testpeer.log" 2>&1 &
  peer_pid=$!
  echo "test peer started (log: $out/testpeer.log)"
else
  echo "(the test peer is not built yet)"
fi

settings="$demo/client.cfg"
[ -f "$settings" ] || "$bin/quorvane2" --print-settings >"$settings"
token=$(sed -n 's/^launch_token *= *//p' "$settings" | head -n 1)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QV_HEADLESS:-}" ]; then
  echo "starting quorvane2 in a window"
  "$bin/quorvane2" --window --data "$demo" --settings "$settings" "$token"
else
  script="$out/snapshots.script"
  cat >"$script" <<SCRIPT
wait 40
snapshot $out/snapshot-1.png
wait 80
snapshot $out/snapshot-2.png
wait 120
snapshot $out/snapshot-3.png
quit
SCRIPT
  echo "no display: starting quorvane2 headless"
  "$bin/quorvane2" --headless --fast --script "$script" --data "$demo" --settings "$settings" "$token"
  echo "snapshots (when written): $out/snapshot-*.png"
fi
