// Resident size of a started client at the logo screen: the application object with everything it
// owns, the receive ring and the input-method library, built on the start-up data folder and run for
// a few steps headless. The figure is printed against the goal of 64 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "client/app/game_app.h"
#include "client/app/main_window.h"
#include "client/net/recv_ring.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "client/base/game_settings.h"
#include "platform/window.h"
#include "tools/mkdata/lib/startup_data.h"

namespace {

constexpr double kGoalMegabytes = 64.0;

// VmRSS of this process in megabytes (0 when unknown).
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

void BM_ResidentAtLogo(benchmark::State& state)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qvbench-" + std::to_string(std::random_device{}()));
    std::string error;
    datagen::StartupDataOptions options;
    if (!datagen::WriteStartupData(dir, options, &error)) {
        state.SkipWithError(("no start-up folder: " + error).c_str());
        return;
    }
    platform::SetDataFolder(dir.string());
    platform::UseVirtualClock(0);
    const std::unique_ptr<platform::Window> window = OpenHeadlessMainWindow();
    const auto ring = std::make_unique<CRecvRing>();
    g_pRecvRing = ring.get();
    g_pApp = new CGameApp(*window);
    g_pApp->SwitchMode(kModeLogo);

    for (auto _ : state) {
        platform::AdvanceVirtualClock(CGameApp::kStepMs);
        g_pApp->Tick();
    }
    const double resident = ResidentMegabytes();
    state.counters["resident_mb"] = resident;
    state.counters["ratio_vs_goal_64mb"] = resident / kGoalMegabytes;

    delete g_pApp;
    g_pApp = nullptr;
    g_pRecvRing = nullptr;
    platform::UseRealClock();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ResidentAtLogo)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
