// Glyph rasterisers and text routines of CGraphicsManager. Glyphs become solid runs, one per stretch of
// set bits in a row; glyphs left of the clip rectangle are not rasterised.
#include <cstring>

#include "client/framework/glyph_source.h"
#include "client/framework/graphics_manager.h"

namespace {

constexpr char kBlank = ' ';
constexpr char kLineBreak = '&';   // "&&" starts a new line in the large text

struct TextMetrics {
    int doubleAdvance;   // a two-byte character
    int doubleMargin;    // the glyph is drawn when pen + margin reaches the clip rectangle's left edge
    int singleAdvance;   // any other byte, the blank included
    int singleMargin;
};

constexpr TextMetrics kNormalText{12, 12, 6, 6};
constexpr TextMetrics kWideText{16, 16, 8, 6};
constexpr TextMetrics kLargeText{12, 12, 6, 6};
constexpr TextMetrics kSmallText{8, 8, 8, 8};
constexpr int kLargeLineStep = 14;
// A length that reaches past any text: the bytes up to the terminator are drawn.
constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);

bool IsLeadByte(char c)
{
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

}  // namespace

template <typename RowBits>
void CGraphicsManager::DrawGlyphRows(int x, int y, int rows, int width, RowBits rowBits, std::uint16_t colour,
                                     std::uint16_t depth, CDrawObject* owner)
{
    for (int r = 0; r < rows; ++r) {
        const int line = y + r;
        if (line < m_iClipTop || line >= m_iClipBottom) continue;
        InsertSolidBits(x, line, rowBits(r) << (32 - width), colour, depth, owner);
    }
}

void CGraphicsManager::DrawGlyph16x16(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                      std::uint16_t depth, CDrawObject* owner)
{
    // A little-endian word per row: the second byte holds the left eight columns.
    if (!glyph) return;
    DrawGlyphRows(x, y, 16, 16, [glyph](int r) { return static_cast<std::uint32_t>(glyph[2 * r] | (glyph[2 * r + 1] << 8)); },
                  colour, depth, owner);
}

void CGraphicsManager::DrawGlyph12x12(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                      std::uint16_t depth, CDrawObject* owner)
{
    // The first byte holds columns 0-7, the top four bits of the second byte columns 8-11.
    if (!glyph) return;
    DrawGlyphRows(x, y, 12, 12,
                  [glyph](int r) { return static_cast<std::uint32_t>(((glyph[2 * r] << 8) | glyph[2 * r + 1]) >> 4); },
                  colour, depth, owner);
}

void CGraphicsManager::DrawGlyph8x16(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                     std::uint16_t depth, CDrawObject* owner)
{
    if (!glyph) return;
    DrawGlyphRows(x, y, 16, 8, [glyph](int r) { return static_cast<std::uint32_t>(glyph[r]); }, colour, depth, owner);
}

void CGraphicsManager::DrawGlyph8x8(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                    std::uint16_t depth, CDrawObject* owner)
{
    if (!glyph) return;
    DrawGlyphRows(x, y, 8, 8, [glyph](int r) { return static_cast<std::uint32_t>(glyph[r]); }, colour, depth, owner);
}

void CGraphicsManager::DrawTextBytes(int x, int y, const char* text, std::size_t length, std::uint16_t colour,
                                     std::uint16_t depth, CDrawObject* owner, TextStyle style)
{
    const TextMetrics& m = style == TextStyle::Normal ? kNormalText
                         : style == TextStyle::Wide   ? kWideText
                         : style == TextStyle::Large  ? kLargeText
                                                      : kSmallText;
    if (!text) return;
    int pen = x;
    std::size_t i = 0;
    while (i < length && text[i] != '\0') {
        const char c = text[i];
        if (style == TextStyle::Small) {
            if (c != kBlank && pen + m.singleMargin >= m_iClipLeft) {
                DrawGlyph8x8(pen, y, colour, m_Fonts.LatinGlyph(static_cast<std::uint8_t>(c)), depth, owner);
            }
            pen += m.singleAdvance;
            ++i;
        } else if (style == TextStyle::Large && c == kLineBreak && i + 1 < length && text[i + 1] == kLineBreak) {
            pen = x;
            y += kLargeLineStep;
            i += 2;
            continue;
        } else if (IsLeadByte(c)) {
            // A lead byte needs its trail byte inside the text; without it the text ends here.
            if (i + 1 >= length || text[i + 1] == '\0') break;
            if (pen + m.doubleMargin >= m_iClipLeft) {
                if (style == TextStyle::Large) {
                    DrawGlyph16x16(pen, y, colour, m_pGlyphSource ? m_pGlyphSource->Glyph16x16(text + i) : nullptr,
                                   depth, owner);
                } else {
                    DrawGlyph12x12(pen, y, colour,
                                   m_Fonts.Glyph12(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(text[i + 1])),
                                   depth, owner);
                }
            }
            pen += m.doubleAdvance;
            i += 2;
        } else {
            if (c != kBlank && m_pGlyphSource && pen + m.singleMargin >= m_iClipLeft) {
                DrawGlyph8x16(pen, y, colour, m_pGlyphSource->Glyph8x16(text + i), depth, owner);
            }
            pen += m.singleAdvance;
            ++i;
        }
        if (pen > m_iClipRight) break;
    }
}

void CGraphicsManager::DrawText(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                                CDrawObject* owner, int length)
{
    if (!text || length > kMaxTextLength) return;
    const std::size_t bytes = length > 0 ? static_cast<std::size_t>(length) : std::strlen(text);
    DrawTextBytes(x, y, text, bytes, colour, depth, owner, TextStyle::Normal);
}

void CGraphicsManager::DrawEditLine(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                                    CDrawObject* owner)
{
    DrawTextBytes(x, y, text, kWholeText, colour, depth, owner, TextStyle::Normal);
}

void CGraphicsManager::DrawTextWide(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                                    CDrawObject* owner)
{
    DrawTextBytes(x, y, text, kWholeText, colour, depth, owner, TextStyle::Wide);
}

void CGraphicsManager::DrawTextLarge(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                                     CDrawObject* owner)
{
    DrawTextBytes(x, y, text, kWholeText, colour, depth, owner, TextStyle::Large);
}

void CGraphicsManager::DrawTextSmall(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth,
                                     CDrawObject* owner)
{
    DrawTextBytes(x, y, text, kWholeText, colour, depth, owner, TextStyle::Small);
}
