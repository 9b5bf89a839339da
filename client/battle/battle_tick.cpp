// The battle tick.
#include <algorithm>
#include <cstdint>

#include "client/battle/battle.h"
#include "client/battle/effects.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"

namespace {

constexpr int kQuakeShakeStep = 5;
constexpr int kReadyDelay = 20;         // ticks after another player's shot before C_PLAY_READY
constexpr int kLeafEvery = 4;

}  // namespace

void CBattle::Tick()
{
    if (CTank* own = m_pMyTank) {
        int& shake = own->m_iShake;
        if (m_bMapEventActive)
            shake = std::max(shake - kQuakeShakeStep, 0);
        else if (m_GameData.m_iOptVibration && shake != 0)
            shake = std::max(shake - shake / 6 - 1, 0);
    }
    if (m_iReadyTicks != 0 && ++m_iReadyTicks > kReadyDelay) {
        m_iReadyTicks = 0;
        Send(C_PLAY_READY);
    }
    m_pTerrain->UpdateCamera();
    // The second program tests the leaf counter before it advances it: its first leaf falls on the first
    // tick, the first program's on the fourth.
    const bool testFirst = Profile().leafTestBeforeAdvance;
    if (!testFirst) m_iLeafTick = (m_iLeafTick + 1) % kLeafEvery;
    if (m_iLeafTick == 0) SpawnLeaf();
    if (testFirst) m_iLeafTick = (m_iLeafTick + 1) % kLeafEvery;
    // The rain runs on every client alike; the weather guard only keeps its drops off the own screen.
    if (m_iRainTurns != 0 && !(m_pMyTank && m_pMyTank->m_iWeatherGuardTurns != 0)) SpawnRain();
    m_pWorld->TickAll();
    // A second shot whose hand-shake ended inside the tick goes now that the first shot's last impact is
    // over; otherwise, once what a simulation started has settled, what was heard meanwhile applies.
    if (m_bSecondShotDue)
        FireSecondShot();
    else if ((m_bSettling || !m_Heard.empty()) && !SimulationRunning() && !AwaitingSecondShot() && Settled())
        ReachSettledPoint();
}
