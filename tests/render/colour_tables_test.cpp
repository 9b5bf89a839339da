/*
 * Pins the colour arithmetic to exact numbers: packing to 565, the brightness conversions for 16-,
 * 24- and 15-bit output, and the palette filters. The conversions are first called statically,
 * then reached through a table object whose output state depends on the surface format and on
 * earlier SetBrightness calls. Because of that history the order of calls in the state test
 * matters. The palette filters read one palette and write another, so one source serves several
 * filter calls.
 */
#include <gtest/gtest.h>

#include "client/render/colour_tables.h"
#include "client/base/colours.h"
#include "client/render/palette.h"

namespace {

TEST(Colours, MakeColor565)
{
    EXPECT_EQ(MakeColor565(255, 0, 255), 0xF81F);
    EXPECT_EQ(MakeColor565(255, 255, 255), 0xFFFF);
    // These are the smallest channel values that survive the packing: 8 >> 3, 4 >> 2 and 8 >> 3
    // each leave 1.
    EXPECT_EQ(MakeColor565(8, 4, 8), (1 << 11) | (1 << 5) | 1);
    EXPECT_EQ(g_awTeamColour[2], MakeColor565(255, 70, 70));
    EXPECT_EQ(g_awGuildColour[17], MakeColor565(140, 140, 140));
    EXPECT_EQ(g_awGuildColour[18], 0);
    EXPECT_EQ(g_awGuildColour[31], 0);
}

TEST(ColourTables, BrightnessEntries)
{
    struct Case {
        std::uint16_t value;
        int percent;
        std::uint16_t b565;
        std::uint32_t b24;
        std::uint16_t b555;
    };
    // White at 50 %: red 248 * 50 / 100 = 124, masked to 5 bits gives 120 = 0x78. That is 15 in
    // five bits, so 565 holds 15 << 11, 15 << 6 and 15, which is 0x7BCF.
    const Case cases[] = {
        {0xFFFF, 50, 0x7BCF, 0x787878, 0x3DEF},
        {0xFFFF, 100, 0xFFDF, 0xF8F8F8, 0x7FFF},   // green keeps only 5 bits
        {0xFFFF, 0, 0x0000, 0x000000, 0x0000},
        {0x07E0, 50, 0x03C0, 0x007800, 0x01E0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CColourTables::Bright565(c.value, c.percent), c.b565) << c.percent;
        EXPECT_EQ(CColourTables::Bright24(c.value, c.percent), c.b24) << c.percent;
        EXPECT_EQ(CColourTables::Bright555(c.value, c.percent), c.b555) << c.percent;
    }
    // Unlike Bright24 at 100 %, the plain conversion keeps the sixth green bit, hence 0xFC and not
    // 0xF8.
    EXPECT_EQ(CColourTables::Identity24(0xFFFF), 0xF8FCF8u);
    EXPECT_EQ(CColourTables::Identity555(0x07E0), 0x03E0);
}

TEST(ColourTables, StatesFollowTheSurfaceAndTheFades)
{
    struct Case {
        SurfaceFormat format;
        int initial;
    };
    const Case cases[] = {{{true, 2}, 1}, {{true, 3}, 3}, {{true, 4}, 5}, {{false, 2}, 7}};
    for (const Case& c : cases) {
        CColourTables t(c.format);
        EXPECT_EQ(t.m_iOutputState, c.initial);
        t.SetBrightness(100);   // from a table state: the plain conversion
        EXPECT_EQ(t.m_iOutputState, c.initial - 1);
        t.SetBrightness(100);   // again: a 100 % table
        EXPECT_EQ(t.m_iOutputState, c.initial);
        // From a table state, 94 stays on the table while 95 already switches to the plain
        // conversion.
        t.SetBrightness(94);
        EXPECT_EQ(t.m_iOutputState, c.initial);
        t.SetBrightness(95);
        EXPECT_EQ(t.m_iOutputState, c.initial - 1);
    }
    CColourTables t({true, 2});
    EXPECT_EQ(t.m_awBright565[0xFFFF], 0);   // all zero until a brightness is set
    // The first call merely leaves the initial table state; it takes the second to fill the 100 %
    // table.
    t.SetBrightness(100);
    t.SetBrightness(100);
    EXPECT_EQ(t.m_awBright565[0xFFFF], 0xFFDF);
    t.SetBrightness(50);
    EXPECT_EQ(t.m_awBright565[0xFFFF], 0x7BCF);
    CColourTables t24({true, 3});
    t24.SetBrightness(100);
    EXPECT_EQ(t24.m_adwBright24[0xFFFF], 0xF8FCF8u);   // the even state's table holds the plain conversion
}

TEST(PaletteFilters, FadeToWhiteAndTintGrey)
{
    Palette256 src{};
    // Red equals the index, so a shifted or overrun range shows up in the neighbouring entries.
    for (int i = 0; i < kPaletteEntries; ++i) src[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 100, 200, 7};
    Palette256 dst = src;
    dst[10].flags = 99;
    FadePaletteToWhite(src, dst, 10, 20, 100);
    EXPECT_EQ(dst[10].r, 255);
    EXPECT_EQ(dst[10].g, 255);
    EXPECT_EQ(dst[10].flags, 99);   // the fourth byte is not written
    EXPECT_EQ(dst[9].r, 9);
    EXPECT_EQ(dst[21].g, 100);
    // At 60 % the distance to white shrinks to 40 %: 155 * 40 / 100 = 62, so green becomes 193.
    FadePaletteToWhite(src, dst, 128, 255, 60);
    EXPECT_EQ(dst[200].g, 255 - (255 - 100) * 40 / 100);
    Palette256 same = src;
    FadePaletteToWhite(src, same, 20, 10, 100);   // last < first: nothing
    EXPECT_EQ(same[15].r, 15);

    Palette256 tinted = src;
    TintPaletteGrey(src, tinted, 0, 255, 0, 0x00FFFFFF);
    EXPECT_EQ(tinted[50].r, 50);
    EXPECT_EQ(tinted[50].b, 200);
    TintPaletteGrey(src, tinted, 0, 255, 100, 0);
    EXPECT_EQ(tinted[50].r, 0);
    EXPECT_EQ(tinted[50].g, 0);
    EXPECT_EQ(tinted[50].b, 0);
    // Red-only tint at 100 %: grey = (30 * 50 + 59 * 100 + 11 * 200) / 100 = 96 in R, 0 elsewhere.
    TintPaletteGrey(src, tinted, 50, 50, 100, 0x000000FF);
    // Red is the tint's low byte, so 0x000000FF lets the grey through in R alone.
    EXPECT_EQ(tinted[50].r, 96);
    EXPECT_EQ(tinted[50].g, 0);
}

}  // namespace
