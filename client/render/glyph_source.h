// Where the text routines get the input-method library's glyphs. The glyph bytes stay owned by the
// source and must stay valid while it is installed in the graphics manager.
#pragma once

#include <cstdint>

class CGlyphSource {
public:
    static constexpr int kGlyph8x16Bytes = 16;    // 16 rows of one byte, bit 7 leftmost
    static constexpr int kGlyph16x16Bytes = 32;   // 16 rows of a little-endian word, bit 15 leftmost

    virtual ~CGlyphSource() = default;
    // The 8 x 16 glyph of the byte p[0] (a blank glyph for bytes the font does not hold).
    virtual const std::uint8_t* Glyph8x16(const char* p) const = 0;
    // The 16 x 16 glyph of the two-byte character p[0], p[1] (lead byte with the top bit set).
    virtual const std::uint8_t* Glyph16x16(const char* p) const = 0;
};
