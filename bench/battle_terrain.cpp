// Craters on the battle's terrain: the carving and the encoding of the rows a crater touched, for crater
// sizes 10, 40 and 120 on stages 1280 and 2560 wide, against encoding every row of the same stage once
// (what a terrain that re-encoded the whole stage after each crater would pay), measured in the same run.
//   ratio_to_full_encode   one crater's time / the whole stage's encoding: below 1 is cheaper
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "client/battle/terrain.h"
#include "client/data/lzh_codec.h"
#include "client/render/picture_frame.h"
#include "platform/random.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kAir = CTerrain::kAir;

// Hills with a textured ground, and a mask that keeps a band of rock near the bottom.
struct Stage {
    std::unique_ptr<CPictureFrame> front;
    std::unique_ptr<CPictureFrame> mask;
    std::vector<int> surface;
};

const Stage& StageOf(int width)
{
    static Stage stages[2];
    Stage& stage = stages[width > 1280 ? 1 : 0];
    if (stage.front) return stage;
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::uint16_t> front(w * CTerrain::kRows, kAir);
    std::vector<std::uint16_t> mask(w * CTerrain::kRows, kAir);
    stage.surface.resize(w);
    for (int x = 0; x < width; ++x) {
        const int s = 500 + static_cast<int>(120 * std::sin(x / 97.0) + 40 * std::sin(x / 13.0));
        stage.surface[static_cast<std::size_t>(x)] = s;
        for (int y = s; y < CTerrain::kRows; ++y) {
            front[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(0x2000 + (x * 7 + y * 3) % 997);
            if (y >= 920) mask[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = 1;
        }
    }
    stage.front = CPictureFrame::MakeRaw(CTerrain::kFrontPicture, width, CTerrain::kRows, front);
    stage.mask = CPictureFrame::MakeRaw(CTerrain::kMaskPicture, width, CTerrain::kRows, mask);
    return stage;
}

// Seconds to encode every row of the stage once, the fastest of several runs.
double FullEncodeSeconds(const Stage& stage)
{
    const int width = stage.front->m_iWidth;
    std::vector<std::uint16_t> out(CLzhCodec::MaxSpanRowWords(width));
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
        const auto start = Clock::now();
        for (int r = 0; r < CTerrain::kRows; ++r) {
            const std::uint16_t* row = stage.front->m_pPlane.get() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
            benchmark::DoNotOptimize(CLzhCodec::EncodeTransparentSpanRow(out.data(), out.size(), row, width));
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void BM_Crater(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int size = static_cast<int>(state.range(1));
    const Stage& stage = StageOf(width);
    platform::RandomGenerator random;
    CTerrain terrain(random);
    terrain.BuildRows(*stage.front, *stage.mask);
    const double full = FullEncodeSeconds(stage);

    // Craters walk across the stage just under the surface; the ground is rebuilt when they wrap.
    constexpr int kStride = 97;
    int x = size;
    double carving = 0;
    std::int64_t craters = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        terrain.CarveCrater(x, stage.surface[static_cast<std::size_t>(x)] + size / 2, size);
        carving += std::chrono::duration<double>(Clock::now() - start).count();
        ++craters;
        x += kStride;
        if (x >= width - size) {
            state.PauseTiming();
            terrain.BuildRows(*stage.front, *stage.mask);
            x = size + (x % kStride);
            state.ResumeTiming();
        }
    }
    if (craters > 0) state.counters["ratio_to_full_encode"] = carving / static_cast<double>(craters) / full;
    state.counters["full_encode_us"] = full * 1e6;
}

BENCHMARK(BM_Crater)->ArgsProduct({{1280, 2560}, {10, 40, 120}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
