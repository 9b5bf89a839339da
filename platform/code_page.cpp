#include "platform/code_page.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

iconv_t Handle(void* h) { return static_cast<iconv_t>(h); }

const char* IconvName(CodePage page)
{
    switch (page) {
    case CodePage::Gbk: return "GBK";
    case CodePage::Big5: return "BIG5";
    case CodePage::Cp949: return "CP949";
    case CodePage::Utf8: return "UTF-8";
    }
    return "UTF-8";
}

// Length of the character that starts the text, as far as the text allows; used to step over a
// character the converter refuses.
std::size_t CharacterLength(std::string_view text, bool utf8)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (utf8) {
        std::size_t n = 1;
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        // Stop at the first byte that is no continuation byte, so a broken sequence never eats the next
        // character.
        std::size_t i = 1;
        while (i < n && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        return i;
    }
    // The double-byte code pages: a byte with the top bit set leads a two-byte character.
    return (lead >= 0x80 && text.size() >= 2) ? 2 : 1;
}

}  // namespace

CodePageConverter::CodePageConverter(const char* from, const char* to)
    : m_fromUtf8(strcasecmp(from, "UTF-8") == 0 || strcasecmp(from, "UTF8") == 0)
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

std::string CodePageConverter::ConvertDropping(std::string_view text)
{
    std::string result;
    if (!m_handle) return result;
    iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::vector<char> out(text.size() * 4 + 16);
    while (inLeft > 0) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        const std::size_t rc = iconv(Handle(m_handle), &inPtr, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        result.append(out.data(), out.size() - outLeft);
        if (rc != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ or EINVAL: drop the offending character and go on from a clean state.
        if (inLeft == 0) break;
        const std::size_t skip = CharacterLength(std::string_view(inPtr, inLeft), m_fromUtf8);
        inPtr += skip;
        inLeft -= skip;
        iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(Handle(m_handle), nullptr, nullptr, &outPtr, &outLeft);
    result.append(out.data(), out.size() - outLeft);
    return result;
}

std::string ToUtf8(std::string_view text, CodePage from)
{
    return CodePageConverter(IconvName(from), "UTF-8").ConvertDropping(text);
}

std::string FromUtf8(std::string_view utf8, CodePage to)
{
    return CodePageConverter("UTF-8", IconvName(to)).ConvertDropping(utf8);
}

}  // namespace platform
