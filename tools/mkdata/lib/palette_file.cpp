/*
 * Builds palettes and blend tables in memory and serialises them. DemoPalette fills a PaletteFile
 * whose blend data suits its kind, and BuildPaletteFile writes it, packing the blend bytes behind
 * their packed size.
 */
#include "tools/mkdata/lib/palette_file.h"

namespace datagen {
namespace {

constexpr int kBlendWeights[] = {64, 128, 192};

}  // namespace

std::array<std::uint8_t, kPaletteBytes> RampPalette()
{
    std::array<std::uint8_t, kPaletteBytes> palette{};
    for (int i = 0; i < 256; ++i) {
        const auto at = static_cast<std::size_t>(i) * 4;
        palette[at] = static_cast<std::uint8_t>(i);
        // Green climbs three times as fast as red and wraps at 256: entry 100 is (100, 44, 155).
        palette[at + 1] = static_cast<std::uint8_t>((i * 3) & 0xFF);
        palette[at + 2] = static_cast<std::uint8_t>(255 - i);
    }
    return palette;
}

// A weight from 0 to 256 keeps each result within a byte. With weight 128, a = 200 and b = 100
// give 150.
Bytes BlendTable(int weight)
{
    Bytes table(kBlendTableBytes);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[static_cast<std::size_t>(a * 256 + b)] = static_cast<std::uint8_t>((a * weight + b * (256 - weight)) / 256);
    return table;
}

PaletteFile DemoPalette(std::uint8_t kind)
{
    PaletteFile file;
    file.kind = kind;
    file.palette = RampPalette();
    if (kind == 1) file.blend = BlendTable(kBlendWeights[1]);
    // The three tables follow one another in the order of kBlendWeights.
    if (kind == 2)
        for (const int w : kBlendWeights) PutBytes(file.blend, BlendTable(w));
    return file;
}

Bytes BuildPaletteFile(const PaletteFile& file)
{
    Bytes out;
    PutU8(out, file.kind);
    PutBytes(out, file.palette);
    if (file.kind == 1 || file.kind == 2) {
        const Bytes packed = PackBlock(file.blend);
        PutU32(out, static_cast<std::uint32_t>(packed.size()));
        PutBytes(out, packed);
    }
    return out;
}

}  // namespace datagen
