// One battle tick in a busy moment: eight tanks, the 160 leaves of the battle's start, rain with about
// 375 drops, flames, and the nine shells of a shot in flight, with the battle's own turn logic.
//   share_of_40ms_step    one battle tick against the battle's 40 ms step (goal: under 0.005)
#include <benchmark/benchmark.h>

#include "bench/battle/battle_fixture.h"
#include "client/battle/effects.h"
#include "client/battle/shell.h"
#include "client/battle/world_types.h"

namespace {

using namespace battlebench;

constexpr int kRainWarmUp = 100;   // ticks of rain before the drops level off near 375
constexpr int kMeasuredTicks = 10;

void BM_BusyBattleTick(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    double seconds = 0;
    std::uint64_t ticks = 0;
    std::size_t drops = 0, leaves = 0, shells = 0, flames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CBattle battle(CBattlePorts{}, fixture.gameData, &fixture.serverData, fixture.settings);
        fixture.Stage(battle);
        fixture.EightTanks(battle);
        battle.StartRain(5);
        fixture.serverData.m_iLeafFrames = 0;   // no leaves fall while the rain sets in
        for (int i = 0; i < kRainWarmUp; ++i) battle.Tick();
        fixture.serverData.m_iLeafFrames = 4;
        battle.SpawnStartLeaves();
        // Nine shells high over the stage, flames from an earlier blast.
        battle.FireWeapon({.iType = 7, .iWeapon = 0, .iX = 300, .iY = Surface(300) - 20, .iAngle = 80, .iPower = 70,
                           .bFacingRight = 1});
        battle.SpawnFlames(900, Surface(900), 20, 30);
        battle.m_bSimulating = 1;
        drops += Count(battle, worldtype::kRain);
        leaves += Count(battle, worldtype::kLeaf);
        shells += Count(battle, worldtype::kShell);
        flames += Count(battle, worldtype::kFlame);
        state.ResumeTiming();

        const auto start = Clock::now();
        for (int i = 0; i < kMeasuredTicks; ++i) battle.Tick();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ticks += kMeasuredTicks;

        state.PauseTiming();
        if (Count(battle, worldtype::kShell) != 9) state.SkipWithError("the shells did not stay in flight");
        battle.m_pWorld->ClearItems();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    if (ticks > 0) state.counters["share_of_40ms_step"] = seconds / static_cast<double>(ticks) / kBattleStepSeconds;
    state.counters["rain_drops"] = static_cast<double>(drops) / n;
    state.counters["leaves"] = static_cast<double>(leaves) / n;
    state.counters["shells"] = static_cast<double>(shells) / n;
    state.counters["flames"] = static_cast<double>(flames) / n;
}

BENCHMARK(BM_BusyBattleTick)->Unit(benchmark::kMicrosecond);

}  // namespace
