// Writer of the input-method dictionaries: a string file (.dat) that carries the string pool four bytes
// in every 20, and a table file (.tab) of records (key offset, candidate offsets), from a text list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ime/dict/dictionary_format.h"

struct ImeDictEntry {
    std::string key;
    std::vector<std::string> candidates;
};

struct ImeDictFiles {
    std::vector<std::uint8_t> strings;   // .dat
    std::vector<std::uint8_t> table;     // .tab, every record of the shape (unused ones zero)
};

// The pool holds each entry's key followed by its candidates; records follow the entries' order.
bool BuildImeDictionary(const DictionaryShape& shape, const std::vector<ImeDictEntry>& entries, ImeDictFiles& files,
                        std::string& error);

// The string file of a pool as it stands (for tests of the loader).
std::vector<std::uint8_t> BuildImeStringFile(const std::vector<std::uint8_t>& pool);

// List: one record a line, "KEY CANDIDATE..." separated by blanks or tabs; blank lines and lines starting
// with '#' are skipped. With `fromUtf8` the texts are converted from UTF-8 to Big5.
bool ParseImeDictList(std::string_view text, bool fromUtf8, std::vector<ImeDictEntry>& entries, std::string& error);

// "tav", "ru" or "rusk"; null for anything else.
const DictionaryShape* ImeDictShape(std::string_view kind);

// Writes DIR/data-KIND.dat and DIR/data-KIND.tab.
bool WriteImeDictionary(const std::filesystem::path& dir, std::string_view kind, const std::vector<ImeDictEntry>& entries,
                        std::string& error);
