/*
 * Turns settings text into a GameSettings value and back, and holds the one the program runs with.
 * LoadSettings reads the file and ParseSettings applies its lines, through the key table in Keys,
 * to a fresh set of defaults. Each key pairs a name with a small value kind whose Parse checks the
 * text completely before it stores anything and whose Format writes it back. Loading does not
 * change the settings in use: the result has to be given to SetCurrentSettings, and until then
 * CurrentSettings returns the defaults.
 */
#include "client/base/game_settings.h"

#include <climits>

#include "platform/random.h"
#include "platform/settings.h"

namespace {

using platform::HexDigit;
using platform::HexString;
using platform::IsWebAddress;
using platform::ParseHexBytes;
using platform::ParseInt;
using platform::SplitList;
using platform::TrimText;

// Seed of the default cipher key table: the table is the first 4096 draws of the game's generator,
// low byte of each, from this seed. Installations replace it with the table their servers use.
constexpr std::uint32_t kDefaultKeySeed = 0x51560600u;

constexpr const char* kHeading =
    "Settings of the clients and the test peer. Every key is optional; shown here with its default.";

// Replaces the whole list. Names beyond the table and bytes beyond kListedNameBytes - 1 are
// dropped silently, so ListedNames::Parse refuses such input beforehand. s.listedScramble must
// already have its final value, because ListedName decodes with it.
void SetListedNames(GameSettings& s, const std::vector<std::string>& names)
{
    // Clearing first leaves a zero after each name and removes the tail of a longer earlier one.
    for (auto& entry : s.listedNames) entry.fill(0);
    for (std::size_t n = 0; n < names.size() && n < s.listedNames.size(); ++n)
        for (std::size_t i = 0; i < names[n].size() && i < kListedNameBytes - 1; ++i)
            s.listedNames[n][i] = static_cast<std::uint8_t>(names[n][i]);
    // The unused bytes are scrambled too, since ListedName finds the end of a name by its decoded
    // zero. With 0x5A, 'A' (0x41) is stored as 0x1B and a closing zero as 0x5A.
    for (auto& entry : s.listedNames)
        for (auto& byte : entry) byte ^= s.listedScramble;
}

// The names in plain text and in table order. Unused entries are left out, so a gap in the table
// closes when the result is stored again.
std::vector<std::string> ListedNamesOf(const GameSettings& s)
{
    std::vector<std::string> names;
    for (int n = 0; n < kListedNameCount; ++n)
        if (auto name = s.ListedName(n); !name.empty()) names.push_back(name);
    return names;
}

// Puts a comma between parts but none at the ends; an empty list gives an empty text.
std::string JoinList(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i];
    return text;
}

// How the value of each kind of key is read (false: malformed, the field untouched) and written.
struct Flag {
    bool Parse(std::string_view v, bool& out) const
    {
        long long x;
        if (!ParseInt(v, 0, 1, x)) return false;
        out = x != 0;
        return true;
    }
    std::string Format(bool v) const { return v ? "1" : "0"; }
};

// A whole number within the bounds of its key. The cast to int loses nothing as long as both
// bounds fit an int.
struct Number {
    long long low, high;
    bool Parse(std::string_view v, int& out) const
    {
        long long x;
        if (!ParseInt(v, low, high, x)) return false;
        out = static_cast<int>(x);
        return true;
    }
    std::string Format(int v) const { return std::to_string(v); }
};

// One byte, read as a number from 0 to 255 and written as 0x with hexadecimal digits, such as 0xA7
// for 167. A written value can be read back only because ParseInt is left to deal with the prefix.
struct HexByte {
    bool Parse(std::string_view v, std::uint8_t& out) const
    {
        long long x;
        if (!ParseInt(v, 0, 255, x)) return false;
        out = static_cast<std::uint8_t>(x);
        return true;
    }
    std::string Format(std::uint8_t v) const { return "0x" + HexString(&v, 1); }
};

struct HexBytes {
    template <std::size_t N>
    bool Parse(std::string_view v, std::array<std::uint8_t, N>& out) const
    {
        std::vector<std::uint8_t> bytes;
        // The copy below has no bound of its own: it relies on ParseHexBytes succeeding with
        // exactly N bytes.
        if (!ParseHexBytes(v, N, bytes)) return false;
        std::copy(bytes.begin(), bytes.end(), out.begin());
        return true;
    }
    template <std::size_t N>
    std::string Format(const std::array<std::uint8_t, N>& v) const { return HexString(v.data(), N, 1); }
};

// The cipher's 256 keys of 16 bytes, written a key a group.
struct KeyTable {
    bool Parse(std::string_view v, GameSettings::CipherKeyTable& out) const
    {
        constexpr std::size_t kKeyBytes = std::tuple_size_v<GameSettings::CipherKeyTable::value_type>;
        std::vector<std::uint8_t> bytes;
        if (!ParseHexBytes(v, out.size() * kKeyBytes, bytes)) return false;
        // The flat run of bytes is cut into keys in order: byte 35 goes to key 35 / 16 = 2,
        // position 35 % 16 = 3.
        for (std::size_t i = 0; i < bytes.size(); ++i) out[i / kKeyBytes][i % kKeyBytes] = bytes[i];
        return true;
    }
    std::string Format(const GameSettings::CipherKeyTable& v) const
    {
        std::string text;
        for (const auto& key : v) text += (text.empty() ? "" : " ") + HexString(key.data(), key.size());
        return text;
    }
};

// A text of exactly the given number of hexadecimal digits after trimming. It is kept as text, so
// the case of its letters and any leading zeros survive.
struct HexToken {
    std::size_t length;
    bool Parse(std::string_view v, std::string& out) const
    {
        v = TrimText(v);
        if (v.size() != length) return false;
        for (char c : v)
            if (HexDigit(c) < 0) return false;
        out = std::string(v);
        return true;
    }
    std::string Format(const std::string& v) const { return v; }
};

// Any text, trimmed. Parse cannot fail, and an empty value is a valid one, as updater_path needs.
struct Text {
    bool Parse(std::string_view v, std::string& out) const
    {
        out = std::string(TrimText(v));
        return true;
    }
    std::string Format(const std::string& v) const { return v; }
};

struct WebAddress {
    bool Parse(std::string_view v, std::string& out) const
    {
        if (!IsWebAddress(TrimText(v))) return false;
        out = std::string(TrimText(v));
        return true;
    }
    std::string Format(const std::string& v) const { return v; }
};

// Exactly N texts separated by commas, each one the check accepts; written back as they were read.
struct TextArray {
    bool (*accept)(std::string_view);
    template <std::size_t N>
    bool Parse(std::string_view v, std::array<std::string, N>& out) const
    {
        const auto parts = SplitList(v);
        if (parts.size() != N) return false;
        // Every part is checked before the first is stored, so one bad part leaves the whole array
        // as it was.
        for (const auto& p : parts)
            if (!accept(p)) return false;
        for (std::size_t i = 0; i < N; ++i) out[i] = std::string(parts[i]);
        return true;
    }
    template <std::size_t N>
    std::string Format(const std::array<std::string, N>& v) const
    {
        return JoinList({v.begin(), v.end()});
    }
};

// A prefix of a dotted IPv4 address: digits and dots, at most 15 characters ("255.255.255.255").
bool IsAddressPrefix(std::string_view p)
{
    // Only the length and the characters are checked, so a partial address such as "192.168."
    // passes. An empty prefix is refused because, compared over its own length, it would match
    // every address.
    constexpr std::size_t kLongest = 15;
    return !p.empty() && p.size() <= kLongest && p.find_first_not_of("0123456789.") == std::string_view::npos;
}

struct NumberList {
    long long low, high;
    template <std::size_t N>
    bool Parse(std::string_view v, std::array<int, N>& out) const
    {
        const auto parts = SplitList(v);
        if (parts.size() != N) return false;
        // Values are collected here first, so "6,0,x" does not leave the field half changed.
        std::array<int, N> values{};
        for (std::size_t i = 0; i < N; ++i)
            if (!Number{low, high}.Parse(parts[i], values[i])) return false;
        out = values;
        return true;
    }
    template <std::size_t N>
    std::string Format(const std::array<int, N>& v) const
    {
        std::vector<std::string> parts;
        for (int x : v) parts.push_back(std::to_string(x));
        return JoinList(parts);
    }
};

// A permutation of the bit positions 0-7, one digit each.
struct BitPositions {
    bool Parse(std::string_view v, std::array<std::uint8_t, 8>& out) const
    {
        v = TrimText(v);
        if (v.size() != out.size()) return false;
        std::array<std::uint8_t, 8> positions{};
        // Bit n of seen is set once digit n has occurred. Eight digits from 0 to 7 without a
        // repeat must be a permutation: "52..." gives 0x20 and then 0x24, while "55..." is refused
        // at its second digit. The range test comes before the shift and keeps the shift count
        // valid.
        unsigned seen = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const int bit = v[i] - '0';
            if (bit < 0 || bit > 7 || (seen & (1u << bit))) return false;
            seen |= 1u << bit;
            positions[i] = static_cast<std::uint8_t>(bit);
        }
        out = positions;
        return true;
    }
    std::string Format(const std::array<std::uint8_t, 8>& v) const
    {
        std::string text;
        for (auto bit : v) text += static_cast<char>('0' + bit);
        return text;
    }
};

// The list's scramble byte: the names given so far are kept, scrambled anew.
struct ListedScramble {
    bool Parse(std::string_view v, GameSettings& s) const
    {
        std::uint8_t scramble = 0;
        if (!HexByte{}.Parse(v, scramble)) return false;
        // The names must be decoded before the byte changes; with the new byte the stored ones
        // would decode to other characters.
        const auto names = ListedNamesOf(s);
        s.listedScramble = scramble;
        SetListedNames(s, names);
        return true;
    }
    std::string Format(const GameSettings& s) const { return HexByte{}.Format(s.listedScramble); }
};

// The names of the list, separated by commas. Too many names, an empty one or one that is too long
// refuses the whole value, where SetListedNames would cut it without a word.
struct ListedNames {
    bool Parse(std::string_view v, GameSettings& s) const
    {
        const auto parts = SplitList(v);
        if (parts.size() > kListedNameCount) return false;
        std::vector<std::string> names;
        for (const auto& p : parts) {
            if (p.empty() || p.size() > kListedNameBytes - 1) return false;
            names.emplace_back(p);
        }
        SetListedNames(s, names);
        return true;
    }
    std::string Format(const GameSettings& s) const { return JoinList(ListedNamesOf(s)); }
};

// LENGTH:SUM pairs separated by commas, exactly kCheckedStageFiles of them; empty for none.
struct StageChecks {
    bool Parse(std::string_view v, std::vector<StageFileCheck>& out) const
    {
        // A blank value is a valid setting that switches the check off; it must be caught before
        // the count is tested.
        if (TrimText(v).empty()) {
            out.clear();
            return true;
        }
        const auto parts = SplitList(v);
        if (parts.size() != kCheckedStageFiles) return false;
        std::vector<StageFileCheck> checks;
        for (const auto& p : parts) {
            const std::size_t colon = p.find(':');
            long long length = 0, sum = 0;
            // The missing colon is tested first, since the two cuts depend on its position. The
            // length cannot be negative but the sum can: "1000:-52" is a length of 1000 and a sum
            // of -52.
            if (colon == std::string_view::npos || !ParseInt(p.substr(0, colon), 0, INT32_MAX, length) ||
                !ParseInt(p.substr(colon + 1), INT32_MIN, INT32_MAX, sum))
                return false;
            checks.push_back({static_cast<std::int32_t>(length), static_cast<std::int32_t>(sum)});
        }
        out = std::move(checks);
        return true;
    }
    std::string Format(const std::vector<StageFileCheck>& v) const
    {
        std::vector<std::string> parts;
        for (const auto& c : v) parts.push_back(std::to_string(c.length) + ":" + std::to_string(c.sum));
        return JoinList(parts);
    }
};

using Key = platform::SettingKey<GameSettings>;

// Declares a key: its name, what it means and how its value is read and written; given a field, the
// value kind sees that field alone, else the whole settings.
template <class Kind>
Key DeclareKey(const char* name, const char* doc, Kind kind)
{
    // Both functions hold their own copy of kind, so a temporary such as ListedScramble{} may end
    // with the call. The name and doc pointers are passed on as they are, and string literals last
    // long enough.
    return {name, doc, [kind](std::string_view v, GameSettings& s) { return kind.Parse(v, s); },
            [kind](const GameSettings& s) { return kind.Format(s); }};
}

template <class Field, class Kind>
Key DeclareKey(const char* name, const char* doc, Field GameSettings::*field, Kind kind)
{
    return {name, doc, [field, kind](std::string_view v, GameSettings& s) { return kind.Parse(v, s.*field); },
            [field, kind](const GameSettings& s) { return kind.Format(s.*field); }};
}

// The table of all keys, used for reading and for describing the settings, so a key added here
// works in both directions. It is built at the first call. The bound 65533 of broker_port_base
// leaves room for the random addition: 65533 + 2 = 65535, the highest port.
const std::vector<Key>& Keys()
{
    static const std::vector<Key> keys = {
        DeclareKey("fullscreen", "1: full screen at the desktop's size (the frame scaled, aspect kept); 0: a window",
                   &GameSettings::fullscreen, Flag{}),
        DeclareKey("window_scale",
                   "a window's first size, 1 to 3 times 640 x 480 (it can be resized, the picture keeps 4:3); 0: "
                   "the largest whole factor that fits the desktop, at most 3",
                   &GameSettings::windowScale, Number{0, 3}),
        DeclareKey("broker_port_base", "first broker port; the first program adds a random 0 to 2",
                   &GameSettings::brokerPortBase, Number{1, 65533}),
        DeclareKey("cipher_key_table",
                   "packet cipher key table: 256 keys of 16 bytes, 8192 hexadecimal digits (blanks allowed between "
                   "bytes); the default is the low byte of the first 4096 draws of the game's generator seeded "
                   "with 0x51560600",
                   &GameSettings::cipherKeys, KeyTable{}),
        DeclareKey("frame_mask", "mask byte of the frame check (0 to 255)", &GameSettings::frameMask, HexByte{}),
        DeclareKey("relay_table", "scramble table of relay message bodies: 6 bytes in hexadecimal",
                   &GameSettings::relayTable, HexBytes{}),
        DeclareKey("launch_token",
                   "the argument the first program must be started with: 15 hexadecimal characters, shared with "
                   "whatever starts the client",
                   &GameSettings::launchToken, HexToken{15}),
        DeclareKey("page_host", "web host that page visits are addressed to (http or https)", &GameSettings::pageHost,
                   WebAddress{}),
        DeclareKey("banner_urls", "the three addresses the rotating banners open, separated by commas",
                   &GameSettings::bannerUrls, TextArray{IsWebAddress}),
        DeclareKey("banner_default_url", "address of the information strip when bannerURL.dat is missing",
                   &GameSettings::bannerDefaultUrl, WebAddress{}),
        DeclareKey("signup_url", "sign-up page opened from the login screen", &GameSettings::signupUrl, WebAddress{}),
        DeclareKey("listed_scramble",
                   "byte with which the built-in name list is kept scrambled in memory (give it before listed_names)",
                   ListedScramble{}),
        DeclareKey("listed_names",
                   "the built-in name list: up to 12 names of at most 12 bytes, separated by commas; the servers "
                   "decide who may do what, so the list ships empty",
                   ListedNames{}),
        DeclareKey("ipdat_bit_positions",
                   "layout of ip.dat: 8 digits, a permutation of 0-7; digit i is the bit position, within a value's "
                   "file byte i, of the value's bit i",
                   &GameSettings::ipDatBitPositions, BitPositions{}),
        DeclareKey("updater_path",
                   "the updater's folder (empty: the updater is not installed, and the client starts zul.dat)",
                   &GameSettings::updaterPath, Text{}),
        DeclareKey("version_parts", "the three pieces of the client version word, separated by commas",
                   &GameSettings::versionParts, NumberList{0, 9999}),
        DeclareKey("stage_file_checks",
                   "the battle's check of the shipped stage files stage00000f.i16 .. stage00012f.i16: 13 pairs "
                   "LENGTH:SUM (the byte sum over the first LENGTH bytes), separated by commas; a file that differs "
                   "leads to the error screen (code 8). Empty: no check",
                   &GameSettings::stageFileChecks, StageChecks{}),
        DeclareKey("aim_aid",
                   "1: the developer's aim aid (the own tank shows its shot's path at the power marker's power, "
                   "and charging stops there) on a machine whose address begins with one of aim_aid_prefixes; "
                   "0: off",
                   &GameSettings::aimAid, Flag{}),
        DeclareKey("aim_aid_prefixes",
                   "the two address prefixes of the aim aid, separated by a comma: the local host's first IPv4 "
                   "address is cut to each prefix's length and compared",
                   &GameSettings::aimAidPrefixes, TextArray{IsAddressPrefix}),
    };
    return keys;
}

// The settings in use, created with the defaults at the first call, so they can be read before
// anything has been loaded.
GameSettings& Current()
{
    static GameSettings settings = DefaultSettings();
    return settings;
}

}  // namespace

// Decodes entry n up to its zero. An index outside the table gives an empty text, the same as an
// unused entry, and callers rely on this to skip both.
std::string GameSettings::ListedName(int n) const
{
    if (n < 0 || n >= kListedNameCount) return {};
    std::string name;
    for (std::uint8_t byte : listedNames[n]) {
        const auto plain = static_cast<std::uint8_t>(byte ^ listedScramble);
        // The decoded byte is tested, not the stored one: with the scramble byte 0x5A a 'Z' is
        // stored as 0 and would otherwise end the name early.
        if (plain == 0) break;
        name += static_cast<char>(plain);
    }
    return name;
}

// The starting point of every parse. Fields that are not assigned here keep the values
// GameSettings gives them itself.
GameSettings DefaultSettings()
{
    GameSettings s;
    platform::RandomGenerator generator(kDefaultKeySeed);
    // The order of the draws is part of the result: key by key and byte by byte, 256 x 16 = 4096
    // draws. Another order or an extra draw gives a different table.
    for (auto& key : s.cipherKeys)
        for (auto& byte : key) byte = static_cast<std::uint8_t>(generator.Next());
    s.frameMask = 0xA7;
    s.relayTable = {0x3C, 0x7A, 0x19, 0xE4, 0x52, 0x8B};
    s.launchToken = "5155A0C3E7F20B9";
    s.pageHost = "http://127.0.0.1";
    s.bannerUrls = {"http://127.0.0.1/banner/1/", "http://127.0.0.1/banner/2/", "http://127.0.0.1/banner/3/"};
    s.bannerDefaultUrl = "http://127.0.0.1/";
    s.signupUrl = "http://127.0.0.1/signup/";
    // The loopback addresses a developer's machine name resolves to.
    s.aimAidPrefixes = {"127.0.0.1", "127.0.1.1"};
    s.listedScramble = 0x5A;
    // Needed even for an empty list, and only after the scramble byte is set: each unused byte
    // must hold 0x5A to decode to zero, while a plain 0 would decode to 'Z'.
    SetListedNames(s, {});
    // Bit 0 of a value is at bit 5 of its file byte 0, bit 1 at bit 2 of byte 1, and so on. The
    // entries must remain a permutation of 0 to 7, as BitPositions demands of a given value.
    s.ipDatBitPositions = {5, 2, 7, 0, 3, 6, 1, 4};
    s.versionParts = {6, 0, 0};
    return s;
}

// The text is applied on top of the defaults, not of the settings in use, so a key it leaves out
// has its default value afterwards.
GameSettings ParseSettings(std::string_view text, std::string_view name, std::vector<std::string>* messages)
{
    return platform::ParseSettingLines(text, name, Keys(), DefaultSettings(), messages);
}

// A file that cannot be read gives the defaults, and this function adds nothing to messages for
// it.
GameSettings LoadSettings(const std::string& path, std::vector<std::string>* messages)
{
    std::string text;
    if (!platform::ReadSettingsFile(path, text)) return DefaultSettings();
    return ParseSettings(text, path, messages);
}

// Uses the same key table as the parser, so the names and value forms shown are those it knows.
std::string DescribeDefaults() { return platform::DescribeSettingLines(kHeading, Keys(), DefaultSettings()); }

const GameSettings& CurrentSettings() { return Current(); }

// Overwrites the one shared object. References from CurrentSettings stay valid and show the new
// values, but pointers into its texts or lists must not be kept across this call.
void SetCurrentSettings(const GameSettings& settings) { Current() = settings; }
