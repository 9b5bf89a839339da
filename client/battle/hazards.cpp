/*
 * Runs the lingering hazards, gas clouds and ground fires, which hurt tanks standing in them. On
 * each tick a hazard animates, goes out if it rains, and at intervals checks the tanks in play
 * against its box, passing damage to the battle. TurnStep ages it by a turn, and for a fire also
 * spreads it sideways. Rests reports whether a hazard has nothing left to settle. A cloud's
 * position is in tenths of a pixel and a fire's in whole pixels, though both use the same fields.
 */
#include "client/battle/hazards.h"

#include <cstdlib>

#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/render/graphics_manager.h"

namespace {

constexpr std::uint16_t kGasDepth = 1900;
constexpr std::uint16_t kFireDepth = 1850;
constexpr int kGasPicture = 1850;
constexpr int kGasFrames = 8;
constexpr int kFirePicture = 1800;
constexpr int kFireFrames = 18;

// The cloud's box around its centre and a tank's box around its ground line.
constexpr int kGasHalfWidth = 40, kGasHalfHeight = 20;
constexpr int kTankHalfWidth = 10, kTankHeight = 17;
constexpr int kGasDamage = 2, kGasDamageArmoured = 1;
constexpr std::uint8_t kGasArmourBit = 1 << 3;

constexpr int kFireBelow = 2, kFireAbove = 17, kFireHalfWidth = 10;
constexpr int kFireDamage = 2, kFireDamageType11 = 4, kFireDamageArmoured = 1;
constexpr int kFireSoftType = 11;
constexpr std::uint8_t kFireArmourBit = 1 << 2;
constexpr int kFireFollowAbove = 5;   // the fire looks for its ground from 5 px above
constexpr int kSpreadStep = 10;       // a new fire 10 px to the side ...
constexpr int kSpreadSearchAbove = 16;
constexpr int kSpreadMaxStep = 15;    // ... where the ground is less than 15 px from the fire's row

}  // namespace

CAreaHazard::CAreaHazard(CBattle& battle, int type, int x, int y, int turns)
    : CDrawObject(type, worldtype::kNoSub), m_iX(x), m_iY(y), m_iTurnsLeft(turns), m_Battle(battle)
{
}

void CAreaHazard::TurnStep()
{
    // The test is below 0, so a hazard given n turns survives n steps and ends on the next.
    if (--m_iTurnsLeft < 0) m_bFinished = 1;
}

// In rain an unfinished hazard is not at rest, because its next tick will put it out.
bool CAreaHazard::Rests() const { return m_bFinished || m_Battle.m_iRainTurns == 0; }

bool CAreaHazard::PutOutByRain()
{
    if (m_Battle.m_iRainTurns != 0) m_bFinished = 1;
    // Also true for a hazard that ended some other way, so its Tick does no more harm.
    return m_bFinished != 0;
}

bool CAreaHazard::HarmNow(int period)
{
    // True once in every period calls. The clock moves only when asked, so a caller that returns
    // earlier pauses it. The period must not be 0.
    m_iHarmClock = (m_iHarmClock + 1) % period;
    return m_iHarmClock == 0;
}

void CAreaHazard::Harm(CTank& tank, int damage)
{
    tank.SetAnim(CTank::kPoisoned, 0);
    m_Battle.HurtTank(tank, damage);
}

// ---- gas cloud ----

CGasCloud::CGasCloud(CBattle& battle, int x10, int y10) : CAreaHazard(battle, worldtype::kGasCloud, x10, y10, kTurns) {}

void CGasCloud::Tick()
{
    m_iFrame = (m_iFrame + 1) % kGasFrames;
    // Rain is tested first, so it puts the cloud out even while the simulation is stopped; drift
    // and harm wait for it to run.
    if (PutOutByRain() || !m_Battle.SimulationRunning()) return;
    // In tenths: a wind of 20 drifts the cloud half a pixel a tick, and one from -3 to 3 does
    // nothing.
    m_iX += m_Battle.m_iWind / 4;
    if (!HarmNow(kPeriod)) return;
    const int cx = m_iX / 10, cy = m_iY / 10;
    for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
        if (!CBattle::InPlay(*tank)) continue;
        // Touching edges count. A cloud at (200, 100) covers x 160 to 240 and y 80 to 120, so a
        // tank at (250, 130), whose box starts at x 240 and y 113, is still hit.
        const bool inside = tank->m_iY - kTankHeight <= cy + kGasHalfHeight && tank->m_iY >= cy - kGasHalfHeight &&
                            tank->m_iX + kTankHalfWidth >= cx - kGasHalfWidth &&
                            tank->m_iX - kTankHalfWidth <= cx + kGasHalfWidth;
        if (inside) Harm(*tank, (tank->m_byArmour & kGasArmourBit) ? kGasDamageArmoured : kGasDamage);
    }
}

void CGasCloud::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    g->DrawPicture(kGasPicture + m_iFrame / 2, m_iX / 10 - terrain.m_iViewX, m_iY / 10 - terrain.m_iViewY, kGasDepth, 0,
                   this);
}

// ---- ground fire ----

CGroundFire::CGroundFire(CBattle& battle, int x, int y, int spread, int frame)
    : CAreaHazard(battle, worldtype::kGroundFire, x, y, kTurns), m_bySpread(static_cast<std::uint8_t>(spread))
{
    m_iFrame = frame;
}

void CGroundFire::Tick()
{
    m_iFrame = (m_iFrame + 1) % kFireFrames;
    if (PutOutByRain()) return;
    // The harm clock stands still while the simulation is stopped, but FollowGround below runs
    // regardless.
    if (m_Battle.SimulationRunning() && HarmNow(kPeriod)) {
        for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
            if (!CBattle::InPlay(*tank)) continue;
            // A fire at row 100 reaches tanks whose ground line is from 83 to 102.
            if (tank->m_iY > m_iY + kFireBelow || tank->m_iY < m_iY - kFireAbove ||
                std::abs(tank->m_iX - m_iX) > kFireHalfWidth)
                continue;
            int damage = tank->m_iType == kFireSoftType ? kFireDamageType11 : kFireDamage;
            // Armour comes last and replaces the damage, so it also brings type 11 down from 4 to
            // 1.
            if (tank->m_byArmour & kFireArmourBit) damage = kFireDamageArmoured;
            Harm(*tank, damage);
        }
    }
    FollowGround();
}

int CGroundFire::GroundUnder() const { return m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY - kFireFollowAbove); }

// A fire whose ground has changed still has to move or go out, so it does not rest yet.
bool CGroundFire::Rests() const { return CAreaHazard::Rests() && (m_bFinished || GroundUnder() == m_iY); }

bool CGroundFire::FollowGround()
{
    // The fire lives on the ground it stands on; with the ground gone it goes out.
    const int ground = GroundUnder();
    // Ground that is level or higher carries the fire with it; ground even one pixel lower puts it
    // out.
    if (ground <= m_iY)
        m_iY = ground;
    else
        m_bFinished = 1;
    return !m_bFinished;
}

void CGroundFire::TurnStep()
{
    // A fire that lost its ground spreads nowhere (the battle lets its fires rest before a turn starts;
    // the step may also come alone).
    if (!FollowGround()) return;
    if (--m_iTurnsLeft < 0) {
        m_bFinished = 1;
        return;
    }
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    for (const std::uint8_t side : {kSpreadLeft, kSpreadRight}) {
        if (!(m_bySpread & side)) continue;
        const int x = m_iX + (side == kSpreadLeft ? -kSpreadStep : kSpreadStep);
        const int ground = terrain.FindGroundBelow(x, m_iY - kSpreadSearchAbove);
        // From row 200 the search starts at 184 and accepts ground from 186 to 214. Only the one
        // side bit is handed on: a fire at x 100 with both bits gives the left bit to 90 and the
        // right bit to 110.
        if (std::abs(ground - m_iY) < kSpreadMaxStep) m_Battle.SpawnGroundFire(x, m_iY, side);
    }
    // Cleared so that a fire spreads on one turn step only, though it may burn for more.
    m_bySpread = 0;
}

void CGroundFire::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    g->DrawPicture(kFirePicture + m_iFrame, m_iX - terrain.m_iViewX, m_iY - terrain.m_iViewY, kFireDepth, 0, this);
}
