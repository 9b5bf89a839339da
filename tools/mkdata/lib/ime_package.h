// Writer of the input-method resource packages (wenlex\ime.img, wenlex\ime.fnt): a count, a directory
// of 264-byte entries (name, offset, length) and the entries' data in directory order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ImePackageEntry {
    std::string name;   // "wenlex\ime1.img"
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> BuildImePackage(const std::vector<ImePackageEntry>& entries);

// The entries of a package made from one folder: every plain file matching `pattern` ("wenlex/*.img"),
// named with the pattern's folder in front ("wenlex\ime1.img"), by file name. `exclude` is left out
// (the package being written). False when the folder cannot be read.
bool CollectImePackageFolder(const std::string& pattern, const std::filesystem::path& exclude,
                             std::vector<ImePackageEntry>& entries, std::string& error);

// Writes bytes to a file, creating its folder. False (with `error`) on failure.
bool WriteImeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error);
