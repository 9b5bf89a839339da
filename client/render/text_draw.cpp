// Glyph rasterisers and text routines of CGraphicsManager. A rasterised glyph becomes solid runs, one per
// stretch of set bits in a row; text goes in a row of a whole line at a time as ink spans. Glyphs left of
// the clip rectangle are not rasterised.
#include <algorithm>
#include <array>
#include <cstring>

#include "client/render/glyph_source.h"
#include "client/render/graphics_manager.h"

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

// The four glyph layouts: rows and columns, and how row r's bits are read (bit columns - 1 is the
// leftmost column).
struct GlyphLayout {
    int rows;
    int columns;
    std::uint32_t (*row)(const std::uint8_t* glyph, int r);
};
// A little-endian word per row: the second byte holds the left eight columns.
constexpr GlyphLayout k16x16{16, 16, [](const std::uint8_t* g, int r) {
    return static_cast<std::uint32_t>(g[2 * r] | (g[2 * r + 1] << 8));
}};
// The first byte holds columns 0-7, the top four bits of the second byte columns 8-11.
constexpr GlyphLayout k12x12{12, 12, [](const std::uint8_t* g, int r) {
    return static_cast<std::uint32_t>(((g[2 * r] << 8) | g[2 * r + 1]) >> 4);
}};
constexpr GlyphLayout k8x16{16, 8, [](const std::uint8_t* g, int r) { return static_cast<std::uint32_t>(g[r]); }};
constexpr GlyphLayout k8x8{8, 8, [](const std::uint8_t* g, int r) { return static_cast<std::uint32_t>(g[r]); }};

// The rows of one line of text: glyphs are laid into 16 bit rows from the first glyph's pen on, and each
// row goes into the frame at once as ink spans of up to 64 columns (InsertInkRow), so a line is walked
// once per row rather than once per glyph row, and a row takes a node per 64 columns rather than two per
// run. The pixels and their owner are those that drawing glyph by glyph gives.
class GlyphRows {
public:
    static constexpr int kRows = 16;
    static constexpr int kWords = 32;
    static constexpr int kColumns = kWords * 64;   // a spare word follows them
    static constexpr int kGlyphWidth = 16;   // widest glyph

    // True when a glyph at the pen fits in the rows; otherwise they are to be flushed first.
    bool Fits(int pen) const
    {
        return m_iCount == 0 || (pen - m_iLeft >= 0 && pen - m_iLeft + kGlyphWidth <= kColumns);
    }
    // Puts a glyph's rows at the pen.
    template <const GlyphLayout& Layout>
    void Put(int pen, const std::uint8_t* glyph)
    {
        if (m_iCount == 0) m_iLeft = pen;
        const int column = pen - m_iLeft;
        m_iCount = std::max(m_iCount, column + Layout.columns);
        // Each row is left-aligned in a 64-bit word and, when it crosses a word's end, split over the
        // two words it touches; the words have a spare one at the end.
        const auto word = static_cast<std::size_t>(column / 64);
        const int shift = column % 64;
        auto aligned = [glyph](int r) {
            return static_cast<std::uint64_t>(Layout.row(glyph, r)) << (64 - Layout.columns);
        };
        if (shift + Layout.columns <= 64) {
            for (int r = 0; r < Layout.rows; ++r) m_aaWords[static_cast<std::size_t>(r)][word] |= aligned(r) >> shift;
            return;
        }
        for (int r = 0; r < Layout.rows; ++r) {
            std::uint64_t* const line = m_aaWords[static_cast<std::size_t>(r)].data() + word;
            line[0] |= aligned(r) >> shift;
            line[1] |= aligned(r) << (64 - shift);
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
    if (!glyph) return;
    DrawGlyphRows(x, y, k16x16.rows, k16x16.columns, [glyph](int r) { return k16x16.row(glyph, r); }, colour, depth, owner);
}

void CGraphicsManager::DrawGlyph12x12(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                      std::uint16_t depth, CDrawObject* owner)
{
    if (!glyph) return;
    DrawGlyphRows(x, y, k12x12.rows, k12x12.columns, [glyph](int r) { return k12x12.row(glyph, r); }, colour, depth, owner);
}

void CGraphicsManager::DrawGlyph8x16(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                     std::uint16_t depth, CDrawObject* owner)
{
    if (!glyph) return;
    DrawGlyphRows(x, y, k8x16.rows, k8x16.columns, [glyph](int r) { return k8x16.row(glyph, r); }, colour, depth, owner);
}

void CGraphicsManager::DrawGlyph8x8(int x, int y, std::uint16_t colour, const std::uint8_t* glyph,
                                    std::uint16_t depth, CDrawObject* owner)
{
    if (!glyph) return;
    DrawGlyphRows(x, y, k8x8.rows, k8x8.columns, [glyph](int r) { return k8x8.row(glyph, r); }, colour, depth, owner);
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
            InsertInkRow(left, line, words, count, colour, depth, owner);
        });
    };
    auto put = [&]<const GlyphLayout& Layout>(int pen, const std::uint8_t* glyph) {
        if (!glyph) return;
        if (!rows.Fits(pen)) flush();
        rows.Put<Layout>(pen, glyph);
    };

    int pen = x;
    std::size_t i = 0;
    while (i < length && text[i] != '\0') {
        const char c = text[i];
        if (style == TextStyle::Small) {
            if (c != kBlank && pen + m.singleMargin >= m_iClipLeft) {
                put.operator()<k8x8>(pen, m_Fonts.LatinGlyph(static_cast<std::uint8_t>(c)));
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
                    put.operator()<k16x16>(pen, m_pGlyphSource ? m_pGlyphSource->Glyph16x16(text + i) : nullptr);
                } else {
                    put.operator()<k12x12>(pen, m_Fonts.Glyph12(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(text[i + 1])));
                }
            }
            pen += m.doubleAdvance;
            i += 2;
        } else {
            if (c != kBlank && m_pGlyphSource && pen + m.singleMargin >= m_iClipLeft) {
                put.operator()<k8x16>(pen, m_pGlyphSource->Glyph8x16(text + i));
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
