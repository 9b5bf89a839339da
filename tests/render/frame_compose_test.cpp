/*
 * Draws spans into a CGraphicsManager, composes them into a plain memory buffer and compares the
 * resulting bytes or pixels. The Insert calls fill one list per screen line; the compose variants
 * then choose which list feeds which output line and convert the colours according to the output
 * state. Composing does not empty the lists, so several tests draw once and compose repeatedly.
 * Most tests first call SetBrightness(100), because a new manager starts on an all-zero table and
 * would output black.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "client/render/wave_table.h"
#include "tests/render/frame_test_util.h"

namespace {

using frametest::At;
using frametest::Compose;

// One line per list, each line a solid colour equal to its number + 1, so a composed line tells which
// list fed it.
void NumberLines(CGraphicsManager& g)
{
    // The + 1 keeps list 0 distinct from a cleared line, which reads as 0.
    for (int line = 0; line < g.Height(); ++line) g.InsertSolid(0, line, g.Width(), static_cast<std::uint16_t>(line + 1), 1, nullptr);
}

// One output format with its brightness, the state expected from it and the bytes of one pixel in
// memory order. The length of bytes also serves as the bytes per pixel.
struct FormatCase {
    const char* name;
    SurfaceFormat format;
    int brightness;          // -1: the state after construction
    int state;
    std::uint16_t value;
    std::vector<std::uint8_t> bytes;
};

TEST(FrameCompose, OutputBytesPerFormat)
{
    // Bytes are listed lowest address first: 0x1234 is stored as 34 12, and 24-bit red as 00 00
    // F8, that is blue, green, red. From the initial odd state, 100 moves to the even plain state
    // below it, while 50 stays on the table.
    const FormatCase cases[] = {
        {"565 initial (black)", {true, 2}, -1, 1, 0xFFFF, {0x00, 0x00}},
        {"565 direct", {true, 2}, 100, 0, 0x1234, {0x34, 0x12}},
        {"565 at 50%", {true, 2}, 50, 1, 0xFFFF, {0xCF, 0x7B}},
        {"24-bit plain", {true, 3}, 100, 2, 0xF800, {0x00, 0x00, 0xF8}},
        {"24-bit white", {true, 3}, 100, 2, 0xFFFF, {0xF8, 0xFC, 0xF8}},
        {"24-bit at 50%", {true, 3}, 50, 3, 0xFFFF, {0x78, 0x78, 0x78}},
        {"32-bit plain", {true, 4}, 100, 4, 0xF800, {0x00, 0x00, 0xF8, 0x00}},
        {"32-bit at 50%", {true, 4}, 50, 5, 0x07E0, {0x00, 0x78, 0x00, 0x00}},
        {"555 plain", {false, 2}, 100, 6, 0x07E0, {0xE0, 0x03}},
        {"555 initial (black)", {false, 2}, -1, 7, 0xFFFF, {0x00, 0x00}},
        {"555 at 50%", {false, 2}, 50, 7, 0xFFFF, {0xEF, 0x3D}},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kWidth = 5, kHeight = 2, kPad = 7;
        CGraphicsManager g(nullptr, nullptr, kWidth, kHeight, c.format);
        if (c.brightness >= 0) g.SetBrightness(c.brightness);
        ASSERT_EQ(g.OutputState(), c.state);
        const int bpp = static_cast<int>(c.bytes.size());
        // The same colour goes in once as a solid run and once as a pixel, since both span kinds
        // must be converted to the same bytes.
        g.InsertSolid(1, 1, 1, c.value, 1, nullptr);          // a solid run
        const std::uint16_t pixel = c.value;
        g.InsertPixels(3, 1, 1, &pixel, 1, nullptr);            // a pixel span
        const int pitch = kWidth * bpp + kPad;
        // The 0xAA fill marks bytes that composing must leave alone.
        std::vector<std::uint8_t> surface(static_cast<std::size_t>(pitch * kHeight), 0xAA);
        g.ComposeFrame(surface.data(), pitch);
        for (const int x : {1, 3}) {
            const std::vector<std::uint8_t> got(surface.begin() + pitch + x * bpp, surface.begin() + pitch + (x + 1) * bpp);
            EXPECT_EQ(got, c.bytes) << "x " << x;
        }
        EXPECT_EQ(surface[static_cast<std::size_t>(kWidth * bpp)], 0xAA) << "pitch padding written";
    }
}

TEST(FrameCompose, SpectatingBypassesBrightness)
{
    CGraphicsManager g(nullptr, nullptr, 4, 1, {true, 3});
    int spectating = 1;
    // The manager keeps the address and looks at the flag when composing, so the change below
    // takes effect without binding again.
    g.BindSpectatingFlag(&spectating);
    g.SetBrightness(10);
    g.InsertSolid(0, 0, 4, 0xF800, 1, nullptr);
    std::vector<std::uint8_t> surface(12, 0);
    g.ComposeFrame(surface.data(), 12);
    // Byte 2 is the red of the first pixel: full 0xF8 in spite of the 10 % brightness.
    EXPECT_EQ(surface[2], 0xF8);
    spectating = 0;
    g.ComposeFrame(surface.data(), 12);
    EXPECT_EQ(surface[2], 0x18);   // 248 * 10 / 100 = 24, masked to 5 bits
}

TEST(FrameCompose, FlippedReadsLinesFromTheBottom)
{
    CGraphicsManager g(nullptr, nullptr, 3, 6);
    g.SetBrightness(100);
    NumberLines(g);
    std::vector<std::uint16_t> out(18);
    g.ComposeFrameFlipped(out.data(), 6);
    // Output row m shows list 5 - m, whose colour is 6 - m. The pitch is given in bytes (6) but
    // out is indexed in pixels (3 per row).
    for (int m = 0; m < 6; ++m) EXPECT_EQ(out[static_cast<std::size_t>(m * 3)], 6 - m);
}

TEST(FrameCompose, ShiftedPullsOddAndEvenLinesApart)
{
    CGraphicsManager g(nullptr, nullptr, 4, 480);
    g.SetBrightness(100);
    NumberLines(g);
    std::vector<std::uint16_t> out(4 * 480, 0xBEEF);
    g.ComposeFrameShifted(out.data(), 8, 1);
    EXPECT_EQ(out[0], 0);                 // line 0 would come from -2: cleared
    EXPECT_EQ(out[4], 3 + 1);             // line 1 shows list 3
    EXPECT_EQ(out[4 * 2], 0 + 1);         // line 2 from list 0
    EXPECT_EQ(out[4 * 4], 2 + 1);         // line 4 from list 2
    EXPECT_EQ(out[4 * 479], 0);           // line 479 would come from 481
    EXPECT_EQ(out[4 * 478], 476 + 1);
    std::fill(out.begin(), out.end(), 0xBEEF);
    // A shift of 256 moves the source by 512 lines, more than the height, so no line has a source
    // left.
    g.ComposeFrameShifted(out.data(), 8, 256);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint16_t v) { return v == 0; }));
}

// Checks three phases entry by entry, then the rules for all phases. The table is flat: entry i of
// a phase is at phase * kWaveBand + i.
TEST(FrameCompose, WaveTableKeepsTheDrawnRowsAndRisesWithinTheBand)
{
    struct Drawn {
        int phase;
        std::array<int, kWaveBand> row;
    };
    const Drawn drawn[] = {
        {0, {0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24, 25, 26, 27, 28, 29, 29, 30, 30, 31, 31}},
        {1, {0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26, 27, 28, 29, 30, 30, 31, 31, 32}},
        {12, {1, 2, 3, 4, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 24, 25, 27, 28, 30, 31}},
    };
    for (const Drawn& d : drawn) {
        for (int i = 0; i < kWaveBand; ++i) {
            EXPECT_EQ(g_aiWaveRows[static_cast<std::size_t>(d.phase * kWaveBand + i)], d.row[static_cast<std::size_t>(i)]);
        }
    }
    for (int phase = 0; phase < kWavePhases; ++phase) {
        for (int i = 0; i < kWaveBand; ++i) {
            const int v = g_aiWaveRows[static_cast<std::size_t>(phase * kWaveBand + i)];
            EXPECT_GE(v, 0);
            // kWaveBand itself is allowed, as at the end of phase 1: it means the first line of
            // the next band. Whoever reads the table must therefore cut the result to the frame.
            EXPECT_LE(v, kWaveBand);
            if (i > 0) {
                // Rows never step back within a band, so the wave stretches and squeezes the
                // picture but does not reorder its lines.
                EXPECT_GE(v, g_aiWaveRows[static_cast<std::size_t>(phase * kWaveBand + i - 1)]) << phase << "/" << i;
            }
        }
    }
}

TEST(FrameCompose, WaveMapsBandsAndAdvancesItsPhase)
{
    constexpr int kHeight = 82;
    CGraphicsManager g(nullptr, nullptr, 2, kHeight);
    g.SetBrightness(100);
    NumberLines(g);
    std::vector<std::uint16_t> out(2 * kHeight);
    g.ComposeFrameWave(out.data(), 4, 1);
    // Phase 0: line 11 of a band shows band line 9, line 17 band line 18, which in the last band lies
    // past the frame and is cut to its last line.
    EXPECT_EQ(out[2 * 11], 9 + 1);
    EXPECT_EQ(out[2 * (32 + 11)], 32 + 9 + 1);
    EXPECT_EQ(out[2 * (32 + 17)], 32 + 18 + 1);
    EXPECT_EQ(out[2 * (64 + 17)], kHeight - 1 + 1);
    // The plain and the flipped wave count their phases separately, in elements 0 and 1; composing
    // one must not advance the other.
    EXPECT_EQ(g.m_aiWavePhase[0], 1);
    EXPECT_EQ(g.m_aiWavePhase[1], 0);
    // 37 is the last phase, so the next compose uses it and then wraps to 0.
    g.m_aiWavePhase[0] = 37;
    g.ComposeFrameWave(out.data(), 4, 1);
    EXPECT_EQ(g.m_aiWavePhase[0], 0);
    g.ComposeFrameFlippedWave(out.data(), 4, 1);   // its own phase, still 0
    EXPECT_EQ(out[2 * 11], kHeight - 1 - 9 + 1);
    EXPECT_EQ(g.m_aiWavePhase[1], 1);
}

TEST(FrameCompose, BlendedShadedAndOverlaySpans)
{
    CGraphicsManager g(nullptr, nullptr, 8, 1);
    const std::uint16_t white[2] = {0xFFFF, 0xFFFF};
    g.InsertPixelsBlended(0, 0, 2, white, 0x0000, 1, nullptr);       // kind 5
    // Shading and overlaying mix with what is already on the line, so a solid run is drawn first
    // to give a known base.
    g.InsertSolid(2, 0, 2, 0xFFFF, 1, nullptr);
    g.ShadeSpans(2, 0, 2, 0x0000, 0, nullptr);                       // kind 6
    g.InsertSolid(4, 0, 4, 0x0000, 1, nullptr);
    g.OverlaySpans(4, 0, 2, white, 1, nullptr);                      // kind 10 at level 1: half
    g.OverlaySpans(6, 0, 2, white, 0, nullptr);                      // level 0: a quarter
    const auto px = Compose(g);
    // White halved against black gives 31 / 2 = 15, 63 / 2 = 31 and 15, which packs to 0x7BEF.
    // Shading white with black must give the same value.
    EXPECT_EQ(At(px, g, 0, 0), 0x7BEF);
    EXPECT_EQ(At(px, g, 3, 0), 0x7BEF);
    EXPECT_EQ(At(px, g, 4, 0), (15 << 11) | (31 << 5) | 15);
    // A quarter of white over black: 31 / 4 = 7, 63 / 4 = 15 and 7.
    EXPECT_EQ(At(px, g, 7, 0), (7 << 11) | (15 << 5) | 7);
}

}  // namespace

// Short solid runs are written eight pixels at a time where the line has room; what shows is still
// exactly the spans, and nothing is written past a line's width.
TEST(FrameCompose, ShortRunsNearTheRightEdge)
{
    constexpr int kWidth = 20, kHeight = 6, kPad = 6;
    CGraphicsManager g(nullptr, nullptr, kWidth, kHeight);
    g.SetBrightness(100);
    std::vector<std::uint16_t> ramp(kWidth);
    // Each column has its own value, so a pixel overwritten beyond the end of a run can't pass for
    // the picture.
    for (int i = 0; i < kWidth; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(0x100 + i);
    // Per line: (x, length) of solid runs over a picture row.
    const std::vector<std::pair<int, int>> runs[kHeight] = {
        {{0, 1}, {2, 3}, {6, 8}},
        {{11, 1}, {12, 1}, {19, 1}},
        {{12, 8}},
        {{13, 7}},
        {{5, 2}, {8, 1}, {10, 9}},
        {{0, 20}},
    };
    std::vector<std::uint16_t> expected(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        g.InsertPixels(0, y, kWidth, ramp.data(), 1, nullptr);
        for (int x = 0; x < kWidth; ++x) expected[static_cast<std::size_t>(y * kWidth + x)] = ramp[static_cast<std::size_t>(x)];
        for (const auto& [x, length] : runs[y]) {
            const auto colour = static_cast<std::uint16_t>(0xA000 + 16 * y + x);
            // The run goes in with 2 against the picture's 1 and is expected on top of it; the
            // model below simply overwrites.
            g.InsertSolid(x, y, length, colour, 2, nullptr);
            for (int i = x; i < x + length; ++i) expected[static_cast<std::size_t>(y * kWidth + i)] = colour;
        }
    }
    const int pitch = kWidth * 2 + kPad;
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(pitch * kHeight), 0xAA);
    g.ComposeFrame(surface.data(), pitch);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * pitch + 2 * x);
            // Rebuilds the pixel from its bytes, low byte first, because the surface is addressed
            // in bytes with a pitch of 46.
            const auto got = static_cast<std::uint16_t>(surface[at] | surface[at + 1] << 8);
            EXPECT_EQ(got, expected[static_cast<std::size_t>(y * kWidth + x)]) << x << "," << y;
        }
        // Checks all six padding bytes of a line, since a write of eight pixels that starts too
        // far right would land there.
        for (int b = kWidth * 2; b < pitch; ++b) {
            EXPECT_EQ(surface[static_cast<std::size_t>(y * pitch + b)], 0xAA) << "padding of line " << y;
        }
    }
}
