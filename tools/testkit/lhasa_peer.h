// Debian's LZH decoding library (liblhasa) as a peer: its raw -lh5- decoder, fed from memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lhasapeer {

// Decodes a bare -lh5- stream to outLen bytes; nothing when the library stops early.
std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> packed, std::size_t outLen);

}  // namespace lhasapeer
