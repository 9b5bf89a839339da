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

// A font whose glyphs say what they are, for tests that read drawn text back: row 0 holds one dot in
// the leftmost column; the left columns below it hold the glyph's number (two-byte glyphs: the code less
// 0x8000, high byte in row 1 and low byte in row 2 over eight columns; Latin glyphs: the low six bits of
// the byte in row 1 over six columns), so that neighbours drawn 12 or 6 pixels on do not overlap there.
ImeFont ReadableFont();
// What that font drew with its top-left corner at (x, y) of an 8-bit buffer, from the pixels of colour
// `ink`: the two-byte code, or `count` Latin characters (those below 0x40).
int ReadWideCode(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink);
std::string ReadLatinText(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink, int count);

// The ten pictures, each of one value so that each shows as its own colour: the candidate window's
// background and edge and the reading windows 2, the arrows 3, the icons of modes 1-4 the values 0-3.
std::vector<ImePackageEntry> PlainPictures();

struct WenlexOptions {
    bool font = true;
    bool latinFont = true;
    bool pictures = true;
    bool dictionaries = true;
    bool readable = false;   // the readable font and the plain pictures in place of the default ones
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
