// Writer of the input-method font package wenlex\ime.fnt: the flat table of 16 x 16 glyphs addressed by
// the two-byte code (entry "wenlex\taiwan-12-12.fnt") and the 8 x 16 glyphs of the bytes 0x00-0x7E
// (entry "wenlex\eng-8-16.fnt"), from a small text description or, for a demo set, from GNU Unifont.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mkdata/lib/ime_package.h"

struct ImeFont {
    ImeFont();
    std::vector<std::uint8_t> wide;    // 32,768 glyphs of 32 bytes: code 0x8000 + n
    std::vector<std::uint8_t> latin;   // 127 glyphs of 16 bytes
};

inline constexpr const char* kImeWideFontEntry = "wenlex\\taiwan-12-12.fnt";
inline constexpr const char* kImeLatinFontEntry = "wenlex\\eng-8-16.fnt";

// Rows from the top; bit 15 (wide) or bit 7 (Latin) is the leftmost column.
void SetImeWideGlyph(ImeFont& font, unsigned code, const std::array<std::uint16_t, 16>& rows);
void SetImeLatinGlyph(ImeFont& font, unsigned byte, const std::array<std::uint8_t, 16>& rows);

// Description: "wide XXXX" (hex code 8000-FFFF) or "latin XX" (hex 00-7E) starts a glyph; up to 16 rows
// follow, a character a column: '.' or ' ' clear, anything else set. Blank lines and lines starting
// with '#' (outside a glyph's rows) are skipped.
bool ParseImeFont(std::string_view text, ImeFont& font, std::string& error);

// The demo font: every two-byte code of `codePage` ("GBK") that the system converts to a character of
// unifont.hex gets that character's glyph, fitted into the 12 x 12 top-left part of its cell (the
// text advance is 12 pixels); the Latin glyphs come from the same file.
bool BuildImeDemoFont(const std::string& unifontHex, const char* codePage, ImeFont& font, std::string& error);

std::vector<ImePackageEntry> ImeFontEntries(const ImeFont& font);
