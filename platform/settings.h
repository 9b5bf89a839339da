// The reader of settings files: one "key = value" per line; blank lines and lines starting with '#'
// are ignored. A program declares its keys (name, meaning, how to read and write the value); a
// malformed line, an unknown key or a bad value is reported with file and line, and its key keeps
// the value it had. Also the small value readers and writers that key tables share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// One key of a settings file over the values `Values`.
template <class Values>
struct SettingKey {
    const char* name;
    const char* doc;
    std::function<bool(std::string_view, Values&)> parse;   // false: malformed value, nothing changed
    std::function<std::string(const Values&)> format;
};

// Walks the "key = value" lines of `text`; `apply(key, value)` answers "" when it took the line, else
// what was wrong. Every failure adds "NAME:LINE: what" to `messages`.
void ReadSettingLines(std::string_view text, std::string_view name, std::vector<std::string>* messages,
                      const std::function<std::string(std::string_view key, std::string_view value)>& apply);

// The text of a settings file; false when it cannot be opened (a missing file is no error).
bool ReadSettingsFile(const std::string& path, std::string& text);

// `values` with every line of `text` applied through `keys`; a value that does not parse leaves every
// field as it was.
template <class Values>
Values ParseSettingLines(std::string_view text, std::string_view name, const std::vector<SettingKey<Values>>& keys,
                         Values values, std::vector<std::string>* messages)
{
    ReadSettingLines(text, name, messages, [&](std::string_view key, std::string_view value) -> std::string {
        const SettingKey<Values>* found = nullptr;
        for (const auto& k : keys)
            if (key == k.name) found = &k;
        if (!found) return "unknown key \"" + std::string(key) + "\"";
        Values candidate = values;
        if (!found->parse(value, candidate))
            return "bad value for " + std::string(key) + " (" + found->doc + "); the default is kept";
        values = std::move(candidate);
        return {};
    });
    return values;
}

// A settings file holding every key with its value in `values`, each after a comment saying what it
// is, below the heading line.
template <class Values>
std::string DescribeSettingLines(std::string_view heading, const std::vector<SettingKey<Values>>& keys,
                                 const Values& values)
{
    std::string text = "# " + std::string(heading) + "\n";
    for (const auto& k : keys) text += "\n# " + std::string(k.doc) + "\n" + k.name + " = " + k.format(values) + "\n";
    return text;
}

// Value readers and writers.
std::string_view TrimText(std::string_view s);
// Comma-separated parts, each trimmed; none for blank text.
std::vector<std::string_view> SplitList(std::string_view s);
// A decimal or 0x-hexadecimal integer within low..high.
bool ParseInt(std::string_view s, long long low, long long high, long long& out);
// 0-15, or -1 for a character that is no hexadecimal digit.
int HexDigit(char c);
// Exactly `count` bytes in hexadecimal, optionally separated by blanks between bytes.
bool ParseHexBytes(std::string_view s, std::size_t count, std::vector<std::uint8_t>& out);
// Upper-case hexadecimal, a blank after every `groupEvery` bytes (0: none).
std::string HexString(const std::uint8_t* bytes, std::size_t count, std::size_t groupEvery = 0);
// Empty, or an http or https address.
bool IsWebAddress(std::string_view s);

}  // namespace platform
