// A nine-shell shot (the second weapon of tank type 7) against eight tanks on a hilly stage, from the
// fire until the last shell gives up the end of the shot: the world's ticks with every shell's walk,
// crater, blast and effects.
//   ns_per_traced_pixel   the whole shot's time over the pixels the shells' walks visited
//   share_of_40ms_step    one tick of the shot against the battle's 40 ms step
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/battle/battle.h"
#include "client/battle/shell.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "client/render/picture_frame.h"
#include "client/server_data/battle_settings.h"
#include "client/server_data/server_data.h"
#include "platform/paths.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1280;
constexpr double kBattleStepSeconds = 0.040;

// The turn logic as far as a shot needs it: the simulation runs, and the end mark passes along the
// shells until none is left to take it.
class ShotTurns : public IBattleTurnController {
public:
    void EndShot(int sub, int hit) override
    {
        if (hit && m_pBattle && !m_pBattle->HandOnShotMark(sub)) ended = true;
    }
    bool SimulationRunning() const override { return true; }

    CBattle* m_pBattle = nullptr;
    bool ended = false;
};

int Surface(int x) { return 560 + static_cast<int>(60 * std::sin(x / 97.0) + 20 * std::sin(x / 13.0)); }

// Game data, server data and a hilly stage, made once.
struct Fixture {
    Fixture()
    {
        char pattern[] = "/tmp/qv_bench_shot_XXXXXX";
        const char* made = mkdtemp(pattern);
        dir = made ? made : ".";
        datagen::WriteGameDataFiles(dir, datagen::DefaultGameDataSet());
        platform::SetDataFolder(dir.string());
        gameData.Load(&codec);
        std::vector<std::uint16_t> front(static_cast<std::size_t>(kWidth) * CTerrain::kRows, CTerrain::kAir);
        const std::vector<std::uint16_t> mask(front.size(), CTerrain::kAir);
        for (int x = 0; x < kWidth; ++x)
            for (int y = Surface(x); y < CTerrain::kRows; ++y)
                front[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                    static_cast<std::uint16_t>(0x2000 + (x * 7 + y * 3) % 997);
        frontFrame = CPictureFrame::MakeRaw(CTerrain::kFrontPicture, kWidth, CTerrain::kRows, front);
        maskFrame = CPictureFrame::MakeRaw(CTerrain::kMaskPicture, kWidth, CTerrain::kRows, mask);
    }
    ~Fixture()
    {
        platform::SetDataFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::filesystem::path dir;
    CLzhCodec codec;
    CGameData gameData;
    CServerData serverData;
    CBattleSettings settings;
    std::unique_ptr<CPictureFrame> frontFrame;
    std::unique_ptr<CPictureFrame> maskFrame;
};

void BM_NineShellShot(benchmark::State& state)
{
    static Fixture fixture;
    double seconds = 0;
    std::uint64_t pixels = 0, ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShotTurns turns;
        CBattlePorts ports;
        ports.pTurns = &turns;
        CBattle battle(ports, fixture.gameData, &fixture.serverData, fixture.settings);
        turns.m_pBattle = &battle;
        battle.m_pTerrain->BuildRows(*fixture.frontFrame, *fixture.maskFrame);
        for (int slot = 0; slot < CBattle::kSlots; ++slot) {
            const int x = 700 + 60 * slot;
            battle.CreatePlayerTank(1 + slot, x, slot, 0, 0, "tank", slot, "", 0, 0, 0, 0);
        }
        battle.m_iWind = 3;
        const int muzzleY = Surface(312) - 20;
        battle.FireWeapon({.iType = 7, .iWeapon = 0, .iX = 312, .iY = muzzleY, .iAngle = 50, .iPower = 36,
                           .bFacingRight = 1});
        state.ResumeTiming();

        const auto start = Clock::now();
        std::uint64_t shotTicks = 0;
        while (!turns.ended && shotTicks < 2000) {
            battle.m_pWorld->TickAll();
            ++shotTicks;
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        pixels += battle.m_nTracedPixels;
        ticks += shotTicks;

        state.PauseTiming();
        if (!turns.ended) state.SkipWithError("the shot never ended");
        battle.m_pWorld->ClearItems();
        state.ResumeTiming();
    }
    if (pixels > 0) state.counters["ns_per_traced_pixel"] = seconds * 1e9 / static_cast<double>(pixels);
    if (ticks > 0) state.counters["share_of_40ms_step"] = seconds / static_cast<double>(ticks) / kBattleStepSeconds;
    state.counters["ticks_per_shot"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    state.counters["pixels_per_shot"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_NineShellShot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
