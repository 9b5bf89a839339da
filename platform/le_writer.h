// Appends little-endian numbers to the bytes of a file being built, the writing side of LeReader.
// Header only, as LeReader is.
#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

namespace platform {

// `value` in sizeof(T) bytes, lowest first.
template <std::unsigned_integral T>
void PutLe(std::vector<std::uint8_t>& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace platform
