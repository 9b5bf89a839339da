// Values the installation decides rather than the program: keys and tables the servers share with the
// client, addresses, the launch token, the layout of ip.dat, full screen or window. They are read from
// one settings file beside the program ("client.cfg") by the platform's settings reader; every key has
// a documented default, so a missing file or a missing key is never an error. The loopback test peer
// and the data generator read the same file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kSettingsFileName = "client.cfg";
inline constexpr int kListedNameCount = 12;    // entries of the built-in name list
inline constexpr int kListedNameBytes = 13;    // bytes per entry, zero-terminated
inline constexpr int kBannerCount = 3;

// The expected length and byte sum of one shipped stage picture file.
struct StageFileCheck {
    std::int32_t length = 0;
    std::int32_t sum = 0;
    bool operator==(const StageFileCheck&) const = default;
};
inline constexpr int kCheckedStageFiles = 13;   // stage00000f.i16 .. stage00012f.i16

struct GameSettings {
    using CipherKeyTable = std::array<std::array<std::uint8_t, 16>, 256>;

    bool fullscreen = true;
    int windowScale = 0;                         // a window's first size in multiples of 640 x 480; 0: fit
    int brokerPortBase = 41810;
    CipherKeyTable cipherKeys{};                 // key table of the packet cipher
    std::uint8_t frameMask = 0;                  // mask byte of the frame check
    std::array<std::uint8_t, 6> relayTable{};    // scramble table of relay bodies
    std::string launchToken;                     // 15 hexadecimal characters
    std::string pageHost;                        // web host of page visits
    std::array<std::string, kBannerCount> bannerUrls;
    std::string bannerDefaultUrl;                // right strip's address when bannerURL.dat is missing
    std::string signupUrl;
    // Built-in name list, kept scrambled in memory (each byte XOR listedScramble); unused entries are
    // all zero before scrambling. Use ListedName() to read an entry.
    std::array<std::array<std::uint8_t, kListedNameBytes>, kListedNameCount> listedNames{};
    std::uint8_t listedScramble = 0;
    // ip.dat: bit i of each value is stored at bit position ipDatBitPositions[i] of the value's file
    // byte i (8 file bytes per value).
    std::array<std::uint8_t, 8> ipDatBitPositions{};
    std::string updaterPath;                     // the updater's folder; empty means "not installed"
    std::array<int, 3> versionParts{};          // pieces of the client version word
    // The play screen's check of the shipped stage files, in file order; empty (the default) leaves the
    // check off.
    std::vector<StageFileCheck> stageFileChecks;
    // The developer's aim aid: off unless aimAid is set and the local host's address begins with one of
    // the two prefixes (each compared over its own length).
    bool aimAid = false;
    std::array<std::string, 2> aimAidPrefixes;

    // Entry n unscrambled (empty when unused or out of range).
    std::string ListedName(int n) const;
};

// The defaults, as documented by DescribeDefaults().
GameSettings DefaultSettings();

// Reads a settings file over the defaults. A missing file gives the defaults and no message; every
// malformed line or unknown key adds one message "FILE:LINE: ..." and leaves that key at its default.
GameSettings LoadSettings(const std::string& path, std::vector<std::string>* messages);

// Parses settings text (what LoadSettings does once the file is read); `name` labels messages.
GameSettings ParseSettings(std::string_view text, std::string_view name, std::vector<std::string>* messages);

// A settings file holding every key at its default, each with a comment saying what it is.
std::string DescribeDefaults();

// The settings of this run: set once at start-up, before any thread starts; read everywhere.
const GameSettings& CurrentSettings();
void SetCurrentSettings(const GameSettings& settings);
