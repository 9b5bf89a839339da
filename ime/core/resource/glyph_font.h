// The Big5 and Latin glyph fonts of the input method: one flat table of 16 x 16 Big5 glyphs addressed by
// the two-byte code, and 8 x 16 Latin glyphs for the bytes 0x00-0x7E.
#pragma once

#include <cstdint>
#include <vector>

class CGlyphFont {
public:
    static constexpr std::size_t kBig5Bytes = 1048576;
    static constexpr std::size_t kLatinBytes = 2032;

    CGlyphFont();
    int LoadBig5(const char* entry);
    int LoadLatin(const char* entry);
    const std::uint8_t* GetFont32(const char* p) const;
    const std::uint8_t* GetFont16(const char* p) const;

private:
    std::vector<std::uint8_t> m_abyGlyphs;   // Big5 glyphs, then Latin glyphs, then one blank glyph
};
