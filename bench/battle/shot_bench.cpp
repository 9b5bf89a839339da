// A nine-shell shot (the second weapon of tank type 7) against eight tanks on a hilly stage, from the
// fire until the last shell gives up the end of the shot: the world's ticks with every shell's walk,
// crater, blast and effects.
//   ns_per_traced_pixel   the whole shot's time over the pixels the shells' walks visited
//   share_of_40ms_step    one tick of the shot against the battle's 40 ms step
#include <benchmark/benchmark.h>

#include "bench/battle/battle_fixture.h"
#include "client/battle/shell.h"

namespace {

using namespace battlebench;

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

void BM_NineShellShot(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    double seconds = 0;
    std::uint64_t pixels = 0, ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShotTurns turns;
        CBattlePorts ports;
        ports.pTurns = &turns;
        CBattle battle(ports, fixture.gameData, &fixture.serverData, fixture.settings);
        turns.m_pBattle = &battle;
        fixture.Stage(battle);
        fixture.EightTanks(battle);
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
