/*
 * Checks where text puts its glyphs, which glyphs it asks for and how glyph bitmaps become spans.
 * The fixture replaces the real fonts with glyphs of a single dot, so the position of each dot in
 * the composed frame gives the pen position directly, and the glyph source records each request.
 * Later tests draw the same text twice, once through the text functions and once glyph by glyph at
 * hand-computed pens, and compare the two frames. Fonts and a glyph source have to be set before
 * the text that needs them is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/render/draw_object.h"
#include "client/render/glyph_source.h"
#include "tests/render/frame_test_util.h"
#include "tools/testkit/pattern_glyph_source.h"

namespace {

using frametest::At;
using frametest::Compose;

constexpr std::uint16_t kInk = 0xFFFF;
const char kHanzi[] = "\xB0\xA1";      // present in the test's chFont.dat
const char kMissing[] = "\xB0\xA2";    // absent from it

// Every glyph is a single dot in its top-left corner, so the ink shows where each glyph was placed.
struct DotGlyphs : CGlyphSource {
    DotGlyphs()
    {
        m_aSingle[0] = 0x80;
        m_aDouble[1] = 0x80;   // the second byte of a row holds the left eight columns
    }
    // Both methods are const but have to log the request, which is why the log is mutable. A
    // single byte is stored as itself, and a double-byte character as lead and trail together, so
    // B0 A1 becomes 0xB0A1 and can't be confused with a single one.
    const std::uint8_t* Glyph8x16(const char* p) const override
    {
        m_Requests.push_back(static_cast<unsigned char>(p[0]));
        return m_aSingle.data();
    }
    const std::uint8_t* Glyph16x16(const char* p) const override
    {
        m_Requests.push_back(static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]));
        return m_aDouble.data();
    }
    std::array<std::uint8_t, 16> m_aSingle{};
    std::array<std::uint8_t, 32> m_aDouble{};
    mutable std::vector<int> m_Requests;
};

std::vector<std::uint8_t> DotLatinFont()
{
    std::vector<std::uint8_t> font(CClientFonts::kLatinFontBytes, 0);
    // Each of the 256 characters has 8 bytes, one per row, so character c begins at byte 8 x c and
    // its first row gets the dot.
    for (int c = 0; c < 256; ++c) font[static_cast<std::size_t>(c * 8)] = 0x80;
    return font;
}

// Builds a font file with one glyph: an index of 16-bit entries, a 16-bit glyph count stored low
// byte first, then the 32-byte glyph. Entries filled with 0xFF name no glyph.
std::vector<std::uint8_t> ChFontWith(std::uint8_t lead, std::uint8_t trail, std::array<std::uint8_t, 32> glyph)
{
    std::vector<std::uint8_t> file(CClientFonts::kIndexEntries * 2, 0xFF);
    // The index has 256 entries for each lead byte from 0x80 up. For B0 A1 this is 0x30 x 256 +
    // 0xA1 = 12,449, so the entry begins at byte 24,898.
    const std::size_t entry = static_cast<std::size_t>(((lead - 0x80) << 8) | trail);
    // The entry becomes 0, the number of the first and only glyph.
    file[entry * 2] = 0;
    file[entry * 2 + 1] = 0;
    file.push_back(1);   // count 1
    file.push_back(0);
    file.insert(file.end(), glyph.begin(), glyph.end());
    return file;
}

using Dots = std::vector<std::pair<int, int>>;

// The glyph source is declared before g, which is given a pointer to it, so it is built before g
// and outlives it. All three sources of glyphs carry the same kind of dot, so the tests below can
// use one way of reading positions whichever font a function draws from.
struct TextTest : ::testing::Test {
    TextTest() : g(nullptr, nullptr, 320, 64)
    {
        g.SetGlyphSource(&glyphs);
        EXPECT_TRUE(g.Fonts().SetLatinFont(DotLatinFont()));
        std::array<std::uint8_t, 32> dot{};
        dot[0] = 0x80;
        EXPECT_TRUE(g.Fonts().SetChFont(ChFontWith(0xB0, 0xA1, dot)));
    }
    // Lists the pixels row by row and left to right within a row. The vectors are compared in
    // order, so the expected dots have to be written in that order too.
    std::vector<std::pair<int, int>> Inked()
    {
        const auto px = Compose(g);
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < g.Height(); ++y) {
            for (int x = 0; x < g.Width(); ++x) {
                if (At(px, g, x, y) == kInk) out.push_back({x, y});
            }
        }
        return out;
    }
    DotGlyphs glyphs;
    CGraphicsManager g;
};


TEST_F(TextTest, AdvancesAndLineBreaks)
{
    using Draw = std::function<void(CGraphicsManager&, const std::string&)>;
    const Draw text = [](CGraphicsManager& gm, const std::string& s) { gm.DrawText(100, 10, s.c_str(), kInk, 1, nullptr); };
    const Draw wide = [](CGraphicsManager& gm, const std::string& s) { gm.DrawTextWide(100, 10, s.c_str(), kInk, 1, nullptr); };
    const Draw small = [](CGraphicsManager& gm, const std::string& s) { gm.DrawTextSmall(100, 10, s.c_str(), kInk, 1, nullptr); };
    const Draw large = [](CGraphicsManager& gm, const std::string& s) { gm.DrawTextLarge(10, 20, s.c_str(), kInk, 1, nullptr); };
    struct Case {
        const char* name;
        Draw draw;
        std::string text;
        Dots dots;
    };
    // The pen moves 6 for a single byte and 12 for a pair in normal and large text, 8 and 16 in
    // wide text, and 8 per character in small text. Blanks and missing glyphs move it as well. In
    // large text a double & returns to the starting column and goes down 14, from 20 to 34, while
    // a single & is drawn. A lead byte with nothing after it draws nothing.
    const Case cases[] = {
        {"text AB", text, "AB", {{100, 10}, {106, 10}}},
        {"text hanzi A", text, std::string(kHanzi) + "A", {{100, 10}, {112, 10}}},
        {"text missing glyph leaves a gap", text, std::string(kMissing) + "A", {{112, 10}}},
        {"text blank", text, "A B", {{100, 10}, {112, 10}}},
        {"wide AB", wide, "AB", {{100, 10}, {108, 10}}},
        {"wide hanzi A", wide, std::string(kHanzi) + "A", {{100, 10}, {116, 10}}},
        {"small AB", small, "A B", {{100, 10}, {116, 10}}},
        {"large line break", large, "A&&B", {{10, 20}, {10, 34}}},
        {"large ends at &&", large, "A&&", {{10, 20}}},
        {"large single &", large, "A&B", {{10, 20}, {16, 20}, {22, 20}}},
        {"large hanzi", large, std::string(kHanzi) + "A", {{10, 20}, {22, 20}}},
        {"lead byte at the end", text, "A\xB0", {{100, 10}}},
    };
    for (const Case& c : cases) {
        g.BeginFrame(0);
        c.draw(g, c.text);
        EXPECT_EQ(Inked(), c.dots) << c.name;
    }
}

TEST_F(TextTest, LengthLimitsAndTheLeadByteAtTheEnd)
{
    // The last argument limits the length in bytes, so only the A is drawn.
    g.DrawText(100, 10, "ABC", kInk, 1, nullptr, 1);
    EXPECT_EQ(Inked(), (Dots{{100, 10}}));

    // The trail byte lies past the given length and past the buffer: it is never read.
    g.BeginFrame(0);
    glyphs.m_Requests.clear();
    // The buffer is exactly two bytes with no terminating zero, so the length argument is the only
    // thing that marks its end.
    const auto buffer = std::make_unique<char[]>(2);
    buffer[0] = 'A';
    buffer[1] = '\xB0';
    g.DrawText(100, 10, buffer.get(), kInk, 1, nullptr, 2);
    EXPECT_EQ(Inked(), (Dots{{100, 10}}));
    EXPECT_EQ(glyphs.m_Requests, (std::vector<int>{'A'}));

    g.BeginFrame(0);
    // A length one above the limit draws nothing at all and isn't cut down to the limit, while a
    // length equal to the limit is drawn.
    const std::string long_text(CGraphicsManager::kMaxTextLength + 1, 'A');
    g.DrawText(0, 0, long_text.c_str(), kInk, 1, nullptr, CGraphicsManager::kMaxTextLength + 1);
    EXPECT_TRUE(Inked().empty());
    g.DrawText(0, 0, long_text.c_str(), kInk, 1, nullptr, CGraphicsManager::kMaxTextLength);
    EXPECT_FALSE(Inked().empty());
}

TEST_F(TextTest, GlyphsOutsideTheClipAreNotRasterised)
{
    g.m_iClipLeft = 107;
    // B is asked for because its pen of 106 plus 6 is 112, which reaches the clip.
    g.DrawText(100, 10, "ABC", kInk, 1, nullptr);
    EXPECT_EQ(glyphs.m_Requests, (std::vector<int>{'B', 'C'}));   // A: 100 + 6 < 107
    g.m_iClipLeft = 0;
    g.m_iClipRight = 110;
    glyphs.m_Requests.clear();
    // The pens are 100, 106, 112 and 118. At 112 the pen is beyond the right limit and the loop
    // ends, so D isn't looked at either.
    g.DrawText(100, 10, "ABCD", kInk, 1, nullptr);
    EXPECT_EQ(glyphs.m_Requests, (std::vector<int>{'A', 'B'}));   // the pen passed 110 after B
}

TEST_F(TextTest, LargeTextAsksTheLibraryForDoubleByteGlyphs)
{
    g.DrawTextLarge(0, 0, (std::string(kHanzi) + " A").c_str(), kInk, 1, nullptr);
    EXPECT_EQ(glyphs.m_Requests, (std::vector<int>{0xB0A1, 'A'}));   // the blank is skipped
    glyphs.m_Requests.clear();
    g.DrawText(0, 0, (std::string(kHanzi) + "A").c_str(), kInk, 1, nullptr);
    EXPECT_EQ(glyphs.m_Requests, (std::vector<int>{'A'}));           // DrawText uses chFont.dat
}

TEST(GlyphRasterisers, RowsBecomeRunsAcrossByteBoundaries)
{
    CGraphicsManager g(nullptr, nullptr, 40, 20);
    std::array<std::uint8_t, 32> g12{};
    g12[0] = 0xFF;   // row 0: columns 0-11, one run across the two bytes
    g12[1] = 0xF0;
    g12[2] = 0x80;   // row 1: column 0 and column 11
    g12[3] = 0x10;
    // A 12 x 12 glyph keeps its left eight columns in the first byte of a row and the other four
    // in the high bits of the second. A 16 x 16 glyph has its bytes the other way round, with the
    // left columns in the second.
    g.DrawGlyph12x12(0, 0, kInk, g12.data(), 1, nullptr);
    std::array<std::uint8_t, 32> g16{};
    g16[0] = 0x0F;   // row 0 word 0xF00F: columns 0-3 and 12-15
    g16[1] = 0xF0;
    g.DrawGlyph16x16(20, 0, kInk, g16.data(), 1, nullptr);
    std::array<std::uint8_t, 16> g8{};
    g8[15] = 0x81;
    g.DrawGlyph8x16(0, 2, kInk, g8.data(), 1, nullptr);
    g.DrawGlyph8x8(10, 2, kInk, g8.data() + 8, 1, nullptr);

    auto spans = [&](int line) {
        std::vector<std::pair<int, int>> out;
        for (const SpanNode* n = g.LineHead(line); n; n = n->m_pNext) {
            if (n->m_wColor == kInk) out.push_back({n->m_wStart, n->m_wEnd});
        }
        return out;
    };
    EXPECT_EQ(spans(0), (std::vector<std::pair<int, int>>{{0, 12}, {20, 24}, {32, 36}}));
    EXPECT_EQ(spans(1), (std::vector<std::pair<int, int>>{{0, 1}, {11, 12}}));
    EXPECT_EQ(spans(17), (std::vector<std::pair<int, int>>{{0, 1}, {7, 8}}));
    EXPECT_EQ(spans(9), (std::vector<std::pair<int, int>>{{10, 11}, {17, 18}}));
}

TEST(ClientFonts, DamagedFilesAreNotTaken)
{
    CClientFonts fonts;
    // The font needs 256 x 8 = 2048 bytes. One fewer is refused as a whole, and the glyphs stay
    // blank rather than being filled in part.
    EXPECT_FALSE(fonts.SetLatinFont(std::vector<std::uint8_t>(2047, 0xFF)));
    EXPECT_EQ(fonts.LatinGlyph('A')[0], 0);
    std::array<std::uint8_t, 32> glyph{};
    auto file = ChFontWith(0xB0, 0xA1, glyph);
    // The count still says one glyph, but only 31 of its 32 bytes are left. Adding the byte back
    // makes the same file acceptable.
    file.pop_back();   // one glyph byte short
    EXPECT_FALSE(fonts.SetChFont(file));
    EXPECT_EQ(fonts.Glyph12(0xB0, 0xA1), nullptr);
    file.push_back(0);
    EXPECT_TRUE(fonts.SetChFont(file));
    EXPECT_NE(fonts.Glyph12(0xB0, 0xA1), nullptr);
    // An index entry at or past the count names no glyph.
    file[static_cast<std::size_t>((((0xB0 - 0x80) << 8) | 0xA1) * 2)] = 1;
    // The entry for B0 A1 now says 1, while a count of 1 allows only glyph 0. The file is still
    // taken, and just this character has no glyph.
    EXPECT_TRUE(fonts.SetChFont(file));
    EXPECT_EQ(fonts.Glyph12(0xB0, 0xA1), nullptr);
}

TEST(PatternGlyphs, LeadBytesBelow0x80AreBlank)
{
    testkit::PatternGlyphSource source;
    // The lead byte here is 'A', 0x41, so all 32 bytes have to be zero.
    const std::uint8_t* blank = source.Glyph16x16("AB");
    EXPECT_TRUE(std::all_of(blank, blank + 32, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(source.Glyph8x16("A")[1], 0x7E);
    EXPECT_EQ(source.Glyph8x16("\x7F")[1], 0);
    EXPECT_EQ(source.Glyph16x16("\xB0\x01")[2 * 2 + 1] & 0x06, 0x06);   // bit 0 of the trail: a dot in row 2
}

}  // namespace

// Text goes into the frame a row of the whole line at a time, merging the runs of neighbouring glyphs;
// what shows, and who owns it, is what drawing the glyphs one by one gives.
TEST(TextRows, SameFrameAsGlyphByGlyph)
{
    testkit::PatternGlyphSource patterns;
    std::array<std::uint8_t, 32> box{};
    // Draws a hollow box of 12 x 12: the first and last rows are full, the others have only
    // columns 0 and 11. Neighbouring boxes are 12 apart, so the right side of one touches the left
    // side of the next and their runs can be merged.
    for (int r = 0; r < 12; ++r) {
        box[static_cast<std::size_t>(2 * r)] = r == 0 || r == 11 ? 0xFF : 0x80;
        box[static_cast<std::size_t>(2 * r + 1)] = r == 0 || r == 11 ? 0xF0 : 0x10;
    }
    const auto latin = DotLatinFont();
    CDrawObject owner(1, 1);
    struct Case {
        const char* name;
        std::string text;
        int clipLeft, clipRight, clipTop;
    };
    const Case cases[] = {
        {"latin", "[Player1] fire at will, wind 12 right", 0, 320, 0},
        {"mixed", std::string("A") + kHanzi + "BC" + kHanzi + kHanzi + "D", 0, 320, 0},
        {"clipped both sides", "The quick brown fox jumps over the lazy dog 0123456789", 37, 151, 0},
        {"clipped at the top", "clipped rows", 0, 320, 14},
        {"long", std::string(300, 'W'), 0, 320, 0},
    };
    for (const Case& c : cases) {
        CGraphicsManager rows(nullptr, nullptr, 320, 48), glyphs(nullptr, nullptr, 320, 48);
        for (CGraphicsManager* g : {&rows, &glyphs}) {
            g->SetGlyphSource(&patterns);
            ASSERT_TRUE(g->Fonts().SetLatinFont(latin));
            ASSERT_TRUE(g->Fonts().SetChFont(ChFontWith(0xB0, 0xA1, box)));
            g->BeginFrame(0);
            g->InsertSolid(0, 12, 320, 0x1234, 0, nullptr);   // farther
            g->InsertSolid(60, 15, 40, 0x4321, 9, nullptr);   // nearer
            g->m_iClipLeft = c.clipLeft;
            g->m_iClipRight = c.clipRight;
            g->m_iClipTop = c.clipTop;
        }
        rows.DrawText(3, 10, c.text.c_str(), kInk, 5, &owner);
        // The same glyphs at the same pens, one at a time.
        int pen = 3;
        // The loop repeats the rules of DrawText by hand: it ends once the pen is beyond the right
        // limit, and a glyph is left out when its advance doesn't reach the left one. If those
        // rules change in DrawText, they have to change here too.
        for (std::size_t i = 0; i < c.text.size() && pen <= c.clipRight;) {
            const auto byte = static_cast<unsigned char>(c.text[i]);
            if (byte & 0x80) {
                if (pen + 12 >= c.clipLeft) {
                    glyphs.DrawGlyph12x12(pen, 10, kInk, glyphs.Fonts().Glyph12(byte, static_cast<std::uint8_t>(c.text[i + 1])), 5, &owner);
                }
                pen += 12;
                i += 2;
            } else {
                if (byte != ' ' && pen + 6 >= c.clipLeft) {
                    glyphs.DrawGlyph8x16(pen, 10, kInk, patterns.Glyph8x16(&c.text[i]), 5, &owner);
                }
                pen += 6;
                i += 1;
            }
        }
        // Merged runs may need fewer nodes but never more. Where two glyphs touch, drawing them
        // one by one can leave two spans of the same colour side by side.
        EXPECT_LE(rows.NodeCount(), glyphs.NodeCount()) << c.name;
        EXPECT_TRUE(frametest::LinesContiguous(rows)) << c.name;
        const auto a = Compose(rows), b = Compose(glyphs);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 320; ++x) {
                ASSERT_EQ(At(a, rows, x, y), At(b, glyphs, x, y)) << c.name << " at " << x << "," << y;
                ASSERT_EQ(rows.ObjectAtPoint(x, y), glyphs.ObjectAtPoint(x, y)) << c.name << " at " << x << "," << y;
            }
        }
    }
}

// The large text's line break starts a new line of rows; the small text's 8 x 8 glyphs touch.
TEST(TextRows, LargeAndSmallTextMatchTheirGlyphs)
{
    testkit::PatternGlyphSource patterns;
    // Every row of every glyph is full, so neighbouring 8 x 8 glyphs leave no gap between them.
    std::vector<std::uint8_t> solid(CClientFonts::kLatinFontBytes, 0xFF);
    CGraphicsManager rows(nullptr, nullptr, 200, 64), glyphs(nullptr, nullptr, 200, 64);
    for (CGraphicsManager* g : {&rows, &glyphs}) {
        g->SetGlyphSource(&patterns);
        ASSERT_TRUE(g->Fonts().SetLatinFont(solid));
    }
    rows.DrawTextLarge(4, 2, (std::string("ab&&") + kHanzi + "c").c_str(), kInk, 1, nullptr);
    rows.DrawTextSmall(4, 40, "xyz", kInk, 1, nullptr);
    glyphs.DrawGlyph8x16(4, 2, kInk, patterns.Glyph8x16("a"), 1, nullptr);
    glyphs.DrawGlyph8x16(10, 2, kInk, patterns.Glyph8x16("b"), 1, nullptr);
    glyphs.DrawGlyph16x16(4, 16, kInk, patterns.Glyph16x16(kHanzi), 1, nullptr);
    glyphs.DrawGlyph8x16(16, 16, kInk, patterns.Glyph8x16("c"), 1, nullptr);
    // The three blocks begin at columns 4, 12 and 20 and fill columns 4 to 27 without a gap, which
    // leaves background, ink and background on each of their lines.
    for (int i = 0; i < 3; ++i) glyphs.DrawGlyph8x8(4 + 8 * i, 40, kInk, solid.data(), 1, nullptr);
    EXPECT_EQ(Compose(rows), Compose(glyphs));
    // Three touching 8 x 8 blocks are one run per row.
    EXPECT_EQ(frametest::SpanCount(rows, 40), 3);
}

// A line longer than the rows hold at once is put in by parts: nothing lost at the seams.
TEST(TextRows, LinesWiderThanTheRowBuffer)
{
    testkit::PatternGlyphSource patterns;
    CGraphicsManager rows(nullptr, nullptr, 4000, 16), glyphs(nullptr, nullptr, 4000, 16);
    // Only this manager looks up glyphs itself; the other is handed each bitmap and needs no
    // source.
    rows.SetGlyphSource(&patterns);
    // The 640 pens are 6 apart, so the text is about 3,840 pixels long and ends within the 4,000
    // of the frame; the right edge cuts nothing off. Starting at -7 leaves just the last column of
    // the first glyph visible and keeps the glyphs out of step with the frame's left edge.
    const std::string text(640, 'M');
    rows.DrawText(-7, 0, text.c_str(), kInk, 1, nullptr);
    for (int i = 0; i < 640; ++i) glyphs.DrawGlyph8x16(-7 + 6 * i, 0, kInk, patterns.Glyph8x16("M"), 1, nullptr);
    EXPECT_EQ(Compose(rows), Compose(glyphs));
}
