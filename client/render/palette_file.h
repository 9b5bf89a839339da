// Reading .pal files: a kind byte, the 256-entry palette and, for kinds 1 and 2, LZH-packed blend tables
// (kind 1: one table, stored as table 1; kind 2: all three).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/render/palette.h"

class CLzhCodec;

inline constexpr std::size_t kBlendTableBytes = 65536;
inline constexpr int kBlendTableCount = 3;

struct PalFile {
    std::uint8_t kind = 0;
    Palette256 palette{};
    int firstTable = 0;               // the first blend table `blend` replaces
    std::vector<std::uint8_t> blend;  // empty, one table (kind 1) or three (kind 2)
};

// Nothing when the file is damaged: shorter than its palette, or (kinds 1 and 2) its packed size runs
// past the bytes present.
std::optional<PalFile> ReadPalFile(std::span<const std::uint8_t> file, CLzhCodec& codec);
