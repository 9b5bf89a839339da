// Whole data files read into memory, so that parsers check every size against the bytes present.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file's bytes; nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path);
