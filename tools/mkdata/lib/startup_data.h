// The smallest data folder with which both client programs start normally and reach the logo screen:
// the local game data, the broker address files, the four-word table, the word-filter dictionary,
// the updater, the rotation tables, placeholder pictures of what start-up and the first screens load,
// the second program's map files and the input-method packages.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

struct StartupDataOptions {
    std::uint16_t port = 41810;        // port of the ip.dat records (the second program reads it)
    bool fourWord = true;              // write fourword.dat
    bool ime = true;                   // write the input-method packages (needs GNU Unifont)
};

// What the programs need at start beyond the game data and broker files: word filter, updater,
// rotation tables, pictures, map files, input-method packages.
bool WriteClientStartupFiles(const std::filesystem::path& dir, bool ime, std::string* error);
// The whole start-up folder; ip.dat uses the current settings' bit layout.
bool WriteStartupData(const std::filesystem::path& dir, const StartupDataOptions& options, std::string* error);

}  // namespace datagen
