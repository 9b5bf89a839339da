#include "platform/settings.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/random.h"

namespace platform {
namespace {

// Seed of the default cipher key table: the table is the first 4096 draws of the game's generator,
// low byte of each, from this seed. Installations replace it with the table their servers use.
constexpr std::uint32_t kDefaultKeySeed = 0x51560600u;

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> SplitList(std::string_view s)
{
    std::vector<std::string_view> parts;
    if (Trim(s).empty()) return parts;
    while (true) {
        const auto comma = s.find(',');
        parts.push_back(Trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return parts;
}

bool ParseInt(std::string_view s, long long low, long long high, long long& out)
{
    s = Trim(s);
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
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

// Hex bytes, optionally separated by blanks; exactly `count` bytes.
bool ParseHexBytes(std::string_view s, std::size_t count, std::vector<std::uint8_t>& out)
{
    std::vector<std::uint8_t> bytes;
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

std::string HexString(const std::uint8_t* bytes, std::size_t count, std::size_t groupEvery = 0)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (groupEvery && i && i % groupEvery == 0) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

bool IsAddress(std::string_view s)
{
    return s.empty() || s.starts_with("http://") || s.starts_with("https://");
}

void SetListedNames(Settings& s, const std::vector<std::string>& names)
{
    for (auto& entry : s.listedNames) entry.fill(0);
    for (std::size_t n = 0; n < names.size() && n < s.listedNames.size(); ++n)
        for (std::size_t i = 0; i < names[n].size() && i < kListedNameBytes - 1; ++i)
            s.listedNames[n][i] = static_cast<std::uint8_t>(names[n][i]);
    for (auto& entry : s.listedNames)
        for (auto& byte : entry) byte ^= s.listedScramble;
}

std::vector<std::string> ListedNamesOf(const Settings& s)
{
    std::vector<std::string> names;
    for (int n = 0; n < kListedNameCount; ++n)
        if (auto name = s.ListedName(n); !name.empty()) names.push_back(name);
    return names;
}

// One key of the file: how to read it, how to write its value, and what it means.
struct Key {
    const char* name;
    const char* doc;
    std::function<bool(std::string_view, Settings&)> parse;   // false: malformed value
    std::function<std::string(const Settings&)> format;
};

const std::vector<Key>& Keys()
{
    static const std::vector<Key> keys = {
        {"fullscreen", "1: full screen at the desktop's size (the frame scaled, aspect kept); 0: a window",
         [](std::string_view v, Settings& s) {
             long long x;
             if (!ParseInt(v, 0, 1, x)) return false;
             s.fullscreen = x != 0;
             return true;
         },
         [](const Settings& s) { return std::string(s.fullscreen ? "1" : "0"); }},
        {"broker_port_base", "first broker port; the first program adds a random 0 to 2",
         [](std::string_view v, Settings& s) {
             long long x;
             if (!ParseInt(v, 1, 65533, x)) return false;
             s.brokerPortBase = static_cast<int>(x);
             return true;
         },
         [](const Settings& s) { return std::to_string(s.brokerPortBase); }},
        {"cipher_key_table",
         "packet cipher key table: 256 keys of 16 bytes, 8192 hexadecimal digits (blanks allowed between "
         "bytes); the default is the low byte of the first 4096 draws of the game's generator seeded "
         "with 0x51560600",
         [](std::string_view v, Settings& s) {
             std::vector<std::uint8_t> bytes;
             if (!ParseHexBytes(v, 256 * 16, bytes)) return false;
             for (std::size_t i = 0; i < bytes.size(); ++i) s.cipherKeys[i / 16][i % 16] = bytes[i];
             return true;
         },
         [](const Settings& s) { return HexString(&s.cipherKeys[0][0], 256 * 16, 16); }},
        {"frame_mask", "mask byte of the frame check (0 to 255)",
         [](std::string_view v, Settings& s) {
             long long x;
             if (!ParseInt(v, 0, 255, x)) return false;
             s.frameMask = static_cast<std::uint8_t>(x);
             return true;
         },
         [](const Settings& s) { return "0x" + HexString(&s.frameMask, 1); }},
        {"relay_table", "scramble table of relay message bodies: 6 bytes in hexadecimal",
         [](std::string_view v, Settings& s) {
             std::vector<std::uint8_t> bytes;
             if (!ParseHexBytes(v, 6, bytes)) return false;
             std::copy(bytes.begin(), bytes.end(), s.relayTable.begin());
             return true;
         },
         [](const Settings& s) { return HexString(s.relayTable.data(), 6, 1); }},
        {"launch_token",
         "the argument the first program must be started with: 15 hexadecimal characters, shared with "
         "whatever starts the client",
         [](std::string_view v, Settings& s) {
             v = Trim(v);
             if (v.size() != 15) return false;
             for (char c : v)
                 if (HexDigit(c) < 0) return false;
             s.launchToken = std::string(v);
             return true;
         },
         [](const Settings& s) { return s.launchToken; }},
        {"page_host", "web host that page visits are addressed to (http or https)",
         [](std::string_view v, Settings& s) {
             if (!IsAddress(Trim(v))) return false;
             s.pageHost = std::string(Trim(v));
             return true;
         },
         [](const Settings& s) { return s.pageHost; }},
        {"banner_urls", "the three addresses the rotating banners open, separated by commas",
         [](std::string_view v, Settings& s) {
             const auto parts = SplitList(v);
             if (parts.size() != kBannerCount) return false;
             for (const auto& p : parts)
                 if (!IsAddress(p)) return false;
             for (int i = 0; i < kBannerCount; ++i) s.bannerUrls[i] = std::string(parts[i]);
             return true;
         },
         [](const Settings& s) { return s.bannerUrls[0] + "," + s.bannerUrls[1] + "," + s.bannerUrls[2]; }},
        {"banner_default_url", "address of the information strip when bannerURL.dat is missing",
         [](std::string_view v, Settings& s) {
             if (!IsAddress(Trim(v))) return false;
             s.bannerDefaultUrl = std::string(Trim(v));
             return true;
         },
         [](const Settings& s) { return s.bannerDefaultUrl; }},
        {"signup_url", "sign-up page opened from the login screen",
         [](std::string_view v, Settings& s) {
             if (!IsAddress(Trim(v))) return false;
             s.signupUrl = std::string(Trim(v));
             return true;
         },
         [](const Settings& s) { return s.signupUrl; }},
        {"listed_scramble",
         "byte with which the built-in name list is kept scrambled in memory (give it before listed_names)",
         [](std::string_view v, Settings& s) {
             long long x;
             if (!ParseInt(v, 0, 255, x)) return false;
             const auto names = ListedNamesOf(s);
             s.listedScramble = static_cast<std::uint8_t>(x);
             SetListedNames(s, names);
             return true;
         },
         [](const Settings& s) { return "0x" + HexString(&s.listedScramble, 1); }},
        {"listed_names",
         "the built-in name list: up to 12 names of at most 12 bytes, separated by commas; the servers "
         "decide who may do what, so the list ships empty",
         [](std::string_view v, Settings& s) {
             const auto parts = SplitList(v);
             if (parts.size() > kListedNameCount) return false;
             std::vector<std::string> names;
             for (const auto& p : parts) {
                 if (p.empty() || p.size() > kListedNameBytes - 1) return false;
                 names.emplace_back(p);
             }
             SetListedNames(s, names);
             return true;
         },
         [](const Settings& s) {
             std::string text;
             for (const auto& name : ListedNamesOf(s)) text += (text.empty() ? "" : ",") + name;
             return text;
         }},
        {"ipdat_bit_positions",
         "layout of ip.dat: 8 digits, a permutation of 0-7; digit i is the bit position, within a value's "
         "file byte i, of the value's bit i",
         [](std::string_view v, Settings& s) {
             v = Trim(v);
             if (v.size() != 8) return false;
             unsigned seen = 0;
             for (std::size_t i = 0; i < 8; ++i) {
                 const int bit = v[i] - '0';
                 if (bit < 0 || bit > 7 || (seen & (1u << bit))) return false;
                 seen |= 1u << bit;
                 s.ipDatBitPositions[i] = static_cast<std::uint8_t>(bit);
             }
             return true;
         },
         [](const Settings& s) {
             std::string text;
             for (auto bit : s.ipDatBitPositions) text += static_cast<char>('0' + bit);
             return text;
         }},
        {"updater_path",
         "the updater's folder (empty: the updater is not installed, and the client starts zul.dat)",
         [](std::string_view v, Settings& s) {
             s.updaterPath = std::string(Trim(v));
             return true;
         },
         [](const Settings& s) { return s.updaterPath; }},
        {"version_parts", "the three pieces of the client version word, separated by commas",
         [](std::string_view v, Settings& s) {
             const auto parts = SplitList(v);
             if (parts.size() != 3) return false;
             std::array<int, 3> values{};
             for (int i = 0; i < 3; ++i) {
                 long long x;
                 if (!ParseInt(parts[i], 0, 9999, x)) return false;
                 values[i] = static_cast<int>(x);
             }
             s.versionParts = values;
             return true;
         },
         [](const Settings& s) {
             return std::to_string(s.versionParts[0]) + "," + std::to_string(s.versionParts[1]) + "," +
                    std::to_string(s.versionParts[2]);
         }},
    };
    return keys;
}

Settings& Current()
{
    static Settings settings = DefaultSettings();
    return settings;
}

}  // namespace

std::string Settings::ListedName(int n) const
{
    if (n < 0 || n >= kListedNameCount) return {};
    std::string name;
    for (std::uint8_t byte : listedNames[n]) {
        const auto plain = static_cast<std::uint8_t>(byte ^ listedScramble);
        if (plain == 0) break;
        name += static_cast<char>(plain);
    }
    return name;
}

Settings DefaultSettings()
{
    Settings s;
    RandomGenerator generator(kDefaultKeySeed);
    for (auto& key : s.cipherKeys)
        for (auto& byte : key) byte = static_cast<std::uint8_t>(generator.Next());
    s.frameMask = 0xA7;
    s.relayTable = {0x3C, 0x7A, 0x19, 0xE4, 0x52, 0x8B};
    s.launchToken = "5155A0C3E7F20B9";
    s.pageHost = "http://127.0.0.1";
    s.bannerUrls = {"http://127.0.0.1/banner/1/", "http://127.0.0.1/banner/2/", "http://127.0.0.1/banner/3/"};
    s.bannerDefaultUrl = "http://127.0.0.1/";
    s.signupUrl = "http://127.0.0.1/signup/";
    s.listedScramble = 0x5A;
    SetListedNames(s, {});
    s.ipDatBitPositions = {5, 2, 7, 0, 3, 6, 1, 4};
    s.versionParts = {6, 0, 0};
    return s;
}

Settings ParseSettings(std::string_view text, std::string_view name, std::vector<std::string>* messages)
{
    Settings s = DefaultSettings();
    auto report = [&](int line, const std::string& what) {
        if (messages) messages->push_back(std::string(name) + ":" + std::to_string(line) + ": " + what);
    };
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            report(lineNumber, "expected \"key = value\"");
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        const Key* found = nullptr;
        for (const auto& k : Keys())
            if (key == k.name) found = &k;
        if (!found) {
            report(lineNumber, "unknown key \"" + std::string(key) + "\"");
            continue;
        }
        Settings candidate = s;
        if (found->parse(value, candidate)) {
            s = std::move(candidate);
        } else {
            report(lineNumber, "bad value for " + std::string(key) + " (" + found->doc + "); the default is kept");
        }
    }
    return s;
}

Settings LoadSettings(const std::string& path, std::vector<std::string>* messages)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return DefaultSettings();
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSettings(text.str(), path, messages);
}

std::string DescribeDefaults()
{
    const Settings s = DefaultSettings();
    std::string text = "# Settings of the clients and the test peer. Every key is optional; shown here with its default.\n";
    for (const auto& k : Keys()) {
        text += "\n# ";
        text += k.doc;
        text += "\n";
        text += k.name;
        text += " = ";
        text += k.format(s);
        text += "\n";
    }
    return text;
}

const Settings& CurrentSettings() { return Current(); }

void SetCurrentSettings(const Settings& settings) { Current() = settings; }

}  // namespace platform
