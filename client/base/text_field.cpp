/*
 * Measures and copies texts in fixed-size fields, stepping one character at a time so that a cut
 * falls between characters.
 */
#include "client/base/text_field.h"

#include <cstring>

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x80; }
bool IsTrailByte(unsigned char c) { return c >= 0x40; }

}  // namespace

std::size_t FieldLength(const char* field, std::size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : size;
}

std::size_t CharacterWidth(std::string_view text, std::size_t at)
{
    // A lead byte at the end of the text, or before a byte below 0x40, counts as one byte, so it
    // cannot swallow a terminator.
    return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[at + 1]))
               ? 2
               : 1;
}

void CopyTextField(char* field, std::size_t size, std::string_view text)
{
    if (size == 0) return;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t width = CharacterWidth(text, i);
        // One byte stays free for the zero: with size 4, two two-byte characters copy as one, n =
        // 2.
        if (n + width > size - 1) break;
        std::memcpy(field + n, text.data() + i, width);
        n += width;
        i += width;
    }
    field[n] = '\0';
}
