// Small helpers every writer of the generator uses: little-endian fields, packed blocks, files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

using Bytes = std::vector<std::uint8_t>;

void PutU8(Bytes& out, std::uint8_t v);
void PutU16(Bytes& out, std::uint16_t v);
void PutI16(Bytes& out, std::int16_t v);
void PutU32(Bytes& out, std::uint32_t v);
void PutI32(Bytes& out, std::int32_t v);
void PutBytes(Bytes& out, std::span<const std::uint8_t> bytes);
void PutText(Bytes& out, std::string_view text);

// A block packed with the client's LZH codec (no length field).
Bytes PackBlock(std::span<const std::uint8_t> bytes);
// A zero-padded copy of text in a field of `size` bytes (cut when longer).
Bytes TextField(std::string_view text, std::size_t size);

// Writes the file, making its folder; false (and a message in *error) when that fails.
bool WriteDataFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace datagen
