// CPU time of a whole headless two-client game per game turn: the test peer and both clients (their
// user and system time, as collected when they end), from the login road to the way back to the room,
// divided by the turns the peer counted. The demo data folder is written before the clock starts.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "tools/playtest/playtest_run.h"

namespace {

void BM_WholeGamePerTurn(benchmark::State& state, const char* program)
{
    double cpu = 0.0;
    int turns = 0;
    for (auto _ : state) {
        PlaytestOptions options;
        options.plan.clients = 2;
        options.plan.program = program;
        options.plan.seed = 5;
        options.plan.maxTurns = 8;
        options.binDir = QV_BIN_DIR;
        std::FILE* out = std::fopen("/dev/null", "w");
        if (!out) {
            state.SkipWithError("no /dev/null");
            return;
        }
        PlaytestResult result;
        const int code = RunPlaytest(options, out, &result);
        std::fclose(out);
        if (code != 0 || result.turns == 0) {
            state.SkipWithError("the game did not end (run playtest to see why)");
            return;
        }
        cpu += result.gameCpuSeconds;
        turns += result.turns;
    }
    state.counters["turns"] = turns;
    state.counters["cpu_ms_per_turn"] = turns > 0 ? cpu * 1000.0 / turns : 0.0;
}

BENCHMARK_CAPTURE(BM_WholeGamePerTurn, quorvane2, "quorvane2")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WholeGamePerTurn, halcyra, "halcyra")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
