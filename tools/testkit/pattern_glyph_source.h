// A glyph source for tests, the render smoke tool and the benchmark: recognisable glyphs in place of the
// input-method library's fonts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/render/glyph_source.h"

namespace testkit {

class PatternGlyphSource : public CGlyphSource {
public:
    PatternGlyphSource();

    // 8 x 16: a box in rows 1-10, columns 1-6, with the byte's low eight bits as dots down the middle
    // (rows 2-9); bytes from 0x7F are blank, as the library's font holds only 0x00-0x7E.
    const std::uint8_t* Glyph8x16(const char* p) const override;
    // 16 x 16: a 12 x 12 box with the trail byte's bits as dots in its middle; lead bytes below 0x80 blank.
    const std::uint8_t* Glyph16x16(const char* p) const override;

    static std::array<std::uint8_t, kGlyph8x16Bytes> Pattern8x16(std::uint8_t c);
    static std::array<std::uint8_t, kGlyph16x16Bytes> Pattern16x16(std::uint8_t trail);

private:
    std::vector<std::array<std::uint8_t, kGlyph8x16Bytes>> m_aSingle;   // by byte 0x00-0x7E
    mutable std::array<std::uint8_t, kGlyph16x16Bytes> m_aDouble{};     // the last double-byte glyph asked for
    std::array<std::uint8_t, kGlyph16x16Bytes> m_aBlank{};
};

}  // namespace testkit
