// Text rows as ink spans: whatever is drawn before and after them, over and under them, the frame shows
// the pixels and owners a plain per-pixel depth buffer gives, and a dry pool leaves the lines whole.
#include <gtest/gtest.h>

#include <algorithm>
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

// One pixel of the model frame, and what it composes to.
struct ModelPixel {
    std::uint16_t depth = 0;
    std::uint16_t value = 0;   // the source pixel or colour
    CDrawObject* owner = nullptr;
    bool shaded = false;
    std::uint16_t shadeColour = 0;
    bool overlaid = false;
    std::uint16_t over = 0;
    int level = 0;   // set by shading and overlays alike, as the spans hold one level

    std::uint16_t Shown() const
    {
        std::uint16_t v = shaded ? AverageColor565(value, shadeColour) : value;
        if (overlaid) {
            const std::uint16_t half = AverageColor565(v, over);
            v = level == 0 ? AverageColor565(v, half) : level == 1 ? half : AverageColor565(over, half);
        }
        return v;
    }
};

// Ink spans keep their shape: at most 64 columns, no ink past the end, the ink never farther than
// the span beneath it.
::testing::AssertionResult InkSpansWellFormed(const CSpanCompositor& c)
{
    for (int line = 0; line < c.Height(); ++line) {
        for (const SpanNode* n = c.LineHead(line); n; n = n->m_pNext) {
            if (!(n->m_byKind & kSpanInk)) continue;
            const int length = n->m_wEnd - n->m_wStart;
            const bool pastEnd = length < 64 && (n->m_qwInk << length) != 0;
            if (length > 64 || pastEnd || n->m_qwInk == 0 || n->m_wInkDepth < n->m_wDepth) {
                return ::testing::AssertionFailure() << "line " << line << ": ink span " << n->m_wStart << ".."
                                                     << n->m_wEnd << " malformed";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A row of count columns in 64-bit words, bit 63 of the first word being column 0: sparse or dense
// dots, glyph-like pairs every six columns, or long runs; now and then bits set past the count.
std::vector<std::uint64_t> RandomRow(std::mt19937& rng, int count)
{
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::uint64_t> words(static_cast<std::size_t>((count + 63) / 64));
    auto set = [&](int c) { words[static_cast<std::size_t>(c / 64)] |= std::uint64_t{1} << (63 - c % 64); };
    switch (uniform(0, 3)) {
    case 0: {
        const int density = uniform(1, 9);
        for (int c = 0; c < count; ++c) {
            if (uniform(0, 9) < density) set(c);
        }
        break;
    }
    case 1:
        for (int c = 0; c < count; ++c) {
            if (c % 6 == 1 || c % 6 == uniform(4, 6)) set(c);
        }
        break;
    default:
        for (int c = uniform(0, 10); c < count;) {
            const int run = uniform(1, 100);
            for (int k = c; k < std::min(c + run, count); ++k) set(k);
            c += run + uniform(1, 12);
        }
        break;
    }
    if (uniform(0, 5) == 0) words.back() |= ~std::uint64_t{0};   // bits past the count are not drawn
    return words;
}

struct RandomInkFrame : ::testing::TestWithParam<unsigned> {};

TEST_P(RandomInkFrame, InkRowsMatchADepthBuffer)
{
    constexpr int kWidth = 170, kHeight = 5, kOperations = 4000;
    std::mt19937 rng(GetParam());
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    CGraphicsManager g(nullptr, nullptr, kWidth, kHeight);
    std::vector<std::unique_ptr<CDrawObject>> owners;
    for (int i = 0; i < 4; ++i) owners.push_back(std::make_unique<CDrawObject>(1, i));
    std::vector<std::uint16_t> source(2 * kWidth + 400);
    std::iota(source.begin(), source.end(), std::uint16_t{1});
    std::vector<std::uint16_t> overlay(source.size());
    for (std::size_t i = 0; i < overlay.size(); ++i) overlay[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    std::vector<ModelPixel> model(kWidth * kHeight);
    int clipLeft = 0, clipRight = kWidth, clipTop = 0, clipBottom = kHeight;

    for (int op = 0; op < kOperations; ++op) {
        if (op % 400 == 0) {
            g.BeginFrame(0);
            model.assign(model.size(), ModelPixel{});
        }
        if (uniform(0, 30) == 0) {   // a clip rectangle now and then, at times reaching outside the frame
            const bool whole = uniform(0, 1) == 0;
            clipLeft = whole ? 0 : uniform(-10, 80);
            clipRight = whole ? kWidth : uniform(60, kWidth + 10);
            clipTop = whole ? 0 : uniform(-1, 2);
            clipBottom = whole ? kHeight : uniform(2, kHeight + 1);
            g.m_iClipLeft = clipLeft;
            g.m_iClipRight = clipRight;
            g.m_iClipTop = clipTop;
            g.m_iClipBottom = clipBottom;
        }
        const int line = uniform(-1, kHeight);
        const int kind = uniform(0, 11);
        const auto depth = static_cast<std::uint16_t>(uniform(0, 6));   // a few depths: many ties
        CDrawObject* const owner = uniform(0, 4) == 0 ? nullptr : owners[static_cast<std::size_t>(uniform(0, 3))].get();
        const auto colour = static_cast<std::uint16_t>(uniform(0, 0xFFFF));
        const std::uint16_t* const pixels = source.data() + 200;
        const std::uint16_t* const over = overlay.data() + 200;
        const int level = uniform(0, 2);

        // The columns of the frame an operation reaches, and what it does to each.
        auto inside = [&](int px) {
            return line >= std::max(clipTop, 0) && line < std::min(clipBottom, kHeight) && px >= std::max(clipLeft, 0) &&
                   px < std::min(clipRight, kWidth);
        };
        auto pixel = [&](int px) -> ModelPixel& { return model[static_cast<std::size_t>(line * kWidth + px)]; };
        if (kind < 6) {
            // A text row, the most common drawing here.
            const int count = uniform(1, 300);
            const int x = uniform(-120, kWidth - 10);
            const auto words = RandomRow(rng, count);
            g.InsertInkRow(x, line, words.data(), count, colour, depth, owner);
            for (int c = 0; c < count; ++c) {
                const bool bit = (words[static_cast<std::size_t>(c / 64)] >> (63 - c % 64)) & 1;
                if (bit && inside(x + c) && depth >= pixel(x + c).depth) pixel(x + c) = ModelPixel{depth, colour, owner};
            }
        } else {
            const int x = uniform(-20, kWidth + 5);
            const int length = uniform(0, 8) == 0 ? kWidth + 40 : uniform(-1, 40);
            for (int px = x; px < x + length; ++px) {
                if (!inside(px)) continue;
                ModelPixel& m = pixel(px);
                switch (kind) {
                case 6:
                case 7:
                    if (depth >= m.depth) m = ModelPixel{depth, kind == 6 ? colour : pixels[px - x], owner};
                    break;
                case 8:
                    if (depth >= m.depth) {
                        m = ModelPixel{depth, pixels[px - x], owner};
                        m.shaded = true;   // blended: averaged with the colour
                        m.shadeColour = colour;
                    }
                    break;
                case 9:
                case 10:
                    m.shaded = true;
                    m.shadeColour = colour;
                    m.level = level;
                    break;
                default:
                    m.overlaid = true;
                    m.over = over[px - x];
                    m.level = level;
                    break;
                }
            }
            switch (kind) {
            case 6: g.InsertSolid(x, line, length, colour, depth, owner); break;
            case 7: g.InsertPixels(x, line, length, pixels, depth, owner); break;
            case 8: g.InsertPixelsBlended(x, line, length, pixels, colour, depth, owner); break;
            case 9:
            case 10: g.ShadeSpans(x, line, length, colour, level, owner); break;
            default: g.OverlaySpans(x, line, length, over, level, owner); break;
            }
        }

        if (op % 40 == 39 || op == kOperations - 1) {
            ASSERT_TRUE(LinesContiguous(g)) << "after operation " << op;
            ASSERT_TRUE(InkSpansWellFormed(g)) << "after operation " << op;
            const auto composed = Compose(g);
            for (int y = 0; y < kHeight; ++y) {
                for (int px = 0; px < kWidth; ++px) {
                    const ModelPixel& m = model[static_cast<std::size_t>(y * kWidth + px)];
                    ASSERT_EQ(At(composed, g, px, y), m.Shown()) << "pixel " << px << "," << y << " after " << op;
                    ASSERT_EQ(g.ObjectAtPoint(px, y), m.owner) << "pixel " << px << "," << y << " after " << op;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInkFrame, ::testing::Range(1u, 17u));

// One row of the text shape: a dot pair every six columns, as the glyphs of a line of text leave it.
std::vector<std::uint64_t> DotRow(int count)
{
    std::vector<std::uint64_t> words(static_cast<std::size_t>((count + 63) / 64));
    for (int c = 0; c < count; ++c) {
        if (c % 6 == 1 || c % 6 == 0) words[static_cast<std::size_t>(c / 64)] |= std::uint64_t{1} << (63 - c % 64);
    }
    return words;
}

// A text row over one plain span takes a node per 64 columns; a run filling its columns stays solid.
TEST(InkRow, NodesPerSixtyFourColumns)
{
    CGraphicsManager g(nullptr, nullptr, 640, 4);
    const auto dots = DotRow(330);
    g.InsertInkRow(20, 1, dots.data(), 330, 0xFFFF, 5, nullptr);
    // From column 20: windows of 64 columns (the last one ends after its last dot), then the rest.
    std::vector<std::pair<int, int>> spans;
    for (const SpanNode* n = g.LineHead(1); n; n = n->m_pNext) spans.push_back({n->m_wStart, n->m_wEnd});
    EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{
                         {0, 20}, {20, 84}, {84, 148}, {148, 212}, {212, 276}, {276, 340}, {340, 346}, {346, 640}}));
    const std::uint64_t full = ~std::uint64_t{0};
    g.InsertInkRow(0, 2, &full, 64, 0x1234, 5, nullptr);
    EXPECT_EQ(frametest::SpanCount(g, 2), 2);
    EXPECT_EQ(g.LineHead(2)->m_byKind, kSpanSolid);
}

TEST(InkRow, DryPoolDropsWindowsAndKeepsLinesWhole)
{
    constexpr std::uint16_t kGreen = 0x07E0, kBlue = 0x001F, kInk = 0xFFFF;
    CGraphicsManager g(nullptr, nullptr, 640, 480);
    CDrawObject text(1, 1);
    const auto dots = DotRow(128);
    // Line 0 holds ink spans before the pool runs dry.
    g.InsertInkRow(100, 0, dots.data(), 128, kInk, 5, &text);
    const auto before = Compose(g);
    // Lines 1 on split into single pixels, again and again, until the pool is spent.
    for (int round = 0; round < 10 && g.NodeCount() < CSpanCompositor::kNodeLimit; ++round) {
        const auto depth = static_cast<std::uint16_t>(2 * round + 1);
        for (int y = 1; y < 480; ++y) {
            g.InsertSolid(0, y, 640, kGreen, depth, nullptr);
            for (int x = 0; x < 640; x += 2) g.InsertSolid(x, y, 1, kBlue, depth + 1, nullptr);
        }
    }
    // The rest, one node at a time: a run at a line's last column takes one node or none.
    for (int y = 479; g.NodeCount() < CSpanCompositor::kNodeLimit; --y) g.InsertSolid(639, y, 1, kBlue, 100, nullptr);
    ASSERT_EQ(g.NodeCount(), CSpanCompositor::kNodeLimit);
    ASSERT_TRUE(LinesContiguous(g));

    // Windows inside a span need nodes: dropped.
    g.InsertInkRow(300, 0, dots.data(), 128, kBlue, 9, &text);
    // A run under the ink and over the span beneath it needs the ink spans split: dropped as well.
    g.InsertSolid(100, 0, 128, kGreen, 3, nullptr);
    // A row whose one run fills a whole span needs no node: drawn.
    const std::uint64_t full[2] = {~std::uint64_t{0}, ~std::uint64_t{0}};
    g.InsertInkRow(0, 0, full, 100, kInk, 9, &text);
    EXPECT_TRUE(LinesContiguous(g));
    EXPECT_TRUE(InkSpansWellFormed(g));
    EXPECT_EQ(g.NodeCount(), CSpanCompositor::kNodeLimit);
    const auto after = Compose(g);
    for (int x = 0; x < 640; ++x) {
        const bool inked = x < 100 || At(before, g, x, 0) == kInk;
        EXPECT_EQ(At(after, g, x, 0), inked ? kInk : 0) << x;
        EXPECT_EQ(g.ObjectAtPoint(x, 0), inked ? &text : nullptr) << x;
    }
    // A run over whole spans needs no node either: the ink spans go with the spans they cover.
    g.InsertSolid(0, 0, 640, kGreen, 9, nullptr);
    EXPECT_EQ(frametest::SpanCount(g, 0), 1);
    EXPECT_EQ(g.ObjectAtPoint(101, 0), nullptr);
}

// Ink, shaded and overlay spans reaching the right edge compose alike in every output format: the 5-6-5
// value of each pixel through the format's table, and nothing written past a line's width.
TEST(InkRow, EdgeSpansInEveryOutputFormat)
{
    constexpr int kWidth = 70, kHeight = 6, kPad = 5;
    std::vector<std::uint16_t> ramp(kWidth), over(kWidth, 0x1234);
    std::iota(ramp.begin(), ramp.end(), std::uint16_t{0x4321});
    const auto dots = DotRow(kWidth);
    auto draw = [&](CGraphicsManager& g) {
        for (int y = 0; y < kHeight; ++y) g.InsertPixels(0, y, kWidth, ramp.data(), 1, nullptr);
        g.InsertInkRow(kWidth - 63, 0, dots.data(), 63, 0xFFFF, 2, nullptr);   // the window ends at the edge
        g.InsertInkRow(kWidth - 70, 1, dots.data(), 66, 0xF800, 2, nullptr);   // the last window ends 4 short
        g.InsertInkRow(kWidth - 12, 2, dots.data(), 12, 0x07E0, 2, nullptr);
        g.InsertInkRow(0, 3, dots.data(), 69, 0x001F, 2, nullptr);
        g.OverlaySpans(kWidth - 13, 3, 13, over.data(), 1, nullptr);
        g.InsertInkRow(3, 4, dots.data(), 60, 0xFFFF, 2, nullptr);
        g.ShadeSpans(kWidth - 11, 4, 11, 0x0000, 1, nullptr);
        g.InsertInkRow(kWidth - 9, 5, dots.data(), 9, 0xFFFF, 0, nullptr);      // ink under nothing: at depth 0
    };
    CGraphicsManager reference(nullptr, nullptr, kWidth, kHeight);
    draw(reference);
    const auto values = Compose(reference);

    struct Format {
        const char* name;
        SurfaceFormat format;
        int brightness;
    };
    for (const Format& f : {Format{"565 direct", {true, 2}, 100}, Format{"565 at 50%", {true, 2}, 50},
                            Format{"24-bit", {true, 3}, 100}, Format{"32-bit", {true, 4}, 100},
                            Format{"555", {false, 2}, 100}}) {
        SCOPED_TRACE(f.name);
        CGraphicsManager g(nullptr, nullptr, kWidth, kHeight, f.format);
        g.SetBrightness(f.brightness);
        draw(g);
        const CColourTables& t = g.Tables();
        const int bpp = t.BytesPerPixel();
        const int pitch = kWidth * bpp + kPad;
        std::vector<std::uint8_t> surface(static_cast<std::size_t>(pitch * kHeight), 0xAA);
        g.ComposeFrame(surface.data(), pitch);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint16_t v = At(values, reference, x, y);
                std::uint32_t want = v;
                switch (g.OutputState()) {
                case kOutput565Direct: break;
                case kOutput565Table: want = t.m_awBright565[v]; break;
                case kOutput24: want = t.m_adwBright24[v]; break;
                case kOutput32: want = t.m_adwBright32[v]; break;
                default: want = t.m_awBright555[v]; break;
                }
                std::uint32_t got = 0;
                for (int b = 0; b < bpp; ++b) got |= static_cast<std::uint32_t>(surface[static_cast<std::size_t>(y * pitch + x * bpp + b)]) << (8 * b);
                ASSERT_EQ(got, want) << x << "," << y;
            }
            for (int b = kWidth * bpp; b < pitch; ++b) {
                ASSERT_EQ(surface[static_cast<std::size_t>(y * pitch + b)], 0xAA) << "padding of line " << y;
            }
        }
    }
}

}  // namespace
