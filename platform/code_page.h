// Conversion of text between code pages ("GBK", "BIG5", "UTF-8", "UTF-32LE", ...), for the places that
// turn text of one code page into another: typed text into the client's code page, message boxes and
// the clipboard (the desktop speaks UTF-8), generated data.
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
    // The text converted with every character that has no counterpart (or is malformed) dropped, one
    // character at a time; the rest is kept. Empty when the converter is not valid.
    std::string ConvertDropping(std::string_view text);

private:
    void* m_handle = nullptr;
    bool m_fromUtf8 = false;
};

// The code pages the game's texts are kept in.
enum class CodePage {
    Gbk,     // the clients' texts (code page 936)
    Big5,    // the input-method library's texts
    Cp949,   // Korean texts the game carries
    Utf8,
};

// To and from UTF-8, dropping what the target cannot hold (ConvertDropping).
std::string ToUtf8(std::string_view text, CodePage from);
std::string FromUtf8(std::string_view utf8, CodePage to);

}  // namespace platform
