#!/usr/bin/env bash
# Makes the independent -lh5- vectors of this folder once (see README.md). Needs jlha (Debian package
# jlha-utils) and python3; the test itself needs neither.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 "$here/make_originals.py" "$here"

for name in text plane table mixed blend; do
  original="$here/$name.bin"
  [ "$name" = blend ] && original="$work/blend.bin"
  [ "$original" -ef "$name.bin" ] || cp "$original" "$name.bin"
  rm -f archive.lzh
  jlha co5q2 archive.lzh "$name.bin" >/dev/null
  # Level-2 header: u16 header size, "-lh5-" at 2, u32 packed and unpacked sizes at 7 and 11.
  python3 - "$name" <<'PY'
import struct, sys
name = sys.argv[1]
data = open('archive.lzh', 'rb').read()
if data[2:7] != b'-lh5-' or data[20] != 2:
    sys.exit('%s: not a level-2 -lh5- entry (%r, level %d)' % (name, data[2:7], data[20]))
header = struct.unpack_from('<H', data, 0)[0]
packed, unpacked = struct.unpack_from('<II', data, 7)
open(name + '.lh5', 'wb').write(data[header:header + packed])
print('%s: %d bytes packed to %d' % (name, unpacked, packed))
PY
  cp "$name.lh5" "$here/$name.lh5"
done
