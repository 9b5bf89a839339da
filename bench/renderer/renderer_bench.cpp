// The renderer on a busy frame: a full-screen background, 40 sprites with key colour, 20 lines of text
// and a translucent overlay, drawn into span lists and composed into a 640 x 480 x 2 surface. Every
// figure is also given as a ratio to a plain memcpy of one such frame, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/render/copy_short.h"
#include "client/render/graphics_manager.h"
#include "client/render/picture_frame.h"
#include "tools/testkit/pattern_glyph_source.h"
#include "tools/mkdata/lib/picture_file.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrameBytes = kWidth * kHeight * 2;
constexpr int kSprites = 40;
constexpr int kSpriteSize = 32;
constexpr int kTextLines = 20;
constexpr int kBackgroundId = 1000;
constexpr int kSpriteId = 1001;
constexpr int kOverlayId = 1002;

// One frame's memcpy in nanoseconds: the median of several batches, measured once per run.
double MemcpyNanoseconds()
{
    static const double ns = [] {
        constexpr int kBatches = 15;
        constexpr int kCopies = 100;
        std::vector<std::uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
        std::vector<double> batches;
        for (int batch = 0; batch < kBatches; ++batch) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kCopies; ++i) {
                std::memcpy(b.data(), a.data(), kFrameBytes);
                benchmark::DoNotOptimize(b.data());
                benchmark::ClobberMemory();
            }
            const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
            batches.push_back(took.count() / kCopies);
        }
        std::nth_element(batches.begin(), batches.begin() + kBatches / 2, batches.end());
        return batches[kBatches / 2];
    }();
    return ns;
}

std::unique_ptr<CPictureFrame> Frame(int id, bool raw, int width, int height, std::vector<std::uint16_t> plane)
{
    auto frame = std::make_unique<CPictureFrame>(id);
    frame->m_bRaw = raw ? 1 : 0;
    frame->m_iWidth = width;
    frame->m_iHeight = height;
    frame->m_iPlaneWords = static_cast<int>(plane.size());
    frame->m_pPlane = std::make_unique<std::uint16_t[]>(plane.size());
    std::copy(plane.begin(), plane.end(), frame->m_pPlane.get());
    return frame;
}

// A round sprite: the corners are key colour, so each row record holds one span.
std::vector<std::uint16_t> SpriteRows()
{
    datagen::Image image = datagen::Image::Filled(kSpriteSize, kSpriteSize, datagen::kKeyColour);
    datagen::FillDisc(image, kSpriteSize / 2, kSpriteSize / 2, kSpriteSize / 2 - 1, 0x8410);
    const datagen::Bytes bytes = datagen::PlaneBytes(image, false);
    std::vector<std::uint16_t> plane(bytes.size() / 2);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return plane;
}

struct Scene {
    Scene() : g(nullptr, nullptr, kWidth, kHeight), surface(kFrameBytes)
    {
        std::vector<std::uint16_t> background(kWidth * kHeight);
        for (int i = 0; i < kWidth * kHeight; ++i) background[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 7);
        g.AddPicture(Frame(kBackgroundId, true, kWidth, kHeight, background));
        g.AddPicture(Frame(kSpriteId, false, kSpriteSize, kSpriteSize, SpriteRows()));
        g.AddPicture(Frame(kOverlayId, true, 200, 150, std::vector<std::uint16_t>(200 * 150, 0x001F)));
        g.SetGlyphSource(&glyphs);
        g.SetBrightness(100);   // direct 5-6-5 output
        for (int i = 0; i < kTextLines; ++i) {
            texts.push_back("[Player" + std::to_string(i) + "] fire at will, wind 12 right, angle 45 power 80");
        }
    }
    void Draw()
    {
        g.BeginFrame(0);
        g.DrawPicture(kBackgroundId, 0, 0, CSpanCompositor::kDepthBackground, 0, nullptr);
        for (int i = 0; i < kSprites; ++i) {
            g.DrawPicture(kSpriteId, (i * 97) % (kWidth - kSpriteSize), (i * 53) % (kHeight - kSpriteSize),
                          CSpanCompositor::kDepthScreen, 0, nullptr);
        }
        for (int i = 0; i < kTextLines; ++i) {
            g.DrawText(20, 10 + 16 * i, texts[static_cast<std::size_t>(i)].c_str(), 0xFFFF, 9999, nullptr);
        }
        g.DrawPictureTranslucent(kOverlayId, 400, 300, 2, 0, nullptr);
    }
    void Compose() { g.ComposeFrame(surface.data(), kWidth * 2); }

    testkit::PatternGlyphSource glyphs;
    CGraphicsManager g;
    std::vector<std::uint8_t> surface;
    std::vector<std::string> texts;
};

// Runs body once per iteration and reports the time per iteration as a ratio to one frame's memcpy.
template <typename Body>
void RunAgainstMemcpy(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double perIteration = took.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["memcpy_ns"] = MemcpyNanoseconds();
    state.counters["ratio_vs_memcpy"] = perIteration / MemcpyNanoseconds();
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<std::uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
    RunAgainstMemcpy(state, [&] {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    });
}

void BM_DrawBusyFrame(benchmark::State& state)
{
    Scene scene;
    RunAgainstMemcpy(state, [&] { scene.Draw(); });
    state.counters["spans"] = scene.g.NodeCount();
}

void BM_ComposeBusyFrame(benchmark::State& state)
{
    Scene scene;
    scene.Draw();
    RunAgainstMemcpy(state, [&] {
        scene.Compose();
        benchmark::DoNotOptimize(scene.surface.data());
    });
}

// The goal: the whole frame within 10 times the memcpy.
void BM_WholeBusyFrame(benchmark::State& state)
{
    Scene scene;
    RunAgainstMemcpy(state, [&] {
        scene.Draw();
        scene.Compose();
        benchmark::DoNotOptimize(scene.surface.data());
    });
}

// A lower bound for any renderer that keeps this frame as span lists: every span of the finished busy
// frame is written once with its final values, in line order, and composed from that order (no list
// walk, clipping, depth rule or pool; shaded and overlay spans composed as their plain kind).
void BM_SpanModelFloor(benchmark::State& state)
{
    Scene scene;
    scene.Draw();
    std::vector<SpanNode> finished;
    std::vector<int> lineEnd;
    for (int line = 0; line < kHeight; ++line) {
        for (const SpanNode* n = scene.g.LineHead(line); n; n = n->m_pNext) finished.push_back(*n);
        lineEnd.push_back(static_cast<int>(finished.size()));
    }
    std::vector<SpanNode> nodes(finished.size());
    RunAgainstMemcpy(state, [&] {
        for (std::size_t i = 0; i < finished.size(); ++i) {
            SpanNode n = finished[i];
            n.m_pNext = i + 1 < finished.size() ? &nodes[i + 1] : nullptr;
            nodes[i] = n;
        }
        int first = 0;
        for (int line = 0; line < kHeight; ++line) {
            std::uint8_t* const out = scene.surface.data() + static_cast<std::size_t>(line) * kWidth * 2;
            for (int i = first; i < lineEnd[static_cast<std::size_t>(line)]; ++i) {
                const SpanNode& n = nodes[static_cast<std::size_t>(i)];
                const int length = n.m_wEnd - n.m_wStart;
                if ((n.m_byKind & kSpanPixels) && length <= 8) {
                    CopyShort(out + 2 * n.m_wStart, reinterpret_cast<const std::uint8_t*>(n.m_pPixels),
                              static_cast<std::size_t>(length) * 2);
                } else if (n.m_byKind & kSpanPixels) {
                    std::memcpy(out + 2 * n.m_wStart, n.m_pPixels, static_cast<std::size_t>(length) * 2);
                } else {
                    for (int x = n.m_wStart; x < n.m_wEnd; ++x) std::memcpy(out + 2 * x, &n.m_wColor, 2);
                }
            }
            first = lineEnd[static_cast<std::size_t>(line)];
        }
        benchmark::DoNotOptimize(scene.surface.data());
    });
    state.counters["spans"] = static_cast<double>(finished.size());
}

// The 20 text lines alone, over the background picture (0) or over the black frame (1).
void BM_TextOnly(benchmark::State& state)
{
    Scene scene;
    const auto solid = state.range(0);
    RunAgainstMemcpy(state, [&] {
        scene.g.BeginFrame(0);
        if (!solid) scene.g.DrawPicture(kBackgroundId, 0, 0, CSpanCompositor::kDepthBackground, 0, nullptr);
        for (int i = 0; i < kTextLines; ++i) {
            scene.g.DrawText(20, 10 + 16 * i, scene.texts[static_cast<std::size_t>(i)].c_str(), 0xFFFF, 9999, nullptr);
        }
    });
    state.counters["spans"] = scene.g.NodeCount();
}
BENCHMARK(BM_Memcpy)->UseRealTime();
BENCHMARK(BM_DrawBusyFrame)->UseRealTime();
BENCHMARK(BM_ComposeBusyFrame)->UseRealTime();
BENCHMARK(BM_WholeBusyFrame)->UseRealTime();
BENCHMARK(BM_SpanModelFloor)->UseRealTime();
BENCHMARK(BM_TextOnly)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
