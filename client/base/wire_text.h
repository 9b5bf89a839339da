// Names and texts as the record keeps them: names in 13-byte buffers (12 bytes and a zero), multibyte
// texts (a byte with the top bit set starts a two-byte character) copied without ever splitting a
// character or writing past the buffer.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr std::size_t kWireNameSize = 12;   // bytes of a name field on the wire
inline constexpr std::size_t kNameBufferSize = 13; // a name and its terminating zero

// Copies at most length bytes of src, up to its first zero, into dst of capacity bytes (capacity - 1
// bytes of text, then zeros to the end), cut on a character boundary. Returns the bytes copied.
std::size_t CopyTextCut(char* dst, std::size_t capacity, const char* src, std::size_t length);

// How many bytes of `text` (up to its first zero) fit in `limit` without splitting a two-byte
// character (a byte with the top bit set starts one).
std::size_t TextPrefixLength(std::string_view text, std::size_t limit);
