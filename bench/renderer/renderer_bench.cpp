// The renderer on a busy frame: a full-screen background, 40 sprites with key colour, 20 lines of text
// and a translucent overlay, drawn into span lists and composed into a 640 x 480 x 2 surface. Every
// figure is also given as a ratio to a plain memcpy of one such frame, measured in the same run, and the
// whole frame as a ratio to the same frame drawn by SDL2's software blitter, the way a 640 x 480 game
// without span lists would draw it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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

// One frame's memcpy in nanoseconds: the median of many copies timed one by one, measured once per run.
double MemcpyNanoseconds()
{
    static const double ns = [] {
        constexpr int kCopies = 301;
        std::vector<std::uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
        std::vector<double> copies;
        for (int i = 0; i < kCopies; ++i) {
            const auto start = std::chrono::steady_clock::now();
            std::memcpy(b.data(), a.data(), kFrameBytes);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
            const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
            copies.push_back(took.count());
        }
        std::nth_element(copies.begin(), copies.begin() + kCopies / 2, copies.end());
        return copies[kCopies / 2];
    }();
    return ns;
}

// A frame holding a span plane: row records, as picture files store them.
std::unique_ptr<CPictureFrame> SpanFrame(int id, int width, int height, const std::vector<std::uint16_t>& plane)
{
    auto frame = std::make_unique<CPictureFrame>(id);
    frame->m_bRaw = 0;
    frame->m_iWidth = width;
    frame->m_iHeight = height;
    frame->m_iPlaneWords = static_cast<int>(plane.size());
    frame->m_pPlane = std::make_unique<std::uint16_t[]>(plane.size());
    std::copy(plane.begin(), plane.end(), frame->m_pPlane.get());
    return frame;
}

std::vector<std::uint16_t> BackgroundPixels()
{
    std::vector<std::uint16_t> background(kWidth * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) background[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i * 7);
    return background;
}

// A round sprite: the corners are key colour, so each row record holds one span.
datagen::Image SpriteImage()
{
    datagen::Image image = datagen::Image::Filled(kSpriteSize, kSpriteSize, datagen::kKeyColour);
    datagen::FillDisc(image, kSpriteSize / 2, kSpriteSize / 2, kSpriteSize / 2 - 1, 0x8410);
    return image;
}

constexpr int kOverlayX = 400;
constexpr int kOverlayY = 300;
constexpr int kOverlayWidth = 200;
constexpr int kOverlayHeight = 150;
constexpr std::uint16_t kOverlayColour = 0x001F;
constexpr std::uint16_t kTextColour = 0xFFFF;
constexpr int kTextAdvance = 6;   // DrawText's advance for single bytes

int SpriteX(int i) { return (i * 97) % (kWidth - kSpriteSize); }
int SpriteY(int i) { return (i * 53) % (kHeight - kSpriteSize); }
int TextX() { return 20; }
int TextY(int i) { return 10 + 16 * i; }

std::vector<std::uint16_t> SpriteRows()
{
    const datagen::Bytes bytes = datagen::PlaneBytes(SpriteImage(), false);
    std::vector<std::uint16_t> plane(bytes.size() / 2);
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return plane;
}

struct Scene {
    Scene() : g(nullptr, nullptr, kWidth, kHeight), surface(kFrameBytes)
    {
        g.AddPicture(CPictureFrame::MakeRaw(kBackgroundId, kWidth, kHeight, BackgroundPixels()));
        g.AddPicture(SpanFrame(kSpriteId, kSpriteSize, kSpriteSize, SpriteRows()));
        g.AddPicture(CPictureFrame::MakeRaw(kOverlayId, kOverlayWidth, kOverlayHeight,
                                            std::vector<std::uint16_t>(kOverlayWidth * kOverlayHeight, kOverlayColour)));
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
        for (int i = 0; i < kSprites; ++i) g.DrawPicture(kSpriteId, SpriteX(i), SpriteY(i), CSpanCompositor::kDepthScreen, 0, nullptr);
        for (int i = 0; i < kTextLines; ++i) {
            g.DrawText(TextX(), TextY(i), texts[static_cast<std::size_t>(i)].c_str(), kTextColour, 9999, nullptr);
        }
        // Level 2: the overlay and what lies under it weigh a half each.
        g.DrawPictureTranslucent(kOverlayId, kOverlayX, kOverlayY, 2, 0, nullptr);
    }
    void Compose() { g.ComposeFrame(surface.data(), kWidth * 2); }

    testkit::PatternGlyphSource glyphs;
    CGraphicsManager g;
    std::vector<std::uint8_t> surface;
    std::vector<std::string> texts;
};

// Runs body once per iteration and reports the time per iteration as a ratio to one frame's memcpy;
// returns that time in nanoseconds.
template <typename Body>
double RunAgainstMemcpy(benchmark::State& state, Body body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double perIteration = took.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["memcpy_ns"] = MemcpyNanoseconds();
    state.counters["ratio_vs_memcpy"] = perIteration / MemcpyNanoseconds();
    return perIteration;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A 5-6-5 software surface holding the pixels (width x height, rows top to bottom), or null.
Surface MakeSurface(int width, int height, const std::uint16_t* pixels)
{
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565));
    if (!s) return s;
    for (int y = 0; y < height; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    pixels + static_cast<std::ptrdiff_t>(y) * width, static_cast<std::size_t>(width) * 2);
    }
    return s;
}

// The same busy frame as an SDL2 game draws it with SDL's own software blitter: a 5-6-5 screen surface,
// the background blitted, the sprites as colour-keyed RLE surfaces, the text one blit per glyph from a
// colour-keyed RLE surface per glyph of the same glyph source (blanks are not blitted, as the renderer
// draws nothing for them), and the overlay blended at a half, SDL's surface alpha 128. Nothing of the
// frame is kept but its pixels: no owner for a hit test, no depth.
struct Sdl2Scene {
    explicit Sdl2Scene(const Scene& scene) : texts(scene.texts)
    {
        const std::vector<std::uint16_t> backgroundPixels = BackgroundPixels();
        screen = MakeSurface(kWidth, kHeight, backgroundPixels.data());
        background = MakeSurface(kWidth, kHeight, backgroundPixels.data());
        const datagen::Image spriteImage = SpriteImage();
        sprite = MakeSurface(kSpriteSize, kSpriteSize, spriteImage.pixels.data());
        const std::vector<std::uint16_t> overlayPixels(kOverlayWidth * kOverlayHeight, kOverlayColour);
        overlay = MakeSurface(kOverlayWidth, kOverlayHeight, overlayPixels.data());
        ok = screen && background && sprite && overlay && SetKey(sprite.get()) &&
             SDL_SetSurfaceBlendMode(overlay.get(), SDL_BLENDMODE_BLEND) == 0 &&
             SDL_SetSurfaceAlphaMod(overlay.get(), 128) == 0;
        for (int c = 0; c < static_cast<int>(glyphs.size()); ++c) {
            const char text[2] = {static_cast<char>(c), 0};
            const std::uint8_t* const rows = scene.glyphs.Glyph8x16(text);
            std::vector<std::uint16_t> pixels(8 * 16);
            bool any = false;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool set = (rows[y] >> (7 - x)) & 1;
                    pixels[static_cast<std::size_t>(y * 8 + x)] = set ? kTextColour : datagen::kKeyColour;
                    any |= set;
                }
            }
            if (!any) continue;   // a blank glyph: nothing to blit
            glyphs[static_cast<std::size_t>(c)] = MakeSurface(8, 16, pixels.data());
            ok = ok && glyphs[static_cast<std::size_t>(c)] && SetKey(glyphs[static_cast<std::size_t>(c)].get());
        }
    }
    static bool SetKey(SDL_Surface* s)
    {
        return SDL_SetColorKey(s, SDL_TRUE, datagen::kKeyColour) == 0 && SDL_SetSurfaceRLE(s, 1) == 0;
    }
    // In depth order, farthest first: the text (depth 9999) lies under the sprites (10000).
    void Draw()
    {
        SDL_BlitSurface(background.get(), nullptr, screen.get(), nullptr);
        for (int i = 0; i < kTextLines; ++i) {
            int pen = TextX();
            for (const char c : texts[static_cast<std::size_t>(i)]) {
                const auto byte = static_cast<unsigned char>(c);
                if (c != ' ' && byte < glyphs.size() && glyphs[byte]) {
                    SDL_Rect at{pen, TextY(i), 0, 0};
                    SDL_BlitSurface(glyphs[byte].get(), nullptr, screen.get(), &at);
                }
                pen += kTextAdvance;
            }
        }
        for (int i = 0; i < kSprites; ++i) {
            SDL_Rect at{SpriteX(i), SpriteY(i), 0, 0};
            SDL_BlitSurface(sprite.get(), nullptr, screen.get(), &at);
        }
        SDL_Rect at{kOverlayX, kOverlayY, 0, 0};
        SDL_BlitSurface(overlay.get(), nullptr, screen.get(), &at);
    }
    std::uint16_t Pixel(int x, int y) const
    {
        std::uint16_t v;
        std::memcpy(&v, static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch + 2 * x, 2);
        return v;
    }

    std::vector<std::string> texts;
    Surface screen, background, sprite, overlay;
    std::array<Surface, 0x7F> glyphs;
    bool ok = false;
};

// Both frames show the same picture: equal pixels, but for the overlay, where SDL's half average rounds
// each channel up where the renderer's rounds it down.
bool SameFrame(const Scene& scene, const Sdl2Scene& sdl)
{
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint16_t ours;
            std::memcpy(&ours, scene.surface.data() + 2 * (y * kWidth + x), 2);
            const std::uint16_t theirs = sdl.Pixel(x, y);
            const bool overlay = x >= kOverlayX && x < kOverlayX + kOverlayWidth && y >= kOverlayY &&
                                 y < kOverlayY + kOverlayHeight;
            if (!overlay && ours != theirs) return false;
            auto near = [&](int shift, int mask) {
                return std::abs(((ours >> shift) & mask) - ((theirs >> shift) & mask)) <= 1;
            };
            if (overlay && !(near(11, 31) && near(5, 63) && near(0, 31))) return false;
        }
    }
    return true;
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

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The whole frame, drawn and composed, against a memcpy and against SDL2's frame. SDL2 draws the same
// frame after each of ours, and each frame is timed alone: the medians of both compare frames drawn under
// the same load on the machine, and a frame that lost the processor to another program drops out.
void BM_WholeBusyFrame(benchmark::State& state)
{
    Scene scene;
    Sdl2Scene sdl(scene);
    scene.Draw();
    scene.Compose();
    sdl.Draw();
    if (!sdl.ok || !SameFrame(scene, sdl)) {
        state.SkipWithError("SDL2's frame differs from the renderer's");
        return;
    }
    std::vector<double> ours, theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        scene.Draw();
        scene.Compose();
        benchmark::DoNotOptimize(scene.surface.data());
        benchmark::ClobberMemory();
        const auto middle = Clock::now();
        sdl.Draw();
        benchmark::DoNotOptimize(sdl.screen->pixels);
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        const std::chrono::duration<double, std::nano> ourFrame = middle - start, theirFrame = end - middle;
        ours.push_back(ourFrame.count());
        theirs.push_back(theirFrame.count());
        state.SetIterationTime(ourFrame.count() * 1e-9);
    }
    const double ourMedian = Median(ours), theirMedian = Median(theirs);
    state.counters["memcpy_ns"] = MemcpyNanoseconds();
    state.counters["ratio_vs_memcpy"] = ourMedian / MemcpyNanoseconds();
    state.counters["sdl2_ns"] = theirMedian;
    state.counters["ratio_vs_sdl2"] = theirMedian > 0 ? ourMedian / theirMedian : 0;
}

// SDL2's frame alone.
void BM_Sdl2BusyFrame(benchmark::State& state)
{
    Scene scene;
    Sdl2Scene sdl(scene);
    if (!sdl.ok) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    RunAgainstMemcpy(state, [&] {
        sdl.Draw();
        benchmark::DoNotOptimize(sdl.screen->pixels);
        benchmark::ClobberMemory();
    });
}

// A lower bound for any renderer that keeps this frame as the renderer's span lists: every span of the
// finished busy frame is written once with its final values, in line order, and composed from that order
// (no list walk, clipping, depth rule or pool; shaded, overlay and ink spans composed as their plain kind).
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
BENCHMARK(BM_WholeBusyFrame)->UseManualTime();
BENCHMARK(BM_Sdl2BusyFrame)->UseRealTime();
BENCHMARK(BM_SpanModelFloor)->UseRealTime();
BENCHMARK(BM_TextOnly)->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
