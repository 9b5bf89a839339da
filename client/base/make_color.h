// The one way colours are made: 8-bit red, green and blue packed into a 16-bit 5-6-5 value.
#pragma once

#include <cstdint>

constexpr std::uint16_t MakeColor565(int r, int g, int b)
{
    return static_cast<std::uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | (b & 0xFF) >> 3);
}
