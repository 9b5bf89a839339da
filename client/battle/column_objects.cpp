// The fire wall and the tornado.
#include "client/battle/battle.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/render/graphics_manager.h"

namespace {

constexpr std::uint16_t kDepth = 900;
constexpr int kDriftDivisor = 6;   // a stepping column drifts with a sixth of the wind a tick

}  // namespace

// The scroll climbs by 5 up to 70; the next step makes 75, which is over wrapAbove and drops back
// to 5. The two member pointers at the end tell the shared column code which of the battle's
// counters and flags belong to this kind.
const CColumnObject::Look CFireWall::kLook = {
    .scrollStep = 5,
    .wrapAbove = 74,
    .wrapBy = 70,
    .rowStep = 75,
    .topOffset = 0,
    .lastRow = 1035,
    .appearPicture = 1608,
    .standPicture = 1600,
    .standPictures = 5,
    .vanishPicture = 1605,
    .sound = 32,
    .turns = &CBattle::m_iFireWallTurns,
    .idle = &CBattle::m_bFireWallIdle,
};

const CColumnObject::Look CTornado::kLook = {
    .scrollStep = 8,
    .wrapAbove = 73,
    .wrapBy = 66,
    .rowStep = 74,
    .topOffset = 50,
    .lastRow = 1034,
    .appearPicture = 1657,
    .standPicture = 1650,
    .standPictures = 4,
    .vanishPicture = 1654,
    .sound = 31,
    .turns = &CBattle::m_iTornadoTurns,
    .idle = &CBattle::m_bTornadoIdle,
};

CFireWall::CFireWall(CBattle& battle, int x, int justPlaced)
    : CColumnObject(battle, worldtype::kFireWallSub, kLook, x, justPlaced)
{
}

CTornado::CTornado(CBattle& battle, int x, int justPlaced)
    : CColumnObject(battle, worldtype::kTornadoSub, kLook, x, justPlaced)
{
}

CColumnObject::CColumnObject(CBattle& battle, int sub, const Look& look, int x, int justPlaced)
    : CDrawObject(worldtype::kColumn, sub), m_iX(x), m_byPlaced(justPlaced ? 1 : 0), m_Battle(battle), m_Look(look)
{
}

// Yields a reference into the battle, so assigning to Turns() or Idle() changes the battle's own
// field.
int& CColumnObject::Turns() const { return m_Battle.*m_Look.turns; }

int& CColumnObject::Idle() const { return m_Battle.*m_Look.idle; }

// Clearing the phase as well as the frame makes every state last equally long: the first tick
// after Enter always raises the frame to 1.
void CColumnObject::Enter(int state)
{
    m_byState = static_cast<std::uint8_t>(state);
    m_iFrame = 0;
    m_iPhase = 0;
}

void CColumnObject::TakeStep() { Enter(kStepping); }

void CColumnObject::ShowOnCamera() const
{
    if (!m_Battle.m_bCameraFollow) return;
    CTerrain& terrain = *m_Battle.m_pTerrain;
    const CTank* turn = m_Battle.m_pTurnTank;
    // Only x follows the column. The row is that of the tank whose turn it is, or the present
    // target row when there is none.
    terrain.SetCameraTarget(m_iX, turn ? turn->m_iY : terrain.m_iTargetY, 0);
}

void CColumnObject::Tick()
{
    m_iScroll += m_Look.scrollStep;
    if (m_iScroll > m_Look.wrapAbove) m_iScroll -= m_Look.wrapBy;
    // The phase flips each tick and the frame grows on every other one, so a state reaches frame n
    // on its tick 2n - 1.
    m_iPhase ^= 1;
    if (m_iPhase) ++m_iFrame;

    switch (m_byState) {
    case kAppearing:
        ShowOnCamera();
        if (m_iFrame < kStateFrames) return;
        Enter(kStanding);
        if (m_byPlaced) {
            // Placed by a turn event: the turn's next event may run now.
            m_byPlaced = 0;
            Idle() = 0;
            m_Battle.RunPendingEvent(1);
        }
        return;
    case kStanding: return;
    case kStepping:
        ShowOnCamera();
        // The division truncates towards zero: a wind of 20 moves the column 3 px a tick, and one
        // from -5 to 5 does not move it.
        m_iX += m_Battle.m_iWind / kDriftDivisor;
        if (m_iX < 0 || m_iX >= m_Battle.m_pTerrain->Width()) {
            Turns() = 1;
            Enter(kVanishing);
            return;
        }
        if (m_iFrame < kStateFrames) return;
        // The count is only read here. Below 2 the column has no further turn and vanishes;
        // otherwise it stands again and releases the next event.
        if (Turns() < 2) {
            Enter(kVanishing);
            return;
        }
        Enter(kStanding);
        Idle() = 0;
        m_Battle.RunPendingEvent(1);
        return;
    default:
        // Held at 1 for the whole vanishing, so the count falls to 0 only when the column is
        // finished. Both are set before the pending event runs, so that event already finds the
        // column gone.
        Turns() = 1;
        if (m_iFrame < kStateFrames) return;
        m_Battle.StopSound(m_Look.sound);
        Turns() = 0;
        m_bFinished = 1;
        m_Battle.RunPendingEvent(1);
        return;
    }
}

void CColumnObject::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    const int sx = m_iX - terrain.m_iViewX;
    int piece = 0;
    for (int row = -m_iScroll - m_Look.topOffset; row <= m_Look.lastRow; row += m_Look.rowStep, ++piece) {
        int picture;
        switch (m_byState) {
        // Appearing counts down from its picture and vanishing counts up, so in both tables they
        // play the same four pictures in opposite order. Standing shifts the picture by piece:
        // piece 2 at frame 4 of the fire wall shows 1600 + 6 % 5 = 1601.
        case kAppearing: picture = m_Look.appearPicture - m_iFrame % 4; break;
        case kVanishing: picture = m_Look.vanishPicture + m_iFrame % 4; break;
        default: picture = m_Look.standPicture + (piece + m_iFrame) % m_Look.standPictures; break;
        }
        g->DrawPicture(picture, sx, row - terrain.m_iViewY, kDepth, 0, this);
    }
}
