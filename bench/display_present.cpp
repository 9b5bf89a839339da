// Presenting one 640 x 480 frame through each display back end (lock, touch, unlock, present), as a
// ratio to a plain memcpy of the frame measured in the same run. The SDL back end uses the X server when
// there is one, else SDL's dummy video driver (software renderer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backends/headless_display.h"
#include "platform/backends/sdl_window.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// At 640 x 480 with two bytes per pixel this is 614400 bytes; the cast comes first so that the
// product is computed in std::size_t.
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 2;

// Nanoseconds of one memcpy of a 16-bit frame.
double MemcpyNanoseconds()
{
    // The static initialiser runs on the first call only, so every benchmark in the run divides by
    // the same mean, and the harness calling a benchmark again with more iterations does not
    // repeat the 2000 copies.
    static const double reference = [] {
        std::vector<std::uint8_t> from(kFrameBytes, 1), to(kFrameBytes, 0);
        constexpr int kCopies = 2000;
        const auto start = Clock::now();
        for (int i = 0; i < kCopies; ++i) {
            // Dirties one source byte so that no two successive copies are of the same data; i
            // stays below 2000, so the modulo never wraps.
            from[static_cast<std::size_t>(i) % kFrameBytes] = static_cast<std::uint8_t>(i);
            std::memcpy(to.data(), from.data(), kFrameBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCopies;
    }();
    return reference;
}

void PresentFrames(benchmark::State& state, DisplayBackend& display)
{
    if (!display.CreateSurfaces(kFrameWidth, kFrameHeight, true)) {
        state.SkipWithError("no surfaces");
        return;
    }
    // Taken before the clock starts: on the first call the copies would otherwise be counted as
    // display time.
    const double reference = MemcpyNanoseconds();
    std::uint8_t n = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        SurfaceLock lock;
        if (display.Lock(lock) != SurfaceResult::Ok) {
            state.SkipWithError("lock failed");
            return;
        }
        // Writes a single byte, so the ratio reflects the back end's own cost rather than drawing;
        // the value changes each frame and wraps from 255 to 0.
        lock.pixels[0] = ++n;
        display.Unlock();
        if (display.Present() != SurfaceResult::Ok) {
            state.SkipWithError("present failed");
            return;
        }
    }
    // Mean over the whole loop, lock and unlock included. A failed lock or present returns
    // earlier, so a skipped run reports no ratio.
    const double perFrame =
        std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(state.iterations());
    state.counters["ratio_vs_memcpy"] = perFrame / reference;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFrameBytes));
}

void BM_MemcpyFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> from(kFrameBytes, 1), to(kFrameBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    // One by definition: this benchmark is the unit the others are expressed in, so nothing is
    // measured for the counter.
    state.counters["ratio_vs_memcpy"] = 1.0;
}
BENCHMARK(BM_MemcpyFrame);

void BM_PresentHeadless(benchmark::State& state)
{
    HeadlessDisplayOptions options;
    // Takes the values registered below, 0 and 32, to compare rows without and with extra pitch.
    options.pitchPadding = static_cast<int>(state.range(0));
    HeadlessDisplay display(options);
    PresentFrames(state, display);
}
BENCHMARK(BM_PresentHeadless)->Arg(0)->Arg(32);

void BM_PresentSdl(benchmark::State& state)
{
    // The last argument 0 keeps an SDL_VIDEODRIVER already set in the environment; it must be set
    // before the window is opened.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    WindowOptions options;
    options.fullScreen = false;
    options.title = "bench";
    std::string error;
    auto window = SdlWindow::Open(options, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    PresentFrames(state, *window->Display());
}
BENCHMARK(BM_PresentSdl);

}  // namespace

BENCHMARK_MAIN();
