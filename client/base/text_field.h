// Texts in fixed-size fields: lengths that never read past the field, and copies cut on character
// boundaries (a byte with the top bit set starts a two-byte character).
#pragma once

#include <cstddef>
#include <string_view>

// Length of the zero-terminated text in a field of `size` bytes (`size` when it has no zero).
std::size_t FieldLength(const char* field, std::size_t size);
// Bytes of the character that starts at text[at]: 2 for a lead byte followed by a trail byte, else 1.
std::size_t CharacterWidth(std::string_view text, std::size_t at);
// Copies text into a field of `size` bytes, zero-terminated, dropping a character that does not fit.
void CopyTextField(char* field, std::size_t size, std::string_view text);
