// A copy of a few bytes without a call or a loop, for the short spans that text leaves in a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies n bytes (2 to 16) as two possibly overlapping pieces of a power-of-two size: no loop and no
// byte outside [0, n) read or written. Glyph runs and the gaps between them are mostly this short.
[[gnu::always_inline]] inline void CopyShort(std::uint8_t* out, const std::uint8_t* src, std::size_t n)
{
    auto pieces = [&](auto piece) {
        constexpr std::size_t k = sizeof piece;
        std::memcpy(&piece, src, k);
        decltype(piece) last;
        std::memcpy(&last, src + n - k, k);
        std::memcpy(out, &piece, k);
        std::memcpy(out + n - k, &last, k);
    };
    if (n >= 8) {
        pieces(std::uint64_t{});
    } else if (n >= 4) {
        pieces(std::uint32_t{});
    } else {
        pieces(std::uint16_t{});
    }
}
