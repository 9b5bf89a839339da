// The 256-entry palettes of .pal files and the two filters the battle and the screens apply to them.
// The frame itself is 16-bit; the palette only goes to the display and to the stage effects.
#pragma once

#include <array>
#include <cstdint>

struct PaletteEntry {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t flags = 0;
};
static_assert(sizeof(PaletteEntry) == 4);

inline constexpr int kPaletteEntries = 256;
using Palette256 = std::array<PaletteEntry, kPaletteEntries>;

// Entries first..last (clamped to the palette; nothing when last < first; percent taken in 0..100) move
// towards white: c -> 255 - (255 - c) * (100 - percent) / 100. The flags byte of dst is left alone. src
// and dst may be the same palette.
void FadePaletteToWhite(const Palette256& src, Palette256& dst, int first, int last, int percent);

// Entries first..last move towards a tinted grey: grey = (30 R + 59 G + 11 B) / 100, tinted channel
// t * grey / 255 with t the tint's byte for the channel (tint = 0x00BBGGRR), then
// c -> (c - tinted) * (100 - percent) / 100 + tinted. Percent 0 keeps the source, 100 gives the grey.
void TintPaletteGrey(const Palette256& src, Palette256& dst, int first, int last, int percent,
                     std::uint32_t tint);
