// The smallest data folder with which both client programs start normally and reach the logo screen:
// the broker address files, the word-filter dictionary, the updater, the four-word table, the
// rotation tables, the second program's map files and the input-method packages.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct StartupDataOptions {
    std::array<std::uint8_t, 4> address{127, 0, 0, 1};   // broker address in ip.dat and ip_china.dat
    int port = 41810;                  // port in the ip.dat records (the second program reads it)
    std::array<std::uint8_t, 8> bitPositions{};   // ip.dat's bit layout (the settings')
    bool fourWord = true;              // write fourword.dat
    bool ime = true;                   // write the input-method packages (needs GNU Unifont)
};

// ip.dat: every record of every zone names `address` and `port`.
std::vector<std::uint8_t> BuildIpDat(const std::array<std::uint8_t, 4>& address, int port,
                                     const std::array<std::uint8_t, 8>& bitPositions);
// tfdata.dat: the sines, then the cosines of the 360 rotation steps (floats, little-endian).
std::vector<std::uint8_t> BuildRotationTables();

bool WriteStartupData(const std::filesystem::path& dir, const StartupDataOptions& options, std::string& error);
