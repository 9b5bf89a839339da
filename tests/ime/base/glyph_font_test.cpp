/*
 * Checks how CGlyphFont places characters, paints their cells, finds a glyph from its code and
 * fills its tables from a package. The drawing tests use a font with one pixel in each glyph they
 * draw, so the coloured pixels of a 640 x 30 surface give the position of each character. The
 * address and loading tests use a synthetic font whose bytes are computed from the code. They rely
 * on one memory layout: two-byte glyphs first, then Latin glyphs, then a blank glyph that stands
 * in for codes outside both parts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ime/base/resource/glyph_font.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"

namespace {

using Mark = std::pair<int, int>;   // (x, y) of a drawn pixel

// Each glyph holds one pixel, at its cell's top-left corner, so drawn pixels show where glyphs stand.
std::unique_ptr<CGlyphFont> CornerFont()
{
    // The highest bit of a row is its leftmost pixel: 0x8000 in a 16-pixel row and 0x80 in an
    // 8-pixel one. Codes not set here have no pixel, so a text drawn with them would leave no
    // mark.
    ImeFont font;
    std::array<std::uint16_t, 16> wide{};
    wide[0] = 0x8000;
    std::array<std::uint8_t, 16> latin{};
    latin[0] = 0x80;
    for (unsigned code : {0xA440u, 0xA4A4u}) SetImeWideGlyph(font, code, wide);
    for (unsigned byte : {'A', 'B', 'C'}) SetImeLatinGlyph(font, byte, latin);
    auto glyphs = std::make_unique<CGlyphFont>();
    glyphs->SetBig5(font.wide);
    glyphs->SetLatin(font.latin);
    return glyphs;
}

struct TextCase {
    const char* what;
    const char* text;
    int x;
    std::set<Mark> marks;
    // What DrawText returns: the cell widths less the advances, summed over the text. A two-byte
    // character advances 12 of its 16 columns and adds 4, a Latin byte advances 6 of 8 and adds 2,
    // so one of each gives 6. Skipped characters count too.
    int narrowing;
};

TEST(GlyphFontTest, DrawTextPlacesCharactersAtTheirAdvance)
{
    const auto font = CornerFont();
    // In the third case the second character would stand at 385 + 12 = 397, and in the fourth the
    // third byte at 383 + 6 + 6 = 395. Both are past the limit of 390, so they leave no mark.
    const std::vector<TextCase> cases = {
        {"three Latin bytes, two rows higher", "ABC", 0, {{0, 8}, {6, 8}, {12, 8}}, 6},
        {"a two-byte character then a byte", "\xA4\x40" "A", 0, {{0, 10}, {12, 8}}, 6},
        {"characters from x 390 on are skipped but advance", "\xA4\x40\xA4\xA4", 385, {{385, 10}}, 8},
        {"Latin at 389 drawn, at 395 skipped", "AAA", 383, {{383, 8}, {389, 8}}, 6},
        {"a lone lead byte ends the text", "A\xA4", 0, {{0, 8}}, 2},
        {"empty", "", 0, {}, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> pixels(640 * 30, 0);
        const Surface8 target{pixels.data(), 640, 30};
        EXPECT_EQ(font->DrawText(target, c.x, 10, c.text, 9), c.narrowing);
        std::set<Mark> marks;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixels[static_cast<std::size_t>(y) * 640 + x] == 9) marks.insert({x, y});
        EXPECT_EQ(marks, c.marks);
    }
}

TEST(GlyphFontTest, OpaqueTextPaintsTheGlyphCells)
{
    const auto font = CornerFont();
    std::vector<std::uint8_t> pixels(640 * 30, 0);
    const Surface8 target{pixels.data(), 640, 30};
    // The literal is split because B is a hex digit and would be read as part of the escape before
    // it. Set pixels get 7 and the rest of a cell gets 5.
    EXPECT_EQ(font->DrawTextOpaque(target, 0, 10, "\xA4\x40" "B", 7, 5), 6);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 640 + x]; };
    // Two-byte cell: 16 columns, rows 0-11 from y.
    EXPECT_EQ(at(0, 10), 7);
    EXPECT_EQ(at(1, 10), 5);
    // The last row of the wide cell, 10 + 11 = 21; row 22 below it stays untouched.
    EXPECT_EQ(at(11, 21), 5);
    EXPECT_EQ(at(0, 22), 0);
    // Latin cell at x 12: 8 columns, its rows 1-11, two rows higher than y (the set pixel of row 0 is not painted).
    EXPECT_EQ(at(12, 8), 0);
    EXPECT_EQ(at(12, 9), 5);
    EXPECT_EQ(at(19, 19), 5);
    EXPECT_EQ(at(12, 20), 5);   // row 10 of the wide cell, not repainted by the Latin cell
    // The first column past both cells: the wide one ends at x 15, the Latin one at 12 + 7 = 19.
    EXPECT_EQ(at(20, 10), 0);
}

TEST(GlyphFontTest, GlyphAddressesFollowTheCode)
{
    auto font = std::make_unique<CGlyphFont>();
    const ImeFont filled = imetest::SyntheticFont();
    font->SetBig5(filled.wide);
    font->SetLatin(filled.latin);
    const std::uint8_t* base = font->Base();
    const std::uint8_t* blank = base + CGlyphFont::kWideBytes + CGlyphFont::kLatinBytes;

    // Two-byte glyphs take 32 bytes each, counted from code 0x8000: 0xA440 - 0x8000 = 0x2440. The
    // last code, 0xFFFF, is glyph 32767 at 32767 * 32 = 1048544, and the Latin part starts 32
    // bytes later. A first byte below 0x80 gives the blank glyph.
    EXPECT_EQ(font->GetFont32("\xA4\x40"), base + 0x2440 * 32);
    EXPECT_EQ(font->GetFont32("\x80\x00"), base);
    EXPECT_EQ(font->GetFont32("\xFF\xFF"), base + 1048544);
    EXPECT_EQ(font->GetFont32("A\x40"), blank);
    EXPECT_EQ(font->GetFont16("A"), base + 1048576 + 0x41 * 16);
    EXPECT_EQ(font->GetFont16("\x7F"), blank);
    EXPECT_EQ(font->GetFont16("\xA4"), blank);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(blank[i], 0) << i;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(font->GetFont32("\xA4\x40")[i], imetest::WideGlyphByte(0xA440, i));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(font->GetFont16("A")[i], imetest::LatinGlyphByte('A', i));
}

TEST(GlyphFontTest, LoadsAtMostEachPartFromThePackage)
{
    testsupport::TempDir dir;
    // Entries longer than their parts: the extra bytes never reach the next part or the blank glyph.
    ImeFont font = imetest::SyntheticFont();
    font.wide.resize(font.wide.size() + 100, 0xFF);
    font.latin.resize(font.latin.size() + 100, 0xFF);
    std::string error;
    ASSERT_TRUE(WriteImeFile(dir / "wenlex" / "ime.fnt", BuildImePackage(ImeFontEntries(font)), error)) << error;
    // The names loaded below are relative, so the working folder has to be the one the package was
    // written under.
    imetest::WorkingFolder here(dir.path());

    auto glyphs = std::make_unique<CGlyphFont>();
    EXPECT_EQ(glyphs->LoadBig5("wenlex\\taiwan-12-12.fnt"), 1);
    EXPECT_EQ(glyphs->GetFont16("A")[0], 0);   // Latin part untouched
    EXPECT_EQ(glyphs->LoadLatin("wenlex\\eng-8-16.fnt"), 1);
    EXPECT_EQ(glyphs->GetFont16("A")[0], imetest::LatinGlyphByte('A', 0));
    // The blank glyph lies directly behind the Latin part, so the first surplus 0xFF byte would
    // show up here.
    EXPECT_EQ(glyphs->GetFont16("\x7F")[0], 0);
    EXPECT_EQ(glyphs->GetFont32("\xFF\xFF")[31], imetest::WideGlyphByte(0xFFFF, 31));
    EXPECT_EQ(glyphs->LoadLatin("wenlex\\eng-8-15.fnt"), 0);
}

}  // namespace
