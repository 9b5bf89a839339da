// The busiest frame of the play screen: one main-loop step of a headless application at the fast battle
// speed (the play screen's update with the battle tick, its draw with the panel, the chat ring and the
// mini-map, the widgets, and the composition of the frame with the own tank's flipped wave), in a battle
// of eight tanks loaded through the loading screen from the generator's demo data, with the nine shells
// of a shot in the air, rain, leaves, flames and explosions.
//   share_of_40ms_step    one step against the battle's 40 ms step (goal: under 0.02)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/battle/battle_fixture.h"
#include "client/app/game_app.h"
#include "client/app/main_window.h"
#include "client/app/screen_table.h"
#include "client/battle/tank.h"
#include "client/battle/world_types.h"
#include "client/net/message_ids.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "tools/mkdata/lib/battle_pictures.h"
#include "tools/mkdata/lib/stage_files.h"

namespace {

using namespace battlebench;

constexpr int kStage = 0;                  // a generated stage
constexpr int kRainWarmUp = 100;           // steps of rain before the drops level off
constexpr int kMeasuredSteps = 10;         // the shells stay in the air this long
constexpr int kChatLines = 12;

// A headless application with the real screens on a virtual clock, in the battle fixture's data folder
// with the battle's placeholder art and demo stages added, in a battle of eight (own slot 0, master).
class PlayApp {
public:
    PlayApp()
    {
        Fixture& fixture = TheFixture();
        std::string error;
        if (!datagen::WriteBattlePictures(fixture.dir, &error) || !datagen::WriteStageFiles(fixture.dir, kStage, &error)) {
            m_sError = error;
            return;
        }
        SelectProfile(kQuorvane2Profile);
        platform::UseVirtualClock(100000);
        m_pWindow = OpenHeadlessMainWindow();
        g_pApp = new CGameApp(*m_pWindow);
        for (int id = 0; id < kModeCount; ++id) g_pApp->m_apModes[static_cast<std::size_t>(id)] = CreateScreen(id);
        SeatEight();
        g_pApp->m_Settings.m_iGameSpeed = 1;   // the 40 ms step
        g_pApp->m_bMiniMap = 1;
        g_pApp->m_pGraphics->SetBrightness(100);
        g_pApp->SwitchMode(kModeLoading);
        for (int i = 0; i < 400 && (g_pApp->m_iMode != kModePlay || g_pApp->m_bFadingIn); ++i) Step();
        if (g_pApp->m_iMode != kModePlay || !Battle().m_pMyTank) m_sError = "the battle did not load";
    }
    ~PlayApp()
    {
        delete g_pApp;
        g_pApp = nullptr;
        m_pWindow.reset();
        platform::UseRealClock();
    }
    PlayApp(const PlayApp&) = delete;
    PlayApp& operator=(const PlayApp&) = delete;

    const std::string& Error() const { return m_sError; }
    CBattle& Battle() { return *g_pApp->m_pBattle; }

    // One main-loop step of the battle.
    void Step()
    {
        platform::AdvanceVirtualClock(CGameApp::kFastBattleStepMs);
        g_pApp->Tick();
    }

    void Deliver(std::uint16_t id, const std::vector<std::uint8_t>& body)
    {
        g_pApp->Mode(g_pApp->m_iMode)->ProcessMessage(static_cast<int>(body.size()), id, body.data());
    }

    // The own turn, rain and a ring of chat lines; then steps until the rain's drops level off.
    void MakeBusy()
    {
        std::vector<std::uint8_t> turn(17, 0);
        turn[0] = 5;   // wind
        Deliver(S_PLAY_TURN, turn);
        Battle().StartRain(20);
        for (int i = 0; i < kChatLines; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "[player%-6d] a line of battle chat %d", i, i);
            Deliver(S_PLAY_CHATTING, std::vector<std::uint8_t>(line, line + std::strlen(line)));
        }
        for (int i = 0; i < kRainWarmUp; ++i) Step();
    }

    // A shot of nine shells from the own tank, flames of an earlier blast and a few explosions, with the
    // own screen flipped and waving; the ones of the last round are removed first.
    void FireAgain()
    {
        CBattle& battle = Battle();
        std::vector<CDrawObject*> old;
        for (CDrawObject* o = battle.m_pWorld->First(); o; o = battle.m_pWorld->Next(o))
            if (o->m_nType == worldtype::kShell || o->m_nType == worldtype::kFlame || o->m_nType == worldtype::kExplosion)
                old.push_back(o);
        for (CDrawObject* o : old) battle.m_pWorld->Remove(o);
        CTank& own = *battle.m_pMyTank;
        battle.FireWeapon({.iType = 7, .iWeapon = 0, .iX = own.m_iX, .iY = own.m_iY - 20, .iAngle = 80, .iPower = 70,
                           .bFacingRight = 1});
        battle.SpawnFlames(own.m_iX + 200, own.m_iY, 20, 30);
        for (int i = 0; i < 4; ++i) battle.SpawnExplosion(i % 2, own.m_iX + 60 * i, own.m_iY - 10, 0);
        battle.m_bSimulating = 1;
        own.m_iFlipTurns = own.m_iWaveTurns = 3;
    }

private:
    static void SeatEight()
    {
        CServerData& d = *g_pApp->m_pServerData;
        d.ClearSlots();
        d.m_wStage = kStage;
        d.m_wRoomNumber = 0x0102;
        d.m_iMySlot = 0;
        d.m_bIAmMaster = 1;
        d.m_byItemsOn = 1;
        d.m_byPlayerCount = CBattle::kSlots;
        std::snprintf(d.m_szMyName, sizeof d.m_szMyName, "%s", "player0");
        for (int slot = 0; slot < CBattle::kSlots; ++slot) {
            d.m_abyPlayerA[slot] = 1;
            d.m_abyPlayerTank[slot] = static_cast<std::uint8_t>(1 + slot);
            d.m_abyPlayerTeam[slot] = static_cast<std::uint8_t>(slot % 2);
            d.m_awPlayerValue[slot] = static_cast<std::uint16_t>(240 + 60 * slot);   // x 300..720
            d.m_abyTeam[slot] = static_cast<std::uint8_t>(slot % 2);
            d.m_abySlotStatus[slot] = CServerData::kSlotInRoom;
            std::snprintf(d.m_aszPlayerName[slot], sizeof d.m_aszPlayerName[slot], "player%c", static_cast<char>('0' + slot));
        }
        for (int i = 0; i < 4; ++i) d.m_aiItemSlot[i] = 1 + i;
    }

    std::unique_ptr<platform::Window> m_pWindow;
    std::string m_sError;
};

void BM_BusiestPlayFrame(benchmark::State& state)
{
    PlayApp app;
    if (!app.Error().empty()) {
        state.SkipWithError(app.Error().c_str());
        return;
    }
    app.MakeBusy();
    double seconds = 0;
    std::uint64_t steps = 0;
    std::size_t drops = 0, leaves = 0, shells = 0, flames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.FireAgain();
        drops += Count(app.Battle(), worldtype::kRain);
        leaves += Count(app.Battle(), worldtype::kLeaf);
        shells += Count(app.Battle(), worldtype::kShell);
        flames += Count(app.Battle(), worldtype::kFlame);
        state.ResumeTiming();

        const auto start = Clock::now();
        for (int i = 0; i < kMeasuredSteps; ++i) app.Step();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        steps += kMeasuredSteps;

        state.PauseTiming();
        if (Count(app.Battle(), worldtype::kShell) != 9) state.SkipWithError("the shells did not stay in the air");
        if (g_pApp->m_iMode != kModePlay) state.SkipWithError("the play screen was left");
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    if (steps > 0) state.counters["share_of_40ms_step"] = seconds / static_cast<double>(steps) / kBattleStepSeconds;
    state.counters["rain_drops"] = static_cast<double>(drops) / n;
    state.counters["leaves"] = static_cast<double>(leaves) / n;
    state.counters["shells"] = static_cast<double>(shells) / n;
    state.counters["flames"] = static_cast<double>(flames) / n;
}

BENCHMARK(BM_BusiestPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
