// The glyph fonts of the input-method libraries: one flat table of 16 x 16 glyphs addressed by the
// two-byte code (lead byte 0x80-0xFF), the 8 x 16 glyphs of the bytes 0x00-0x7E, and the text blits
// that draw them into 8-bit buffers (12-pixel advance for two-byte characters, 6 for single bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ime/base/resource/surface8.h"

class CGlyphFont {
public:
    static constexpr std::size_t kWideGlyphBytes = 32;
    static constexpr std::size_t kWideGlyphCount = 32768;
    static constexpr std::size_t kWideBytes = kWideGlyphCount * kWideGlyphBytes;   // 1,048,576
    static constexpr std::size_t kLatinGlyphBytes = 16;
    static constexpr std::size_t kLatinGlyphCount = 127;
    static constexpr std::size_t kLatinBytes = kLatinGlyphCount * kLatinGlyphBytes;   // 2,032
    static constexpr int kFirstWideCode = 0x8000;
    static constexpr int kWideAdvance = 12;
    static constexpr int kLatinAdvance = 6;
    static constexpr int kTextRightLimit = 390;   // characters starting at or right of this x are skipped

    // Read the entries of wenlex\ime.fnt into the two parts; 0 when the entry is missing.
    int LoadBig5(std::string_view entryName);
    int LoadLatin(std::string_view entryName);
    // The same from bytes (at most the part's size is kept).
    void SetBig5(std::span<const std::uint8_t> bytes);
    void SetLatin(std::span<const std::uint8_t> bytes);

    // Glyph addresses: the two-byte character p[0], p[1], and the single byte p[0]. Codes outside the
    // tables give a blank glyph.
    const std::uint8_t* GetFont32(const char* p) const;
    const std::uint8_t* GetFont16(const char* p) const;
    const std::uint8_t* Base() const { return m_abGlyphs; }

    // Transparent glyph blits: set bits become `colour`, clear bits leave the buffer as it was.
    void DrawGlyph32(const Surface8& target, int x, int y, const char* p, std::uint8_t colour) const;
    void DrawGlyph16(const Surface8& target, int x, int y, const char* p, std::uint8_t colour) const;
    // Draws a zero-terminated text; returns the narrowing sum (4 per two-byte character, 2 per byte).
    int DrawText(const Surface8& target, int x, int y, const char* text, std::uint8_t colour) const;
    // The same, painting each glyph's cell: foreground where a bit is set, background where it is clear.
    int DrawTextOpaque(const Surface8& target, int x, int y, const char* text, std::uint8_t foreground,
                       std::uint8_t background) const;

private:
    template <class DrawWide, class DrawLatin>
    int WalkText(int x, const char* text, DrawWide drawWide, DrawLatin drawLatin) const;

    // Wide glyphs, then Latin glyphs, then one blank glyph for codes outside the tables.
    std::uint8_t m_abGlyphs[kWideBytes + kLatinBytes + kWideGlyphBytes] = {};
};
