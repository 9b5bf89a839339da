/*
 * Builds glyphs from the character's own bytes, so a drawn character can be told from its dots;
 * single-byte glyphs are made once, double-byte ones on request.
 */
#include "tools/testkit/pattern_glyph_source.h"

namespace testkit {

namespace {

constexpr int kSingleGlyphs = 0x7F;

}  // namespace

PatternGlyphSource::PatternGlyphSource()
{
    for (int c = 0; c < kSingleGlyphs; ++c) m_aSingle.push_back(Pattern8x16(static_cast<std::uint8_t>(c)));
}

std::array<std::uint8_t, CGlyphSource::kGlyph8x16Bytes> PatternGlyphSource::Pattern8x16(std::uint8_t c)
{
    std::array<std::uint8_t, kGlyph8x16Bytes> glyph{};
    glyph[1] = 0x7E;
    // Bit 0 is the top dot: 0x41 has bits 0 and 6 set, so rows 2 and 8 become 0x5A and the others
    // stay 0x42.
    for (int r = 2; r <= 9; ++r) glyph[r] = static_cast<std::uint8_t>(0x42 | (((c >> (r - 2)) & 1) ? 0x18 : 0));
    glyph[10] = 0x7E;
    return glyph;
}

std::array<std::uint8_t, CGlyphSource::kGlyph16x16Bytes> PatternGlyphSource::Pattern16x16(std::uint8_t trail)
{
    // Rows are little-endian words, bit 15 leftmost: columns 0-11 are bits 15-4.
    std::array<std::uint8_t, kGlyph16x16Bytes> glyph{};
    auto setRow = [&](int r, std::uint16_t word) {
        glyph[static_cast<std::size_t>(2 * r)] = static_cast<std::uint8_t>(word & 0xFF);
        glyph[static_cast<std::size_t>(2 * r + 1)] = static_cast<std::uint8_t>(word >> 8);
    };
    setRow(0, 0xFFF0);
    for (int r = 1; r <= 10; ++r) {
        const bool dot = r >= 2 && r <= 9 && ((trail >> (r - 2)) & 1);
        // 0x8010 sets columns 0 and 11, the box's sides, and 0x0600 columns 5 and 6. Trail 0xA1
        // puts dots in rows 2, 7 and 9.
        setRow(r, static_cast<std::uint16_t>(0x8010 | (dot ? 0x0600 : 0)));
    }
    setRow(11, 0xFFF0);
    return glyph;
}

const std::uint8_t* PatternGlyphSource::Glyph8x16(const char* p) const
{
    const auto c = static_cast<unsigned char>(p[0]);
    return c < kSingleGlyphs ? m_aSingle[c].data() : m_aBlank.data();
}

const std::uint8_t* PatternGlyphSource::Glyph16x16(const char* p) const
{
    if (!(static_cast<unsigned char>(p[0]) & 0x80)) return m_aBlank.data();
    // The one buffer is overwritten by the next double-byte request, so a caller must finish with
    // a glyph before asking for another.
    m_aDouble = Pattern16x16(static_cast<std::uint8_t>(p[1]));
    return m_aDouble.data();
}

}  // namespace testkit
