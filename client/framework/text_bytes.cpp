/*
 * Cuts multibyte text on whole characters: the bounded copy measures its source, trims it with
 * WholeCharPrefix and clears the rest of the buffer.
 */
#include "client/framework/text_bytes.h"

#include <cstring>

std::size_t WholeCharPrefix(std::string_view text, std::size_t maxBytes)
{
    std::size_t kept = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // With maxBytes 3 and two double-byte characters, the second would end at 4, so the result
        // is 2.
        if (i + width > text.size() || i + width > maxBytes) break;
        i += width;
        kept = i;
    }
    return kept;
}

std::size_t CopyTextBounded(char* dst, std::size_t dstSize, const char* src)
{
    if (dst == nullptr || dstSize == 0) return 0;
    std::size_t n = 0;
    if (src != nullptr) {
        const std::size_t srcLen = ::strnlen(src, dstSize);
        n = WholeCharPrefix(std::string_view(src, srcLen), dstSize - 1);
        std::memcpy(dst, src, n);
    }
    std::memset(dst + n, 0, dstSize - n);
    return n;
}

std::string_view FixedText(const char* buffer, std::size_t size)
{
    return std::string_view(buffer, ::strnlen(buffer, size));
}
