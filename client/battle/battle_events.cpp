// The turn's pending events, run one after the other: the stage event's opening, the columns' steps, the
// bonus drop, the meteor shower, the earthquake, new columns and the supply drop; and the spawners of
// the map event, the falling box and the item box.
#include <cmath>
#include <memory>

#include "client/battle/battle.h"
#include "client/battle/game_angles.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/net/message_ids.h"
#include "client/server_data/battle_settings.h"

namespace {

constexpr int kMeteorShower = 1;
constexpr int kEarthquake = 2;
constexpr int kLastStageEvent = 3;

constexpr int kMeteorAngleFrom = 265, kMeteorAngleSpread = 10;
constexpr int kMeteorPowerFrom = 30, kMeteorPowerSpread = 5;
constexpr int kMeteorSpread = 400, kMeteorLeft = 200;   // x = (d % 400 + V - 200) x 100
constexpr std::int64_t kMeteorStartY100 = -1000;

constexpr int kQuakeShake = 200;
constexpr int kQuakeSound = 34;
constexpr int kTransportSound = 30;

}  // namespace

int CBattle::RunPendingEvent(int readyFlag)
{
    if (m_Ports.pTurns) return m_Ports.pTurns->RunPendingEvent(readyFlag);
    CTurnData& turn = m_TurnData;
    const int kind = Settings().m_byStageEvent;
    // An event runs from here on: the simulation is on before the event starts, so that an event that
    // ends at once (and runs the next one, or reports ready) leaves it as it should be.
    const bool eventEnded = m_bSimulating != 0;
    m_bSimulating = 1;

    if (m_bStageEventArmed) {
        m_bStageEventArmed = 0;
        // Only the three stage events have an opening.
        if (kind >= kMeteorShower && kind <= kLastStageEvent) {
            m_pWorld->Insert(std::make_unique<CMapEvent>(*this, turn.iEventValue, 0, CMapEvent::kOpening));
            return 1;
        }
    }

    const auto takeStep = [this](int& idle, int turns, int pendingX, CColumnObject* column) {
        if (!idle || turns <= 0 || pendingX != 0) return false;
        if (!column) {
            idle = 0;   // its turns outlived it: nothing steps
            return false;
        }
        column->TakeStep();
        return true;
    };
    if (takeStep(m_bTornadoIdle, m_iTornadoTurns, turn.iTornadoX, Tornado())) return 1;
    if (takeStep(m_bFireWallIdle, m_iFireWallTurns, turn.iFireWallX, FireWall())) return 1;

    if (turn.iBonusKind != 0) {
        const int bonus = turn.iBonusKind;
        turn.iBonusKind = 0;
        SpawnMapEvent(turn.iBonusX, bonus);
        return 1;
    }
    if (kind == kMeteorShower && turn.iEventValue != 0) {
        const int v = turn.iEventValue;
        turn.iEventValue = 0;
        StartMeteorShower(v);
        return 1;
    }
    if (kind == kEarthquake && turn.iEventValue != 0) {
        const int seed = turn.iEventValue;
        turn.iEventValue = 0;
        StartEarthquake(seed);
        return 1;
    }
    if (turn.iTornadoX != 0) {
        const int x = turn.iTornadoX;
        turn.iTornadoX = 0;
        StartColumn(true, turn.iTornadoTurns, x, 1);
        return 1;
    }
    if (turn.iFireWallX != 0) {
        const int x = turn.iFireWallX;
        turn.iFireWallX = 0;
        StartColumn(false, turn.iFireWallTurns, x, 1);
        return 1;
    }
    if (turn.iDropX != 0) {
        const int x = turn.iDropX;
        turn.iDropX = 0;
        SpawnMapEvent(x, 0);
        return 1;
    }

    // The last event has ended: what it started settles from here on.
    m_bSimulating = 0;
    if (eventEnded) m_bSettling = 1;
    if (!readyFlag) return 0;
    Send(C_PLAY_READY);
    return 1;
}

void CBattle::ColumnRefused(int sub, int justPlaced)
{
    if (m_Ports.pTurns) {
        m_Ports.pTurns->ColumnRefused(sub, justPlaced);
        return;
    }
    // The turn event's column will never report that it appeared: the turn goes on without it.
    if (justPlaced) RunPendingEvent(1);
}

bool CBattle::SimulationRunning() const
{
    if (m_Ports.pTurns) return m_Ports.pTurns->SimulationRunning();
    return m_bSimulating != 0;
}

void CBattle::StartMeteorShower(int v)
{
    platform::RandomGenerator& random = m_Random;
    random.Seed(static_cast<std::uint32_t>(v));
    const int b = random.Next() % 6;
    const int meteors = b == 0 ? 3 : b < 4 ? 2 : 1;
    for (int i = 0; i < meteors; ++i) {
        const int c = random.Next();
        const double cosAngle = (random.Next() % kMeteorAngleSpread + kMeteorAngleFrom) * kRadiansPerDegree;
        const double sinAngle = (random.Next() % kMeteorAngleSpread + kMeteorAngleFrom) * kRadiansPerDegree;
        const int power = c % kMeteorPowerSpread + kMeteorPowerFrom;
        const std::int64_t vx = static_cast<std::int64_t>(std::trunc(power * std::cos(cosAngle))) * 100;
        const std::int64_t vy = static_cast<std::int64_t>(std::trunc(power * std::sin(sinAngle))) * -100;
        const int d = random.Next();
        const std::int64_t x100 = (static_cast<std::int64_t>(d % kMeteorSpread) + v - kMeteorLeft) * 100;
        SpawnMeteor(i, x100, kMeteorStartY100, vx, vy);
    }
}

void CBattle::StartEarthquake(int seed)
{
    m_pWorld->Insert(std::make_unique<CMapEvent>(*this, seed, 0, CMapEvent::kQuake));
    if (m_pMyTank) m_pMyTank->m_iShake = kQuakeShake;
    m_bMapEventActive = 1;
    PlaySound(kQuakeSound);
}

CMapEvent* CBattle::SpawnMapEvent(int x, int kind)
{
    auto* event = static_cast<CMapEvent*>(
        m_pWorld->Insert(std::make_unique<CMapEvent>(*this, x, kind, CMapEvent::kComing)));
    PlaySound(kTransportSound);
    if (m_bCameraFollow) m_pTerrain->SetCameraTarget(x, 0, 0);
    return event;
}

CFallingBox* CBattle::SpawnFallingBox(int x, int y, int kind)
{
    return static_cast<CFallingBox*>(m_pWorld->Insert(std::make_unique<CFallingBox>(*this, x * 10, y, kind)));
}

CItemBox* CBattle::SpawnItemBox(int x, int y, int kind)
{
    const int ground = m_pTerrain->FindGroundBelow(x, y);
    if (ground == CTerrain::kNone) return nullptr;
    return static_cast<CItemBox*>(m_pWorld->Insert(std::make_unique<CItemBox>(*this, x, ground, kind)));
}
