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

// Player files (the files the program writes back: options, macros, ignore list, statistics, mini-map
// switch, and the zone index beside them) are the user's to change, so they are read with more care:
// opened once without following a link and without waiting, and read only when that open found a
// regular file (at most maxBytes of it). Anything else (a link, a pipe, a folder, a device) is left
// unread with a debug line, as a missing file is left quietly.
std::optional<std::vector<std::uint8_t>> ReadPlayerFile(std::string_view gamePath,
                                                        std::size_t maxBytes = kMaxLocalFileBytes);
// Creates or replaces the file whole: the old file stays as it was unless the new one was written in
// full. A read-only file, a folder, a pipe or a device is skipped; a link is replaced, never followed.
// False (and a debug line) when it is skipped or cannot be created or written.
bool WriteLocalFile(std::string_view gamePath, std::span<const std::uint8_t> bytes);
// Removes what writers of the file killed while writing left beside it, once it is older than any
// write takes (other copies of the program may be writing it now).
void RemoveStaleWrites(std::string_view gamePath);
