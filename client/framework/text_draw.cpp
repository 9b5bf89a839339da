// Glyph rasterisers and text routines of CGraphicsManager. Glyphs become solid runs, one per stretch of
// set bits in a row; glyphs left of the clip rectangle are not rasterised.
#include <algorithm>
#include <array>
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

// The rows of one line of text: glyphs are laid into 16 bit rows from the first glyph's pen on, and each
// row goes into the frame as one string of runs, so a line is walked once per row rather than once per
// glyph row. Runs of neighbouring glyphs that touch or overlap become one run; the pixels and their owner
// are those that drawing glyph by glyph gives.
class GlyphRows {
public:
    static constexpr int kRows = 16;
    static constexpr int kWords = 32;
    static constexpr int kColumns = kWords * 64;   // a spare word follows them
    static constexpr int kGlyphWidth = 16;   // widest glyph

    // True when a glyph at the pen fits in the rows; otherwise they are to be flushed first.
    bool Fits(int pen) const { return m_iCount == 0 || (pen - m_iLeft >= 0 && pen - m_iLeft + kGlyphWidth <= kColumns); }
    // Puts a glyph's rows (row r's bits from rowBits(r), bit width - 1 leftmost) at the pen.
    template <typename RowBits>
    void Put(int pen, int height, int width, RowBits rowBits)
    {
        if (m_iCount == 0) m_iLeft = pen;
        const int column = pen - m_iLeft;
        m_iCount = std::max(m_iCount, column + width);
        // Each row is left-aligned in a 64-bit word and split over the two words it may touch; the
        // words have a spare one at the end.
        const auto word = static_cast<std::size_t>(column / 64);
        const int shift = column % 64;
        for (int r = 0; r < height; ++r) {
            const std::uint64_t aligned = static_cast<std::uint64_t>(rowBits(r)) << (64 - width);
            std::uint64_t* const line = m_aaWords[static_cast<std::size_t>(r)].data() + word;
            line[0] |= aligned >> shift;
            line[1] |= shift ? aligned << (64 - shift) : 0;
        }
    }
    // Inserts the rows at line y and on, and empties them.
    template <typename Insert>
    void Flush(int y, Insert insert)
    {
        if (m_iCount == 0) return;
        const int words = (m_iCount + 63) / 64;
        for (int r = 0; r < kRows; ++r) {
            std::uint64_t* const line = m_aaWords[static_cast<std::size_t>(r)].data();
            std::uint64_t any = 0;
            for (int w = 0; w < words; ++w) any |= line[w];
            if (!any) continue;
            insert(m_iLeft, y + r, line, m_iCount);
            std::fill(line, line + words + 1, 0);
        }
        m_iCount = 0;
    }

private:
    std::array<std::array<std::uint64_t, kWords + 1>, kRows> m_aaWords{};
    int m_iLeft = 0;    // frame column of the rows' first column
    int m_iCount = 0;   // columns in use
};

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
    GlyphRows rows;
    auto flush = [&] {
        rows.Flush(y, [&](int left, int line, const std::uint64_t* words, int count) {
            InsertSolidRow(left, line, words, count, colour, depth, owner);
        });
    };
    // Glyph rows in the layouts of the four rasterisers.
    auto put = [&](int pen, int height, int width, auto rowBits) {
        if (!rows.Fits(pen)) flush();
        rows.Put(pen, height, width, rowBits);
    };
    auto put8x8 = [&](int pen, const std::uint8_t* g) {
        if (g) put(pen, 8, 8, [g](int r) { return static_cast<std::uint32_t>(g[r]); });
    };
    auto put8x16 = [&](int pen, const std::uint8_t* g) {
        if (g) put(pen, 16, 8, [g](int r) { return static_cast<std::uint32_t>(g[r]); });
    };
    auto put12x12 = [&](int pen, const std::uint8_t* g) {
        if (g) put(pen, 12, 12, [g](int r) { return static_cast<std::uint32_t>(((g[2 * r] << 8) | g[2 * r + 1]) >> 4); });
    };
    auto put16x16 = [&](int pen, const std::uint8_t* g) {
        if (g) put(pen, 16, 16, [g](int r) { return static_cast<std::uint32_t>(g[2 * r] | (g[2 * r + 1] << 8)); });
    };

    int pen = x;
    std::size_t i = 0;
    while (i < length && text[i] != '\0') {
        const char c = text[i];
        if (style == TextStyle::Small) {
            if (c != kBlank && pen + m.singleMargin >= m_iClipLeft) {
                put8x8(pen, m_Fonts.LatinGlyph(static_cast<std::uint8_t>(c)));
            }
            pen += m.singleAdvance;
            ++i;
        } else if (style == TextStyle::Large && c == kLineBreak && i + 1 < length && text[i + 1] == kLineBreak) {
            flush();
            pen = x;
            y += kLargeLineStep;
            i += 2;
            continue;
        } else if (IsLeadByte(c)) {
            // A lead byte needs its trail byte inside the text; without it the text ends here.
            if (i + 1 >= length || text[i + 1] == '\0') break;
            if (pen + m.doubleMargin >= m_iClipLeft) {
                if (style == TextStyle::Large) {
                    put16x16(pen, m_pGlyphSource ? m_pGlyphSource->Glyph16x16(text + i) : nullptr);
                } else {
                    put12x12(pen, m_Fonts.Glyph12(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(text[i + 1])));
                }
            }
            pen += m.doubleAdvance;
            i += 2;
        } else {
            if (c != kBlank && m_pGlyphSource && pen + m.singleMargin >= m_iClipLeft) {
                put8x16(pen, m_pGlyphSource->Glyph8x16(text + i));
            }
            pen += m.singleAdvance;
            ++i;
        }
        if (pen > m_iClipRight) break;
    }
    flush();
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
