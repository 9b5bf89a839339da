// Fixtures of the input-method tests: a wenlex folder with the ten default pictures, a font whose every
// glyph byte is known, and small dictionaries; and a scope that makes a folder the working folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdata/lib/ime_dictionary.h"
#include "tools/mkdata/lib/ime_font.h"
#include "tools/mkdata/lib/ime_package.h"

namespace imetest {

// Byte i of the wide glyph of `code` and of the Latin glyph of `byte` in the synthetic font.
std::uint8_t WideGlyphByte(unsigned code, int i);
std::uint8_t LatinGlyphByte(unsigned byte, int i);
ImeFont SyntheticFont();

// Radical-code dictionary of the fixture (codes "a", "ab", ... with their candidates, Big5 bytes).
std::vector<ImeDictEntry> RadicalEntries();
std::vector<ImeDictEntry> PhoneticEntries();
std::vector<ImeDictEntry> PhraseEntries();

struct WenlexOptions {
    bool font = true;
    bool latinFont = true;
    bool pictures = true;
    bool dictionaries = true;
};

// Writes DIR/wenlex/... as the options say.
void WriteWenlex(const std::filesystem::path& dir, const WenlexOptions& options = {});

// The working folder for the scope's life.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& dir);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

std::vector<std::uint8_t> Bytes(const std::string& s);

}  // namespace imetest
