/*
 * Turns the text of a settings file into key and value pairs and reads or writes the small values
 * they hold. The line reader cuts and trims each line, then hands it to the caller's function,
 * which alone knows the keys. The value parsers store to their output only on success, so a failed
 * parse leaves the caller's value alone.
 */
#include "platform/settings.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace platform {

void ReadSettingLines(std::string_view text, std::string_view name, std::vector<std::string>* messages,
                      const std::function<std::string(std::string_view key, std::string_view value)>& apply)
{
    auto report = [&](int line, const std::string& what) {
        if (messages) messages->push_back(std::string(name) + ":" + std::to_string(line) + ": " + what);
    };
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline the rest of the text is the last line; taking all of it ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        // Trimming also drops the '\r' of a CRLF line end.
        line = TrimText(line);
        if (line.empty() || line.front() == '#') continue;
        // The first '=' divides the line, so "a = b=c" gives key "a" and value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            report(lineNumber, "expected \"key = value\"");
            continue;
        }
        const std::string what = apply(TrimText(line.substr(0, equals)), TrimText(line.substr(equals + 1)));
        if (!what.empty()) report(lineNumber, what);
    }
}

bool ReadSettingsFile(const std::string& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // An empty file still returns true, with an empty text; only a failed open leaves text as it
    // was.
    std::ostringstream bytes;
    bytes << file.rdbuf();
    text = bytes.str();
    return true;
}

std::string_view TrimText(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> SplitList(std::string_view s)
{
    std::vector<std::string_view> parts;
    // Blank text gives no parts, but an empty part between commas is kept: "a,,b" gives "a", ""
    // and "b".
    if (TrimText(s).empty()) return parts;
    while (true) {
        const auto comma = s.find(',');
        parts.push_back(TrimText(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return parts;
}

bool ParseInt(std::string_view s, long long low, long long high, long long& out)
{
    s = TrimText(s);
    int base = 10;
    // A bare "0x" stays decimal and then fails at the 'x'.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    // The whole text must be used up, so "12ab" fails, as does a number too large for long long.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
    if (value < low || value > high) return false;
    out = value;
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexBytes(std::string_view s, std::size_t count, std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> bytes;
    // The upper digit waiting for its partner, -1 between bytes: "4A" stores 4, then adds 4 * 16 +
    // 10 = 74.
    int high = -1;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (high >= 0) return false;  // a digit pair split by a blank
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0 || bytes.size() != count) return false;
    out = std::move(bytes);
    return true;
}

std::string HexString(const std::uint8_t* bytes, std::size_t count, std::size_t groupEvery)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // Testing groupEvery first avoids a division by zero; testing i avoids a leading blank.
        if (groupEvery && i && i % groupEvery == 0) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

bool IsWebAddress(std::string_view s)
{
    return s.empty() || s.starts_with("http://") || s.starts_with("https://");
}

}  // namespace platform
