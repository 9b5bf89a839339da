// Multibyte text of the input-method libraries: a byte with the top bit set starts a two-byte character.
// Every copy into a fixed buffer is bounded and cut on a character boundary.
#pragma once

#include <cstddef>
#include <cstring>

namespace ime {

inline bool IsLeadByte(char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }

// Length of the longest start of the zero-terminated `text` that has at most `maxBytes` bytes and does
// not end inside a two-byte character. A lead byte right before the terminator counts as one byte.
inline std::size_t BoundedLength(const char* text, std::size_t maxBytes)
{
    std::size_t i = 0;
    while (i < maxBytes && text[i] != '\0') {
        const std::size_t step = (IsLeadByte(text[i]) && text[i + 1] != '\0') ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

// Copies as much of `src` as fits into `dst` (size `dstSize` with its terminator), whole characters only.
// Returns the bytes copied. The two may overlap.
inline std::size_t CopyText(char* dst, std::size_t dstSize, const char* src)
{
    if (dstSize == 0) return 0;
    const std::size_t n = src ? BoundedLength(src, dstSize - 1) : 0;
    if (n) std::memmove(dst, src, n);
    dst[n] = '\0';
    return n;
}

template <std::size_t N>
std::size_t CopyText(char (&dst)[N], const char* src)
{
    return CopyText(dst, N, src);
}

// Appends `src` to the zero-terminated `dst` as far as whole characters fit within `maxLen` bytes of text.
inline std::size_t AppendText(char* dst, std::size_t maxLen, const char* src)
{
    const std::size_t have = std::strlen(dst);
    if (have >= maxLen) return have;
    return have + CopyText(dst + have, maxLen - have + 1, src);
}

// Byte length of the character at `pos` (0 at the terminator).
inline int CharacterLength(const char* text, int pos)
{
    if (text[pos] == '\0') return 0;
    return (IsLeadByte(text[pos]) && text[pos + 1] != '\0') ? 2 : 1;
}

// Start of the character before byte `pos` (two bytes back over a two-byte character); 0 at the start.
inline int PreviousCharacter(const char* text, int pos)
{
    int start = 0;
    for (int i = 0; i < pos && text[i] != '\0'; i += CharacterLength(text, i)) start = i;
    return pos > 0 ? start : 0;
}

// Pixel position of byte `pos` of a drawn line: 6 pixels a single byte and 12 a two-byte character
// before it; bytes past the end count as nothing.
inline int PixelPosition(const char* text, int pos)
{
    constexpr int kNarrow = 6, kWide = 12;
    int x = 0;
    for (int i = 0; i < pos && text[i] != '\0';) {
        const int step = CharacterLength(text, i);
        x += step == 2 ? kWide : kNarrow;
        i += step;
    }
    return x;
}

}  // namespace ime
