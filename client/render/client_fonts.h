// The client's own two fonts: the 8 x 8 Latin font (Eng.fnt) and the 12 x 12 font of double-byte
// characters (chFont.dat) with its index by character code.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CClientFonts {
public:
    static constexpr int kLatinGlyphBytes = 8;                 // 8 rows of one byte, bit 7 leftmost
    static constexpr int kLatinFontBytes = 256 * kLatinGlyphBytes;
    static constexpr int kIndexEntries = 32768;                // ((lead - 0x80) << 8) | trail
    static constexpr int kGlyphBytes = 32;                     // 12 rows of 2 bytes (12 columns used)
    static constexpr std::uint16_t kNoGlyph = 0xFFFF;

    CClientFonts();

    // Presets the index to "no glyph" and the count to 0, then reads Eng.fnt and chFont.dat from the
    // data folder. Either may be missing; a damaged file (Eng.fnt not 2048 bytes, chFont.dat shorter
    // than its index, count and glyphs) counts as missing. Then those glyphs are blank.
    void LoadFonts();
    bool SetLatinFont(const std::vector<std::uint8_t>& bytes);
    bool SetChFont(const std::vector<std::uint8_t>& bytes);

    // The 8 x 8 glyph of a byte (blank until Eng.fnt is read).
    const std::uint8_t* LatinGlyph(std::uint8_t c) const { return &m_abyLatinFont[c * kLatinGlyphBytes]; }
    // The 12 x 12 glyph of a two-byte character, or null when the font has none for it.
    const std::uint8_t* Glyph12(std::uint8_t lead, std::uint8_t trail) const;

    std::uint16_t GlyphCount() const { return m_wGlyphCount; }

private:
    std::array<std::uint8_t, kLatinFontBytes> m_abyLatinFont{};
    std::vector<std::uint16_t> m_pwGlyphIndex;
    std::uint16_t m_wGlyphCount = 0;
    std::vector<std::uint8_t> m_pbyGlyphs;
};
