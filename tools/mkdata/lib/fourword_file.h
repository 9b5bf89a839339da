// Writer of fourword.dat: a u32 header, the packed size (u32) and the packed word table (at most
// 10 000 bytes unpacked).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr std::size_t kFourWordTableBytes = 10000;

// Words in 4-byte slots, zero-padded, cut at 4 bytes; the table holds at most 2500 of them.
Bytes FourWordTable(const std::vector<std::string>& words);
// The header defaults to the unpacked size of the table.
Bytes BuildFourWordFile(const Bytes& table, std::optional<std::uint32_t> header = std::nullopt);

}  // namespace datagen
