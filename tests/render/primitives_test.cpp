/*
 * Draws circles, lines and boxes into small frames and checks exactly which pixels they cover. The
 * shapes go into the manager's per-line span lists; Compose turns these into pixels, and Inked
 * gathers those in the ink colour into a set, so drawing order doesn't matter. BeginFrame between
 * checks removes the earlier shape. The line test also reads the span lists directly, since the
 * pixels alone don't show how many runs were inserted.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/render/frame_test_util.h"

namespace {

using frametest::At;
using frametest::Compose;

constexpr std::uint16_t kInk = 0xFFFF;

// The pixels that show the ink after composing.
std::set<std::pair<int, int>> Inked(CGraphicsManager& g)
{
    const auto px = Compose(g);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < g.Height(); ++y) {
        for (int x = 0; x < g.Width(); ++x) {
            if (At(px, g, x, y) == kInk) out.insert({x, y});
        }
    }
    return out;
}

using Pixels = std::set<std::pair<int, int>>;

TEST(Primitives, FillCircleSmallRadii)
{
    CGraphicsManager g(nullptr, nullptr, 20, 20);
    // The circle is not symmetric: radius 1 covers columns 9 and 10 of the centre row only.
    g.FillCircle(10, 10, 1, kInk, 1, nullptr);
    EXPECT_EQ(Inked(g), (Pixels{{9, 10}, {10, 10}}));

    g.BeginFrame(0);
    g.FillCircle(10, 10, 2, kInk, 1, nullptr);
    // Radius 2 reaches from row 8 to row 12 but only from column 8 to 11, with the first and last
    // rows two pixels wide.
    Pixels expected;
    for (int x = 9; x <= 10; ++x) expected.insert({x, 8});
    for (int y = 9; y <= 11; ++y) {
        for (int x = 8; x <= 11; ++x) expected.insert({x, y});
    }
    for (int x = 9; x <= 10; ++x) expected.insert({x, 12});
    EXPECT_EQ(Inked(g), expected);

    g.BeginFrame(0);
    g.FillCircle(3, 4, 0, kInk, 1, nullptr);
    EXPECT_EQ(Inked(g), (Pixels{{3, 4}}));
}

TEST(Primitives, LinesInsertRunsPerLine)
{
    struct Case {
        int x0, y0, x1, y1;
        int runs;   // spans of ink the line leaves in the frame: one per run inserted
        Pixels pixels;
    };
    const Case cases[] = {
        {0, 0, 3, 1, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},          // two runs of two pixels
        {0, 0, 1, 3, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},          // four single pixels
        {3, 1, 0, 0, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},          // the same from the other end
        {5, 5, 5, 5, 1, {{5, 5}}},
        {7, 2, 2, 2, 1, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {1, 4, 1, 1, 4, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}},
    };
    for (const Case& c : cases) {
        CGraphicsManager g(nullptr, nullptr, 10, 8);
        g.DrawLine(c.x0, c.y0, c.x1, c.y1, kInk, 1, nullptr);
        int runs = 0;
        for (int line = 0; line < g.Height(); ++line) {
            // Counts the ink nodes over all lines. The line from 0,0 to 3,1 leaves one node of two
            // pixels on each of two lines, so it gives 2 and not 4.
            for (const SpanNode* node = g.LineHead(line); node; node = node->m_pNext) runs += node->m_wColor == kInk;
        }
        EXPECT_EQ(runs, c.runs) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_EQ(Inked(g), c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
}

TEST(Primitives, BoxesAndShading)
{
    CGraphicsManager g(nullptr, nullptr, 10, 10);
    // The box spans columns -2 to 1 and rows 8 to 12, of which the 10 x 10 frame keeps columns 0
    // and 1 on rows 8 and 9.
    g.FillBox(-2, 8, 4, 5, kInk, 1, nullptr);
    EXPECT_EQ(Inked(g), (Pixels{{0, 8}, {1, 8}, {0, 9}, {1, 9}}));

    g.BeginFrame(0);
    g.FillBox(0, 0, 10, 10, 0xFFFF, 1, nullptr);
    g.ShadeBox(2, 2, 3, 3, 0x0000, 4, nullptr);   // level 4: nothing
    g.ShadeBox(2, 2, 3, 3, 0x0000, 0, nullptr);   // level 0: nothing
    auto px = Compose(g);
    EXPECT_EQ(At(px, g, 3, 3), 0xFFFF);
    // Level 2 mixes white and black in equal parts: the channels 31, 63 and 31 become 15, 31 and
    // 15, which packs to 0x7BEF. The box ends before column 5, which stays white.
    g.ShadeBox(2, 2, 3, 3, 0x0000, 2, nullptr);
    px = Compose(g);
    EXPECT_EQ(At(px, g, 3, 3), 0x7BEF);
    EXPECT_EQ(At(px, g, 5, 3), 0xFFFF);
    EXPECT_TRUE(frametest::LinesContiguous(g));
}

}  // namespace
