#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

iconv_t Handle(void* h) { return static_cast<iconv_t>(h); }

}  // namespace

CodePageConverter::CodePageConverter(const char* from, const char* to)
{
    const iconv_t h = iconv_open(to, from);
    if (h != reinterpret_cast<iconv_t>(-1)) m_handle = h;
}

CodePageConverter::~CodePageConverter()
{
    if (m_handle) iconv_close(Handle(m_handle));
}

std::optional<std::string> CodePageConverter::Convert(std::string_view text)
{
    if (!m_handle) return std::nullopt;
    iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);   // back to the initial state
    std::string in(text);
    std::vector<char> out(text.size() * 4 + 16);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::string result;
    for (bool flushing = false;;) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        const std::size_t rc = flushing ? iconv(Handle(m_handle), nullptr, nullptr, &outPtr, &outLeft)
                                        : iconv(Handle(m_handle), &inPtr, &inLeft, &outPtr, &outLeft);
        result.append(out.data(), out.size() - outLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            return std::nullopt;
        }
        if (flushing) break;
        flushing = true;
    }
    return result;
}

}  // namespace platform
