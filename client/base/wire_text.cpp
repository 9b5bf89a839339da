/*
 * Cuts texts to a byte limit between characters and fills the rest of the buffer with zeros.
 */
#include "client/base/wire_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

std::size_t TextPrefixLength(std::string_view text, std::size_t limit)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    std::size_t length = 0;
    while (length < text.size()) {
        // Whatever byte follows a lead byte is taken as its second half, with no trail range test
        // as in CharacterWidth.
        const std::size_t step = (static_cast<std::uint8_t>(text[length]) & 0x80) && length + 1 < text.size() ? 2 : 1;
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

std::size_t CopyTextCut(char* dst, std::size_t capacity, const char* src, std::size_t length)
{
    if (capacity == 0) return 0;
    const std::size_t n = TextPrefixLength(std::string_view(src, strnlen(src, length)), capacity - 1);
    std::memcpy(dst, src, n);
    // The fill also supplies the terminator: n is at most capacity - 1, so at least one zero is
    // written.
    std::memset(dst + n, 0, capacity - n);
    return n;
}
