// Texts as the servers send them: names in fixed 12-byte fields and multibyte texts (a byte with the
// top bit set starts a two-byte character), copied into zero-terminated buffers without ever splitting
// a character or writing past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kWireNameSize = 12;   // bytes of a name field on the wire
inline constexpr std::size_t kNameBufferSize = 13; // a name and its terminating zero

// The 12 bytes of a name field as they are, then a zero.
void StoreName(char (&dst)[kNameBufferSize], const std::uint8_t* src);

// A name field "cut": the text ends at its first zero, and a two-byte character that would be split at
// the 12th byte is dropped.
void StoreCutName(char (&dst)[kNameBufferSize], const std::uint8_t* src);

// Copies at most length bytes of src, up to its first zero, into dst of capacity bytes (capacity - 1
// bytes of text and a zero), dropping a two-byte character that would not fit whole. Returns the bytes
// copied.
std::size_t CopyTextCut(char* dst, std::size_t capacity, const char* src, std::size_t length);

// Length in bytes of the longest prefix of text[0..length) that ends on a character boundary and is at
// most limit bytes long.
std::size_t CharBoundaryPrefix(const char* text, std::size_t length, std::size_t limit);
