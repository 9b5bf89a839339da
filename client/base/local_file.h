// Whole-file reads and writes of the small local files beside the program (tables, options, lists).
// Paths are game paths ("folder\name"), found below the data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Largest local file read whole: the data files are a few kilobytes; anything bigger is not one of
// them and is read only up to this size.
inline constexpr std::size_t kMaxLocalFileBytes = 1 << 20;

// The file's bytes (at most maxBytes of them); nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadLocalFile(std::string_view gamePath,
                                                       std::size_t maxBytes = kMaxLocalFileBytes);
// The file's size in bytes; nothing when it cannot be opened.
std::optional<std::uint64_t> LocalFileSize(std::string_view gamePath);
// Creates or replaces the file whole: the old file stays as it was unless the new one was written in
// full. False (and a debug line) when it cannot be created or written.
bool WriteLocalFile(std::string_view gamePath, std::span<const std::uint8_t> bytes);
