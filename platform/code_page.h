// Conversion of text between code pages ("GBK", "BIG5", "UTF-8", "UTF-32LE", ...), for the places that
// turn text of one code page into another: typed text into the client's code page, generated data.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CodePageConverter {
public:
    CodePageConverter(const char* from, const char* to);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    // False when the system does not know one of the two code pages.
    bool Valid() const { return m_handle != nullptr; }
    // The whole text converted, or nothing when a byte sequence has no counterpart.
    std::optional<std::string> Convert(std::string_view text);

private:
    void* m_handle = nullptr;
};

}  // namespace platform
