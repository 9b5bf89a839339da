#include "client/framework/wire_text.h"

#include <cstring>

namespace {

bool StartsDoubleByte(char c) { return (static_cast<unsigned char>(c) & 0x80u) != 0; }

}  // namespace

std::size_t CharBoundaryPrefix(const char* text, std::size_t length, std::size_t limit)
{
    std::size_t i = 0;
    while (i < length && i < limit) {
        const std::size_t width = StartsDoubleByte(text[i]) ? 2 : 1;
        if (i + width > limit || i + width > length) break;
        i += width;
    }
    return i;
}

void StoreName(char (&dst)[kNameBufferSize], const std::uint8_t* src)
{
    std::memcpy(dst, src, kWireNameSize);
    dst[kWireNameSize] = '\0';
}

void StoreCutName(char (&dst)[kNameBufferSize], const std::uint8_t* src)
{
    CopyTextCut(dst, kNameBufferSize, reinterpret_cast<const char*>(src), kWireNameSize);
}

std::size_t CopyTextCut(char* dst, std::size_t capacity, const char* src, std::size_t length)
{
    if (capacity == 0) return 0;
    const std::size_t text = strnlen(src, length);
    const std::size_t n = CharBoundaryPrefix(src, text, capacity - 1);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, capacity - n);
    return n;
}
