# The unpacked inputs of the vectors: fixed formulas, so the files can be made again byte for byte.
# text.bin is a copy of a source file of the project (kept as it was when the vectors were made).
import os, struct, sys

here = sys.argv[1]
work = os.getcwd()

def lcg(seed):
    # the game's generator: state * 214013 + 2531011, result (state >> 16) & 0x7FFF
    state = seed
    while True:
        state = (state * 214013 + 2531011) & 0xFFFFFFFF
        yield (state >> 16) & 0x7FFF

def rgb565(r, g, b):
    return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3

# plane.bin: a 96 x 64 raw picture plane (5-6-5, little-endian): a gradient with a key-colour disc.
plane = bytearray()
for y in range(64):
    for x in range(96):
        if (x - 48) ** 2 + (y - 32) ** 2 < 18 ** 2:
            v = 0xF81F
        else:
            v = rgb565(x * 255 // 95, y * 255 // 63, (x ^ y) & 0xFF)
        plane += struct.pack('<H', v)
open(os.path.join(here, 'plane.bin'), 'wb').write(plane)

# table.bin: 14 rows of 99 bytes shaped like the character table (little-endian ints and three bytes).
table = bytearray()
for row in range(14):
    t = row + 1
    values = [70 + t, 10 + t % 4, 800 + 40 * t, 120 + 5 * t, 600 + 13 * t, 10 + t, 400 + 20 * t,
              200 + 9 * t, 40 + t, 150 + 7 * t, 30 + 2 * t] + [4 + (t + k) % 5 for k in range(13)]
    table += struct.pack('<24i', *values) + bytes([t & 7, 1 + t % 3, 2 + t % 5])
open(os.path.join(here, 'table.bin'), 'wb').write(table)

# mixed.bin: 40 000 bytes of short random words, repeated phrases near and far (beyond the 8 KB window).
rnd = lcg(12345)
words = [bytes(97 + next(rnd) % 26 for _ in range(2 + next(rnd) % 7)) for _ in range(300)]
mixed = bytearray()
while len(mixed) < 40000:
    choice = next(rnd) % 10
    if choice < 7:
        mixed += words[next(rnd) % len(words)] + b' '
    elif choice < 9 and len(mixed) > 64:
        start = next(rnd) % (len(mixed) - 32)
        mixed += mixed[start:start + 8 + next(rnd) % 24]
    else:
        mixed += bytes(next(rnd) & 0xFF for _ in range(1 + next(rnd) % 16))
open(os.path.join(here, 'mixed.bin'), 'wb').write(bytes(mixed[:40000]))

# blend.bin (not kept: the test makes it from the same formula): three 256 x 256 blend tables.
blend = bytearray()
for level in range(3):
    for a in range(256):
        for b in range(256):
            blend.append((a * (level + 1) + b * (3 - level)) // 4)
open(os.path.join(work, 'blend.bin'), 'wb').write(blend)
