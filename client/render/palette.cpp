/*
 * Moves a range of palette colours towards white or towards a tinted grey. Both filters limit the
 * percentage to 0..100 and hand a formula for one channel to a shared loop, which clamps the range
 * and writes the three colour bytes.
 */
#include "client/render/palette.h"

#include <algorithm>

namespace {

// Applies change(entry, channel value, channel index 0..2) to R, G and B of entries first..last.
template <typename Change>
void ForEntries(const Palette256& src, Palette256& dst, int first, int last, Change change)
{
    first = std::max(first, 0);
    last = std::min(last, kPaletteEntries - 1);
    for (int i = first; i <= last; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // Copied before dst is written: when src and dst are the same palette, the grey for g and
        // b must still see the original r.
        const PaletteEntry in = src[n];
        dst[n].r = static_cast<std::uint8_t>(change(in, in.r, 0));
        dst[n].g = static_cast<std::uint8_t>(change(in, in.g, 1));
        dst[n].b = static_cast<std::uint8_t>(change(in, in.b, 2));
    }
}

}  // namespace

void FadePaletteToWhite(const Palette256& src, Palette256& dst, int first, int last, int percent)
{
    percent = std::clamp(percent, 0, 100);
    // Divisions truncate: c = 100 at 50 percent gives 255 - 155 * 50 / 100 = 255 - 77 = 178.
    ForEntries(src, dst, first, last, [percent](const PaletteEntry&, int c, int) {
        return 255 - (255 - c) * (100 - percent) / 100;
    });
}

void TintPaletteGrey(const Palette256& src, Palette256& dst, int first, int last, int percent,
                     std::uint32_t tint)
{
    percent = std::clamp(percent, 0, 100);
    ForEntries(src, dst, first, last, [percent, tint](const PaletteEntry& in, int c, int channel) {
        const int grey = (30 * in.r + 59 * in.g + 11 * in.b) / 100;
        const int t = static_cast<int>((tint >> (8 * channel)) & 0xFF);
        const int tinted = t * grey / 255;
        return (c - tinted) * (100 - percent) / 100 + tinted;
    });
}
