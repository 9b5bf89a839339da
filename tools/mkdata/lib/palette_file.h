// Writer of .pal files: a kind byte, a 256-entry palette (R, G, B, flags) and, for kinds 1 and 2,
// packed blend tables (kind 1: one 256 x 256 table, kind 2: three).
#pragma once

#include <array>
#include <cstdint>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr std::size_t kPaletteBytes = 256 * 4;
inline constexpr std::size_t kBlendTableBytes = 256 * 256;

struct PaletteFile {
    std::uint8_t kind = 0;                          // 1 or 2 carry blend data; other kinds do not
    std::array<std::uint8_t, kPaletteBytes> palette{};
    Bytes blend;                                    // 65 536 bytes for kind 1, 196 608 for kind 2
};

// A palette running from black through the colours to white (entry i's flags byte is 0).
std::array<std::uint8_t, kPaletteBytes> RampPalette();
// One blend table: entry (a * 256 + b) = (a * weight + b * (256 - weight)) / 256.
Bytes BlendTable(int weight);
// A palette file of the kind with RampPalette and blend tables of weights 64, 128 and 192.
PaletteFile DemoPalette(std::uint8_t kind);
Bytes BuildPaletteFile(const PaletteFile& file);

}  // namespace datagen
