/*
 * Bounds its scan with strnlen, so src needs no zero within length bytes, and zeroes all of dst
 * behind the text.
 */
#include "client/framework/wire_text.h"

#include <cstring>
#include <string_view>

#include "client/framework/body_writer.h"

std::size_t CopyTextCut(char* dst, std::size_t capacity, const char* src, std::size_t length)
{
    if (capacity == 0) return 0;
    const std::size_t n = TextPrefixLength(std::string_view(src, strnlen(src, length)), capacity - 1);
    std::memcpy(dst, src, n);
    std::memset(dst + n, 0, capacity - n);
    return n;
}
