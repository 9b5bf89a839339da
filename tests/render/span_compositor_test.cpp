/*
 * Checks how runs of pixels at different depths are kept as spans on each line and what they
 * compose to. A test inserts solid, pixel or shading runs into a CGraphicsManager, then compares
 * the composed pixels, the owners found at points, the number of spans and the contiguity of each
 * line with what the depth rules give. Random drawing is checked against a per-pixel model, and
 * whole rows of bits against the same runs inserted one by one. BeginFrame starts each new picture
 * and also gives the span nodes back to the pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "client/render/draw_object.h"
#include "tests/render/frame_test_util.h"

namespace {

using frametest::At;
using frametest::Compose;
using frametest::LinesContiguous;

constexpr std::uint16_t kRed = 0xF800;
constexpr std::uint16_t kGreen = 0x07E0;
constexpr std::uint16_t kBlue = 0x001F;

// Source pixels that count upwards, so a composed value tells exactly which element of the source
// it was read from.
std::vector<std::uint16_t> Ramp(int n, int first = 0)
{
    std::vector<std::uint16_t> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), static_cast<std::uint16_t>(first));
    return v;
}

TEST(SpanCompositor, EqualDepthLaterRunWins)
{
    CGraphicsManager g(nullptr, nullptr, 32, 2);
    g.InsertSolid(4, 0, 10, kRed, 10, nullptr);
    g.InsertSolid(4, 0, 10, kGreen, 10, nullptr);
    const auto px = Compose(g);
    for (int x = 4; x < 14; ++x) EXPECT_EQ(At(px, g, x, 0), kGreen) << x;
    EXPECT_EQ(At(px, g, 3, 0), 0);
    EXPECT_TRUE(LinesContiguous(g));
}

TEST(SpanCompositor, FartherRunShowsOnlyOutsideNearerSpans)
{
    CGraphicsManager g(nullptr, nullptr, 32, 2);
    g.InsertSolid(10, 0, 5, kRed, 10, nullptr);
    // Green covers columns 5 to 24 but red holds 10 to 14, so green is split into 5 to 9 and 15 to
    // 24. With the background on both sides the line has five spans. Blue lies wholly under red
    // and must not split anything.
    g.InsertSolid(5, 0, 20, kGreen, 5, nullptr);    // around the nearer span
    g.InsertSolid(11, 0, 3, kBlue, 5, nullptr);     // entirely under it: nothing changes
    const auto px = Compose(g);
    for (int x = 0; x < 32; ++x) {
        const std::uint16_t expected = x < 5 || x >= 25 ? 0 : (x >= 10 && x < 15 ? kRed : kGreen);
        EXPECT_EQ(At(px, g, x, 0), expected) << x;
    }
    EXPECT_EQ(frametest::SpanCount(g, 0), 5);
    EXPECT_TRUE(LinesContiguous(g));
}

TEST(SpanCompositor, RunClippedOnTheLeftTakesLaterSourcePixels)
{
    CGraphicsManager g(nullptr, nullptr, 32, 2);
    const auto src = Ramp(20, 100);
    // The first ten pixels fall left of the frame, so column 0 shows source element 10, which is
    // 110. Clipping has to move the source pointer as well as the start.
    g.InsertPixels(-10, 1, 20, src.data(), 10, nullptr);
    const auto px = Compose(g);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(At(px, g, x, 1), 110 + x);
    EXPECT_EQ(At(px, g, 10, 1), 0);
}

TEST(SpanCompositor, ClipRectangleBoundsRuns)
{
    CGraphicsManager g(nullptr, nullptr, 32, 8);
    g.m_iClipLeft = 4;
    g.m_iClipRight = 8;
    g.m_iClipTop = 2;
    g.m_iClipBottom = 3;
    const auto src = Ramp(32, 1);
    for (int line = 0; line < 8; ++line) g.InsertPixels(0, line, 32, src.data(), 1, nullptr);
    const auto px = Compose(g);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(At(px, g, x, y), (y == 2 && x >= 4 && x < 8) ? x + 1 : 0) << x << "," << y;
        }
    }
}

TEST(SpanCompositor, FullWidthRunLeavesOneNode)
{
    CGraphicsManager g(nullptr, nullptr, 64, 2);
    // Depths run from 0 to 6, so the later run at depth 7 is nearer than every piece on the line.
    // Clipped from -5..94 to the full width, it must replace them all with a single node.
    for (int x = 0; x < 64; x += 3) g.InsertSolid(x, 0, 2, kRed, static_cast<std::uint16_t>(x % 7), nullptr);
    g.InsertSolid(-5, 0, 100, kBlue, 7, nullptr);
    EXPECT_EQ(frametest::SpanCount(g, 0), 1);
    EXPECT_TRUE(LinesContiguous(g));
}

TEST(SpanCompositor, ObjectAtPointIsTheTopmostSpansOwner)
{
    CGraphicsManager g(nullptr, nullptr, 32, 4);
    CDrawObject a(1, 1), b(1, 2);
    EXPECT_EQ(g.ObjectAtPoint(5, 1), nullptr);   // nothing drawn yet
    g.InsertSolid(0, 1, 10, kRed, 10, &a);
    g.InsertSolid(5, 1, 10, kGreen, 20, &b);
    g.InsertSolid(12, 1, 2, kBlue, 30, nullptr);   // anonymous drawing on top of b
    struct Case {
        int x, y;
        CDrawObject* owner;
    };
    // Owner a holds columns 0 to 4, b holds 5 to 14, and the anonymous run covers 12 and 13. There
    // the answer is null and not b, because only the topmost span is asked. Points outside the
    // frame on any side also give null.
    const Case cases[] = {{0, 1, &a}, {4, 1, &a}, {5, 1, &b}, {11, 1, &b}, {12, 1, nullptr}, {14, 1, &b},
                          {15, 1, nullptr}, {5, 0, nullptr}, {-1, 1, nullptr}, {32, 1, nullptr}, {5, 4, nullptr},
                          {5, -1, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(g.ObjectAtPoint(c.x, c.y), c.owner) << c.x << "," << c.y;
    g.BeginFrame(0);
    EXPECT_EQ(g.ObjectAtPoint(5, 1), nullptr);
}

TEST(SpanCompositor, ShadeAndOverlayChangeOnlyTheCoveredPart)
{
    CGraphicsManager g(nullptr, nullptr, 32, 2);
    CDrawObject owner(1, 1);
    g.InsertSolid(0, 0, 32, 0xFFFF, 10, &owner);
    // Shading four pixels in the middle cuts the one white span into three, 0 to 3, 4 to 7 and 8
    // to 31. The call passes no owner, and the middle piece keeps the one it had.
    g.ShadeSpans(4, 0, 4, 0x0000, 1, nullptr);
    const auto px = Compose(g);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(At(px, g, x, 0), x >= 4 && x < 8 ? 0x7BEF : 0xFFFF) << x;
    EXPECT_EQ(g.ObjectAtPoint(5, 0), &owner);   // shading keeps the owner
    EXPECT_EQ(frametest::SpanCount(g, 0), 3);
    EXPECT_TRUE(LinesContiguous(g));
}

// Random runs at random depths against a plain per-pixel depth buffer.
struct ModelPixel {
    std::uint16_t depth = 0;
    std::uint16_t value = 0;
    CDrawObject* owner = nullptr;
    bool shaded = false;
    std::uint16_t shadeColour = 0;
};

struct RandomFrame : ::testing::TestWithParam<unsigned> {};

TEST_P(RandomFrame, SpansMatchADepthBuffer)
{
    constexpr int kWidth = 48, kHeight = 6, kOperations = 3000;
    std::mt19937 rng(GetParam());
    // All choices come from one generator seeded by the test parameter, so a failing seed repeats
    // the same operations.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    CGraphicsManager g(nullptr, nullptr, kWidth, kHeight);
    std::vector<std::unique_ptr<CDrawObject>> owners;
    for (int i = 0; i < 4; ++i) owners.push_back(std::make_unique<CDrawObject>(1, i));
    const auto source = Ramp(kWidth + 80, 1);
    std::vector<ModelPixel> model(kWidth * kHeight);

    for (int op = 0; op < kOperations; ++op) {
        // The frame and the model are cleared at the same operation, which gives six separate
        // pictures of 500 operations each.
        if (op % 500 == 0) {
            g.BeginFrame(0);
            model.assign(model.size(), ModelPixel{});
        }
        // Lines -1 and 6 lie just outside the frame, and the lengths below include -1 and 0, so
        // calls that should draw nothing are mixed in with the rest.
        const int line = uniform(-1, kHeight);
        const int x = uniform(-20, kWidth + 5);
        const int length = uniform(0, 8) == 0 ? kWidth + 40 : uniform(-1, 20);
        const auto depth = static_cast<std::uint16_t>(uniform(0, 6));   // a few depths: many ties
        CDrawObject* const owner = uniform(0, 4) == 0 ? nullptr : owners[static_cast<std::size_t>(uniform(0, 3))].get();
        const int kind = uniform(0, 9);
        const std::uint16_t colour = static_cast<std::uint16_t>(uniform(0, 0xFFFF));
        // The longest run is 88 pixels. Starting at element 40, it ends with the last of the
        // ramp's 128 elements, so the source is never read past its end.
        const std::uint16_t* const pixels = source.data() + 40;   // x - 20 .. stays inside the ramp
        if (kind < 4) g.InsertSolid(x, line, length, colour, depth, owner);
        else if (kind < 8) g.InsertPixels(x, line, length, pixels, depth, owner);
        else g.ShadeSpans(x, line, length, colour, 1, owner);

        // The model leaves out such lines because the compositor has to ignore them.
        if (line < 0 || line >= kHeight) continue;
        for (int px = std::max(x, 0); px < std::min(x + length, kWidth); ++px) {
            ModelPixel& m = model[static_cast<std::size_t>(line * kWidth + px)];
            // Shading reaches every pixel in its range whatever the depth there, and changes
            // neither depth nor owner.
            if (kind >= 8) {
                m.shaded = true;
                m.shadeColour = colour;
            } else if (depth >= m.depth) {
                // At equal depth the later run wins, hence the comparison with >=. Assigning a
                // whole new pixel also drops any shade lying on the old one.
                m = ModelPixel{depth, kind < 4 ? colour : pixels[px - x], owner, false, 0};
            }
        }
        // Comparing all pixels after every operation would be slow, so it is done every 50. The
        // last check before a reset comes at operation 499, 999 and so on, so no picture is
        // discarded unchecked.
        if (op % 50 == 49 || op == kOperations - 1) {
            ASSERT_TRUE(LinesContiguous(g)) << "after operation " << op;
            const auto composed = Compose(g);
            for (int y = 0; y < kHeight; ++y) {
                for (int px = 0; px < kWidth; ++px) {
                    const ModelPixel& m = model[static_cast<std::size_t>(y * kWidth + px)];
                    const std::uint16_t expected = m.shaded ? AverageColor565(m.value, m.shadeColour) : m.value;
                    ASSERT_EQ(At(composed, g, px, y), expected) << "pixel " << px << "," << y << " after " << op;
                    ASSERT_EQ(g.ObjectAtPoint(px, y), m.owner) << "pixel " << px << "," << y << " after " << op;
                }
            }
        }
    }
}

// The end of the range is exclusive: the seeds are 1 to 12.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomFrame, ::testing::Range(1u, 13u));

TEST(SpanCompositor, DryPoolDropsDrawingAndKeepsLinesWhole)
{
    CGraphicsManager g(nullptr, nullptr, 640, 480);
    // A full-width run drops a line's nodes without returning them to the pool, and splitting the line
    // into single pixels again takes new ones: a few rounds use the whole pool.
    for (int round = 0; round < 10 && g.NodeCount() < CSpanCompositor::kNodeLimit - 1; ++round) {
        // Green in each round is nearer than the blue left from the round before: round 1 draws
        // green at depth 3 over blue at 2, then blue at 4. Without rising depths the old pixels
        // would stay on top and no new nodes would be used.
        const auto depth = static_cast<std::uint16_t>(2 * round + 1);
        for (int y = 0; y < 480; ++y) {
            g.InsertSolid(0, y, 640, kGreen, depth, nullptr);
            // Every second column turns blue, so a finished line consists of 640 spans of one
            // pixel each.
            for (int x = 0; x < 640; x += 2) g.InsertSolid(x, y, 1, kBlue, depth + 1, nullptr);
        }
    }
    // A run in the middle of a span needs two more nodes, so the pool can stop with one node left
    // that such a run can't use.
    EXPECT_GE(g.NodeCount(), CSpanCompositor::kNodeLimit - 1);
    EXPECT_LE(g.NodeCount(), CSpanCompositor::kNodeLimit);
    EXPECT_TRUE(LinesContiguous(g));
    ASSERT_EQ(frametest::SpanCount(g, 479), 1);        // the last round stopped before this line
    g.InsertSolid(0, 0, 640, kRed, 1000, nullptr);     // needs no new node: drawn
    g.InsertSolid(10, 479, 5, kRed, 1000, nullptr);    // needs two: dropped
    EXPECT_TRUE(LinesContiguous(g));
    auto px = Compose(g);
    EXPECT_EQ(At(px, g, 1, 0), kRed);
    EXPECT_EQ(At(px, g, 12, 479), kGreen);
    g.BeginFrame(0);
    // A new frame gives the nodes back and starts each of the 480 lines with one background span.
    // The same narrow run that was dropped before can now be drawn.
    EXPECT_EQ(g.NodeCount(), 480);
    g.InsertSolid(10, 479, 5, kRed, 1, nullptr);
    px = Compose(g);
    EXPECT_EQ(At(px, g, 12, 479), kRed);
}

}  // namespace

namespace {

// A line's spans as plain values, sources given as offsets into the ramp they come from.
struct SpanValue {
    int start, end, kind, colour, depth;
    const CDrawObject* owner;
    long pixels;
    bool operator==(const SpanValue&) const = default;
};

// Walks one line from its head in list order. A span without source pixels gets -1, which no span
// reading from within the ramp can have, so solid and pixel spans stay distinct.
std::vector<SpanValue> Spans(const CSpanCompositor& c, int line, const std::uint16_t* ramp)
{
    std::vector<SpanValue> out;
    for (const SpanNode* n = c.LineHead(line); n; n = n->m_pNext) {
        out.push_back({n->m_wStart, n->m_wEnd, n->m_byKind, n->m_wColor, n->m_wDepth, n->m_pOwner,
                       n->m_pPixels ? static_cast<long>(n->m_pPixels - ramp) : -1});
    }
    return out;
}

}  // namespace

// A row of set bits goes in exactly as its runs would one after the other through InsertSolid: the same
// spans, the same nodes taken, over frames with nearer and farther spans, clipped on every side.
TEST(SpanCompositor, SolidRowEqualsItsRunsOneByOne)
{
    constexpr int kWidth = 200, kHeight = 4;
    std::mt19937 rng(7);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto ramp = Ramp(kWidth + 400);
    CDrawObject owner(1, 1);
    CGraphicsManager byRow(nullptr, nullptr, kWidth, kHeight);
    CGraphicsManager byRun(nullptr, nullptr, kWidth, kHeight);

    for (int round = 0; round < 400; ++round) {
        byRow.BeginFrame(0);
        byRun.BeginFrame(0);
        // The same frame in both: pixel and solid runs at depths around the row's.
        for (int i = uniform(0, 12); i > 0; --i) {
            const int line = uniform(0, kHeight - 1), x = uniform(-10, kWidth), length = uniform(1, 80);
            const auto depth = static_cast<std::uint16_t>(uniform(0, 4));
            // Both managers receive identical calls, so any later difference comes from how the
            // row itself was inserted.
            for (CGraphicsManager* g : {&byRow, &byRun}) {
                if (i % 2) g->InsertPixels(x, line, length, ramp.data() + 200, depth, nullptr);
                else g->InsertSolid(x, line, length, kGreen, depth, nullptr);
            }
        }
        // The limits may lie outside the frame, such as left -5 or right 205, so the row has to
        // respect both the clip rectangle and the edges of the frame.
        const int clip[4] = {uniform(-5, 30), uniform(150, kWidth + 5), uniform(-1, 1), uniform(3, kHeight + 1)};
        for (CGraphicsManager* g : {&byRow, &byRun}) {
            g->m_iClipLeft = clip[0];
            g->m_iClipRight = clip[1];
            g->m_iClipTop = clip[2];
            g->m_iClipBottom = clip[3];
        }
        // Rows of one to five words, dense or sparse, starting left of the frame or inside it.
        const int count = uniform(1, 300);
        // Rounds up to whole words: 64 columns need one word and 65 need two.
        std::vector<std::uint64_t> words(static_cast<std::size_t>((count + 63) / 64));
        const int density = uniform(1, 4);
        for (int c = 0; c < count; ++c) {
            // The leftmost column is the highest bit of its word. Column 65 is therefore bit 62 of
            // word 1. The density makes each bit set with a chance of one to four in five.
            if (uniform(0, 4) < density) words[static_cast<std::size_t>(c / 64)] |= std::uint64_t{1} << (63 - c % 64);
        }
        // With a count of 70, for example, this fills columns 64 to 127 of the last word, and
        // those from 70 on must not appear.
        if (uniform(0, 3) == 0) words.back() |= ~std::uint64_t{0};   // bits past the count are not drawn
        const int x = uniform(-100, kWidth - 20), line = uniform(0, kHeight - 1);
        const auto depth = static_cast<std::uint16_t>(uniform(1, 3));

        byRow.InsertSolidRow(x, line, words.data(), count, kRed, depth, &owner);
        // Finds each unbroken run of set bits and inserts it separately. Bits 1, 1, 0, 1 give a
        // run of two at column 0 and a run of one at column 3. A run that crosses a word boundary
        // stays one run.
        for (int c = 0; c < count;) {
            auto bit = [&](int k) { return (words[static_cast<std::size_t>(k / 64)] >> (63 - k % 64)) & 1; };
            if (!bit(c)) {
                ++c;
                continue;
            }
            int end = c;
            while (end < count && bit(end)) ++end;
            byRun.InsertSolid(x + c, line, end - c, kRed, depth, &owner);
            c = end;
        }
        ASSERT_TRUE(LinesContiguous(byRow)) << "round " << round;
        // Equal node counts mean that the row takes no extra nodes from the pool, which a
        // comparison of the spans in the lists alone could miss, since dropped nodes still count.
        ASSERT_EQ(byRow.NodeCount(), byRun.NodeCount()) << "round " << round;
        for (int y = 0; y < kHeight; ++y) {
            ASSERT_EQ(Spans(byRow, y, ramp.data()), Spans(byRun, y, ramp.data())) << "round " << round << " line " << y;
        }
        // Drawing goes on from the line's cache alike.
        for (CGraphicsManager* g : {&byRow, &byRun}) g->InsertSolid(clip[0] + 40, line, 30, kBlue, 2, nullptr);
        ASSERT_EQ(Spans(byRow, line, ramp.data()), Spans(byRun, line, ramp.data())) << "round " << round;
    }
}
