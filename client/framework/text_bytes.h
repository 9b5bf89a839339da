// Byte-level helpers for the client's multibyte texts, in which a byte with the top bit set starts a
// two-byte character. Every bounded copy of the widgets cuts on a whole character.
#pragma once

#include <cstddef>
#include <string_view>

// Length of the longest prefix of text that holds at most maxBytes bytes and ends on a whole character.
// A lead byte at the very end of text (a character without its trail byte) is left out as well.
std::size_t WholeCharPrefix(std::string_view text, std::size_t maxBytes);

// Copies at most dstSize - 1 bytes of src (up to its first zero byte) into dst, cut on a whole character,
// and zero-fills the rest of dst. A null src gives an empty text. Returns the bytes copied.
std::size_t CopyTextBounded(char* dst, std::size_t dstSize, const char* src);

// The zero-terminated text held in a fixed buffer (never reads past the buffer).
std::string_view FixedText(const char* buffer, std::size_t size);

// True when byte b starts a two-byte character.
constexpr bool IsLeadByte(unsigned char b) { return (b & 0x80) != 0; }
