// The land mine.
#include <algorithm>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/render/graphics_manager.h"

namespace {

constexpr int kFrames = 8;
// The ground search starts this far above the mine, so a ground row at the mine's own height or up
// to 2 px over it still holds it.
constexpr int kGroundSearchAbove = 2;
constexpr int kPicture = 1900;
constexpr std::uint16_t kDepth = 1600;
// Tank types that cross mines without setting them off.
constexpr int kLightTypes[] = {8, 11};
constexpr int kExplosionPicture = 3650;
constexpr int kFlames = 20;

}  // namespace

CMine::CMine(CBattle& battle, int x, int y, int owner)
    : CGroundObject(battle), m_iX(x), m_iY(y), m_byOwner(static_cast<std::uint8_t>(owner))
{
    const gametables::CharacterRecord layer = battle.GameData().ReadCharacterRecord(kLayerType);
    m_iRadius = layer.weapon2Radius;
    m_iDamage = layer.weapon2Damage;   // the record's value: the shell's half does not apply here
    m_byHitBits = layer.weapon2HitBits;
}

// With the mine at row 300 the search starts at 298: a first ground row of 298 to 300 keeps it,
// 301 or lower sets it off.
bool CMine::GroundGone() const { return m_Battle.m_pTerrain->FindGroundBelow(m_iX, m_iY - kGroundSearchAbove) > m_iY; }

// Asks the same questions as Tick without changing anything, so a new trigger in Tick has to be
// added here too.
bool CMine::WillAct() const
{
    if (m_bFinished) return false;
    if (GroundGone()) return true;
    for (const CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank))
        if (SetsOff(*tank)) return true;
    return false;
}

bool CMine::SetsOff(const CTank& tank) const
{
    if (!CBattle::InPlay(tank) || tank.FollowingRelay()) return false;
    if (std::find(std::begin(kLightTypes), std::end(kLightTypes), tank.m_iType) != std::end(kLightTypes)) return false;
    // The limits are inclusive: a tank exactly at the width or at the last row bound still counts.
    if (tank.m_iX < 0 || tank.m_iX > m_Battle.m_pTerrain->Width() || tank.m_iY > CTerrain::kRows) return false;
    // Compared without a root: if the squared range were 1600, d2 would have to be below 400, so
    // 19 px sets it off and exactly 20 px does not.
    const std::int64_t d2 = blast::Squared(tank.m_iX - static_cast<std::int64_t>(m_iX),
                                           tank.m_iY - static_cast<std::int64_t>(m_iY));
    // Nearer than sqrt(r2) / 2.
    return 4 * d2 < blast::Range(m_iRadius);
}

bool CMine::Strike(CTank& tank)
{
    const std::int64_t r2 = blast::Range(m_iRadius);
    // The own client reports where its tank set the mine off, caught or not: the other clients set it off
    // at that position.
    if (&tank == m_Battle.m_pMyTank) tank.SendPosition(tank.m_iY);
    if (m_Battle.ShieldCatches(m_iX, m_iY, r2)) {
        m_bFinished = 1;
        return false;
    }
    m_Battle.m_pTerrain->CarveCrater(m_iX, m_iY, m_iRadius);
    // A shielded tank takes no damage, yet the mine still goes off and its crater is already
    // carved.
    if (tank.m_bShielded) return true;
    const std::int64_t d2 = blast::Squared(tank.m_iX - static_cast<std::int64_t>(m_iX),
                                           tank.m_iY - static_cast<std::int64_t>(m_iY));
    m_Battle.HurtTank(tank, blast::MineDamage(r2, d2, m_iDamage, m_iRadius, tank.m_iDefence,
                                             (tank.m_byArmour & m_byHitBits) != 0));
    tank.SetAnim(CTank::kHit, 0);
    return true;
}

// Only the pictures and the end of the mine; crater and damage come from Strike, so a mine that
// merely lost its ground harms nobody.
void CMine::Blast()
{
    m_Battle.SpawnExplosion(1, m_iX, m_iY, kExplosionPicture);
    m_Battle.SpawnFlames(m_iX, m_iY, kFlames, kFlames);
    m_bFinished = 1;
}

void CMine::Tick()
{
    // Set off by a tank a position message put here (Meet), it waits to leave the world.
    if (m_bFinished) return;
    m_iFrame = (m_iFrame + 1) % kFrames;
    bool wentOff = GroundGone();
    // Every tank in range gets its own Strike before the single Blast. A caught strike returns at
    // once: later slots are spared, while earlier ones keep their damage.
    for (int slot = 0; slot < CBattle::kSlots; ++slot) {
        CTank* tank = m_Battle.Tank(slot);
        if (!tank || !SetsOff(*tank)) continue;
        wentOff = true;
        if (!Strike(*tank)) return;
    }
    if (wentOff) Blast();
}

void CMine::Meet(CTank& tank)
{
    if (m_bFinished || !SetsOff(tank)) return;
    // On a catch Strike has already finished the mine, so Blast is skipped.
    if (Strike(tank)) Blast();
}

void CMine::Draw(CGraphicsManager* g)
{
    if (!g) return;
    const CTank* own = m_Battle.m_pMyTank;
    if (m_Battle.m_iRainTurns == 0 && (!own || own->m_iTeam != m_byOwner)) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    // Halving the frame shows each of the four pictures for two ticks: frames 6 and 7 both give
    // 1903.
    g->DrawPicture(kPicture + m_iFrame / 2, m_iX - terrain.m_iViewX, m_iY - 1 - terrain.m_iViewY, kDepth, 0, this);
}
