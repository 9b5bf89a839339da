/*
 * Gives each tank type's two weapons, and the meteor, their behaviour from a table row: trail,
 * motion, impact and effect. A tick leaves the trail, sets the direction or looks for a homing
 * target, and then lets the base class fly the shell. If that step hit something, Impact picks the
 * outcome by class; otherwise a weaving shell is shifted. The flight state lives in CShell, so
 * changes made here to position, velocity or m_iHit steer its next step.
 */
#include "client/battle/shell_classes.h"

#include <cstdlib>

#include "client/battle/battle.h"
#include "client/battle/blast.h"
#include "client/battle/hazards.h"
#include "client/battle/tank.h"
#include "client/data/game_data.h"
#include "client/render/graphics_manager.h"

namespace {

using T = ShellTrail;
using M = ShellMotion;
using I = ShellImpact;
using E = ShellEffect;

// clang-format off
constexpr ShellClass kClasses[2 * kShellTankTypes] = {
    {"CShell01A",  1, 1, 10900,  103, T::kNone,  M::kSpin,        I::kStandard,   E::kSpriteFlames2,  2800, 2500, 20, 0},
    {"CShell01B",  1, 2, 10932,  105, T::kSmoke, M::kHeading,     I::kGroundFire, E::kSmallExplosion, 2850,    0,  0, 0},
    {"CShell02A",  2, 1, 11900,  203, T::kNone,  M::kHeading,     I::kStandard,   E::kSmallExplosion, 2900,    0,  0, 0},
    {"CShell02B",  2, 2, 11932,  205, T::kNone,  M::kHeading,     I::kPoison,     E::kSmallExplosion, 2950,    0,  0, 0},
    {"CShell03A",  3, 1, 12900,  303, T::kNone,  M::kHeading,     I::kStandard,   E::kBigExplosion,   3000,    0,  0, 0},
    {"CShell03B",  3, 2, 12932,  305, T::kNone,  M::kHeading,     I::kStandard,   E::kSmallExplosion, 3050,    0,  0, 0},
    {"CShell04A",  4, 1, 13900,  403, T::kSmoke, M::kHeading,     I::kStandard,   E::kBigExplosion,   3100,    0,  0, 0},
    {"CShell04B",  4, 2, 13932,  405, T::kSmoke, M::kHeading,     I::kStandard,   E::kSmallExplosion, 3150,    0,  0, 0},
    {"CShell05A",  5, 1, 14900,  503, T::kSmoke, M::kHeading,     I::kStandard,   E::kBigExplosion,   3100,    0,  0, 0},
    {"CShell05B",  5, 2, 14932,  505, T::kSmoke, M::kHeading,     I::kGasCloud,   E::kBigExplosion,   3150,    0,  0, 0},
    {"CShell06A",  6, 1, 15900,  603, T::kSmoke, M::kHeading,     I::kDrill,      E::kDrillExplosion, 3300,    0,  0, 4},
    {"CShell06B",  6, 2, 15932,  605, T::kNone,  M::kHoming,      I::kStandard,   E::kBigExplosion,   3350,    0,  0, 0},
    {"CShell07A",  7, 1, 16900,  703, T::kSmoke, M::kHeading,     I::kStandard,   E::kSmallExplosion, 3400,    0,  0, 0},
    {"CShell07B",  7, 2, 16932,  705, T::kSmoke, M::kHeading,     I::kStandard,   E::kSmallExplosion, 3450,    0,  0, 0},
    {"CShell08A",  8, 1, 17900,  803, T::kLaser, M::kHeading,     I::kStandard,   E::kSprite,         3500, 2650, 20, 0},
    {"CShell08B",  8, 2, 17932,  805, T::kLaser, M::kWeaving,     I::kStandard,   E::kSprite,         3550, 2650, 20, 0},
    {"CShell09A",  9, 1, 18900,  903, T::kNone,  M::kHeading,     I::kStandard,   E::kSmallExplosion, 3600,    0,  0, 0},
    {"CShell09B",  9, 2, 18932,  905, T::kNone,  M::kHeading,     I::kMine,       E::kSmallExplosion, 3650,    0,  0, 0},
    {"CShell10A", 10, 1, 19900, 1003, T::kLaser, M::kHeading,     I::kStandard,   E::kSprite,         3700, 2650, 20, 0},
    {"CShell10B", 10, 2, 19932, 1005, T::kLaser, M::kHeading,     I::kSkyStrike,  E::kNone,              0,    0,  0, 0},
    {"CShell11A", 11, 1, 20900, 1103, T::kNone,  M::kHeading,     I::kStandard,   E::kSprite,         3800, 2600, 18, 0},
    {"CShell11B", 11, 2, 20932, 1105, T::kNone,  M::kHeading,     I::kImmobile,   E::kSprite,         3850, 2550, 18, 0},
    {"CShell12A", 12, 1, 21900, 1203, T::kLaser, M::kHeading,     I::kStandard,   E::kSprite,         3900, 2650, 20, 0},
    {"CShell12B", 12, 2, 21932, 1205, T::kLaser, M::kWeavingSpin, I::kStandard,   E::kSprite,         3950, 2650, 20, 0},
    {"CShell13A", 13, 1, 22900, 1303, T::kSmoke, M::kHeading,     I::kDrill,      E::kSmallExplosion, 2700,    0,  0, 3},
    {"CShell13B", 13, 2, 22932, 1305, T::kSmoke, M::kHoming,      I::kStandard,   E::kSmallExplosion, 2750,    0,  0, 0},
};
// Kept apart from the table: its type of 0 is outside the range ShellClassOf accepts, so it is
// reached through MeteorShellClass and CMeteorShell.
constexpr ShellClass kMeteor =
    {"CMeteorShell", 0, 2, 24900,   36, T::kMeteorSmoke, M::kHeading, I::kGroundFire, E::kSmallExplosion, 2850, 0, 0, 0};
// clang-format on

constexpr int kMeteorPuffs = 4;
constexpr int kMeteorPuffSpread = 2;     // each puff within -2..2 px of the meteor
constexpr int kHomingLookAhead = 10;     // ticks
constexpr int kHomingSpeedFactor = 10;   // the velocity reaches the target in 10 ticks ...
constexpr int kHomingSlowFactor = 20;    // ... or in 5 when that is slower than 7 px a tick
constexpr int kHomingMinSpeed = 700;
// This is an index into m_aiGameDat, not a distance.
constexpr int kHomingRangeConstant = 5;  // game constant: the homing range, stored squared
constexpr int kMarkFrames = 8;
constexpr int kMarkerPicture = 2100;
constexpr std::uint16_t kMarkerDepth = 1001;
constexpr int kWeaveTicks = 5;
constexpr int kWeaveStep = 3;
constexpr int kImmobileTurns = 3;
constexpr int kBigDrillHits = 2;         // the drilling explosion is big while more hits than this are left

}  // namespace

// Rows stand in type order with the first weapon ahead of the second, and the index depends on it:
// type 3 with firstWeapon 0 gives 2 * 2 + 1 = 5, the row of CShell03B. Any nonzero firstWeapon
// picks the first weapon. A type outside the table gives null, which the caller must handle.
const ShellClass* ShellClassOf(int type, int firstWeapon)
{
    if (type < 1 || type > kShellTankTypes) return nullptr;
    return &kClasses[2 * (type - 1) + (firstWeapon ? 0 : 1)];
}

const ShellClass& MeteorShellClass() { return kMeteor; }

// Takes over the class's pictures, sound and number of drill hits; the start position, velocity,
// radius and damage are not set here.
CWeaponShell::CWeaponShell(CBattle& battle, int sub, const ShellClass& shellClass)
    : CShell(battle, sub), m_iHitsLeft(shellClass.drillHits), m_Class(shellClass)
{
    m_iSpriteBase = shellClass.pictureBase;
    m_iHitSound = shellClass.hitSound;
}

CMeteorShell::CMeteorShell(CBattle& battle, int sub) : CWeaponShell(battle, sub, kMeteor)
{
    // The two flags make FlyInTornado leave the meteor alone: the first keeps it from being caught
    // in the column, the second from being powered on the way through. The fire wall can still
    // power it in Trace.
    m_bTornadoPass = 1;
    m_bPassUnpowered = 1;
}

void CWeaponShell::Tick()
{
    if (m_bFinished) return;
    // The trail and the direction come before Step, so they use the position and velocity the
    // shell had at the end of the last tick.
    LeaveTrail();
    switch (m_Class.motion) {
    case ShellMotion::kHoming: Home(); break;
    case ShellMotion::kSpin:
    case ShellMotion::kWeavingSpin: m_iDir = (m_iDir + 1) % kDirections; break;
    case ShellMotion::kHeading:
    case ShellMotion::kWeaving: UpdateHeading(); break;
    }
    m_iMarkFrame = (m_iMarkFrame + 1) % kMarkFrames;
    Step();
    m_bStarted = 1;
    // Step has finished a shell that a shield caught or that left the world, and Finish has
    // already reported it if it ends the shot. Such a shell must not go on to an impact.
    if (m_bFinished) return;
    if (m_iHit != kFlying) {
        Impact();
        return;
    }
    // The shift comes after the hit test, so a shell that struck something this tick stays on the
    // hit pixel.
    if (m_Class.motion == ShellMotion::kWeaving || m_Class.motion == ShellMotion::kWeavingSpin) Weave();
}

void CWeaponShell::LeaveTrail()
{
    switch (m_Class.trail) {
    case ShellTrail::kNone: return;
    case ShellTrail::kSmoke: m_Battle.SpawnSmoke(m_iX, m_iY); return;
    case ShellTrail::kLaser: m_Battle.SpawnLaserTrail(m_iX, m_iY); return;
    case ShellTrail::kMeteorSmoke: {
        // The visual generator moves smoke pictures only, so these draws have no influence on the
        // flight, which must come out alike on all clients.
        platform::RandomGenerator& random = m_Battle.m_VisualRandom;
        for (int i = 0; i < kMeteorPuffs; ++i) {
            const int dx = random.Next() % (2 * kMeteorPuffSpread + 1) - kMeteorPuffSpread;
            const int dy = random.Next() % (2 * kMeteorPuffSpread + 1) - kMeteorPuffSpread;
            m_Battle.SpawnSmoke(m_iX + dx, m_iY + dy);
        }
        return;
    }
    }
}

void CWeaponShell::Home()
{
    // Homing locks on once: not on the first tick, as m_bStarted is set after the first Step, and
    // not before the shell is falling. Later ticks return here, so the shell heads for where the
    // target stood and does not follow it.
    if (m_bHoming || !m_bStarted || m_iVY <= 0) return;
    // The search is centred on where the present velocity would bring the shell in 10 ticks,
    // without gravity or wind. At 400 hundredths a tick that is 40 px ahead.
    const std::int64_t px = (m_iX100 + kHomingLookAhead * m_iVX) / 100;
    const std::int64_t py = (m_iY100 + kHomingLookAhead * m_iVY) / 100;
    // The constant is stored squared and taken unsigned: a range whose square passes 2^31 still homes.
    const auto range = static_cast<std::uint32_t>(m_Battle.GameData().m_aiGameDat[kHomingRangeConstant]);
    const CTank* target = nullptr;
    std::int64_t nearest = 0;
    for (const CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
        const std::int64_t d2 = blast::Squared(tank->m_iX - px, tank->m_iY - py);
        if (static_cast<std::uint64_t>(d2) >= range) continue;
        // Distance alone decides, whatever the tank's team. On a tie the tank met first stays the
        // target.
        if (!target || d2 < nearest) {
            target = tank;
            nearest = d2;
        }
    }
    if (!target) return;
    m_iTargetX = target->m_iX;
    m_iTargetY = target->m_iY;
    const std::int64_t dx = static_cast<std::int64_t>(m_iTargetX) - m_iX;
    const std::int64_t dy = static_cast<std::int64_t>(m_iTargetY) - m_iY;
    // Offsets are in pixels and speeds in 1/100 px, so a factor of 10 covers the way in 10 ticks.
    // For an offset of 30 and 20 the sum is 500, below 700, so the factor is 20: the speed is 600
    // and 400, and the shell arrives in 5 ticks.
    const std::int64_t factor =
        std::abs(dx * kHomingSpeedFactor) + std::abs(dy * kHomingSpeedFactor) < kHomingMinSpeed ? kHomingSlowFactor
                                                                                                 : kHomingSpeedFactor;
    m_iVX = dx * factor;
    m_iVY = dy * factor;
    // With wind and gravity left on, Fly would bend the straight line away from the target.
    m_iAX = 0;
    m_iAY = 0;
    m_bHoming = 1;
    m_Battle.PlaySound(kHomingSound);
}

void CWeaponShell::Weave()
{
    // The phase turns on every sixth call and then holds for that call and the next five, so a
    // phase of 1 moves the shell 18 px before it turns back.
    if (++m_iWeaveTicks > kWeaveTicks) {
        m_iWeaveTicks = 0;
        m_iWeavePhase = -m_iWeavePhase;
    }
    m_iY += kWeaveStep * m_iWeavePhase;
    // Both positions must move together: Fly rebuilds m_iY from m_iY100, and a shift of the pixel
    // value alone would be lost on the next tick.
    m_iY100 += 100 * kWeaveStep * m_iWeavePhase;
}

void CWeaponShell::HurtAround(ShellImpact impact) const
{
    // Poison reaches as far as the blast, immobility only as far as the plain radius. For a radius
    // of 20 the squared limits are 500 and 400, so a tank 21 px away (441) can be poisoned but not
    // immobilised.
    const std::int64_t poisonRange = BlastRange();
    const std::int64_t stillRange = blast::Squared(m_iRadius, 0);
    for (CTank* tank = m_Battle.FirstTank(); tank; tank = m_Battle.NextTank(tank)) {
        if (!CBattle::InPlay(*tank)) continue;
        const std::int64_t d2 = blast::Squared(m_iX - static_cast<std::int64_t>(tank->m_iX),
                                               m_iY - static_cast<std::int64_t>(tank->m_iY));
        if (impact == ShellImpact::kPoison && d2 < poisonRange) {
            tank->m_bPoisoned = 1;
            // A tank that is already poisoned starts its count again; immobile turns are likewise
            // set to 3, not added up.
            tank->m_iPoisonCount = 0;
        } else if (impact == ShellImpact::kImmobile && d2 < stillRange) {
            tank->m_iImmobileTurns = kImmobileTurns;
        }
    }
}

void CWeaponShell::Impact()
{
    const ShellImpact impact = m_Class.impact;
    switch (impact) {
    case ShellImpact::kDrill: DrillImpact(); return;
    case ShellImpact::kSkyStrike:
        // The strike ends the shot, with the opposite of the shell's strength.
        m_Battle.SpawnSkyStrike(m_iX, m_bPowered ? 0 : 1);
        // Sets the flag without Finish, which would report the end of the shot now instead of
        // leaving that to the strike.
        m_bFinished = 1;
        return;
    case ShellImpact::kMine:
        // A mine is laid on ground only, without crater or blast; on a tank the shell falls
        // through to the standard impact.
        if (m_iHit == kHitTerrain) {
            m_Battle.SpawnMine(m_iX, m_iY, m_byTeam);
            // Both shells of the pair end the shot: each one that lands must say so.
            Finish();
            return;
        }
        break;
    case ShellImpact::kPoison:
    // Runs ahead of BlastDamage, so the InPlay test sees the tanks as they were before this blast
    // hurt them.
    case ShellImpact::kImmobile: HurtAround(impact); break;
    default: break;
    }
    // The standard impact.
    if (m_bEndsShot) m_Battle.EndShot(m_nSub, 1);
    Crater();
    BlastDamage();
    // EndShot was already called above, so Finish here would report the shot a second time.
    m_bFinished = 1;
    if (impact == ShellImpact::kGroundFire) m_Battle.SpawnGroundFire(m_iX, m_iY, CGroundFire::kSpreadBoth);
    if (impact == ShellImpact::kGasCloud) m_Battle.SpawnGasCloud(m_iX, m_iY);
    SpawnEffect(m_Class.effect == ShellEffect::kBigExplosion);
    ImpactExtras();
}

void CWeaponShell::DrillImpact()
{
    // Each hit is weaker than the one before, and the radius must be set first because crater,
    // blast range and flames read it. With m_iDrillRadius 30, a class of 4 hits gives 30, 22, 15
    // and 7; one of 3 hits starts at 22. Multiplying before dividing keeps the fraction until the
    // end.
    m_iRadius = m_iHitsLeft * m_iDrillRadius / 4;
    m_iDamage = m_iHitsLeft * m_iDrillDamage / 4;
    Crater();
    BlastDamage();
    // A drilling hit is crater, blast and explosion only: a fire or gas shot it carries is not lit.
    SpawnEffect(m_Class.effect == ShellEffect::kDrillExplosion && m_iHitsLeft > kBigDrillHits);
    // While hits remain, m_iHit has to be cleared, or Tick would call Impact again on the next
    // tick even in open air. The velocity is kept, so the shell goes on in the same direction.
    if (--m_iHitsLeft > 0) {
        // On through the hole, from where it stopped.
        m_iHit = kFlying;
        return;
    }
    // Reached on the last hit alone, so a drilling shell reports the end of the shot once.
    Finish();
}

// The flag matters only to classes that use an explosion; sprite effects ignore it. Flames take
// the current radius, so they shrink with each drilling hit.
void CWeaponShell::SpawnEffect(bool big)
{
    switch (m_Class.effect) {
    case ShellEffect::kNone: return;
    case ShellEffect::kSprite:
    case ShellEffect::kSpriteFlames2:
        m_Battle.SpawnSprite(m_iX, m_iY, m_Class.spriteSet, m_Class.spriteFrames, m_Class.effectPicture);
        if (m_Class.effect == ShellEffect::kSpriteFlames2) m_Battle.SpawnFlames2(m_iX, m_iY, m_iRadius, m_iRadius);
        return;
    default:
        m_Battle.SpawnExplosion(big ? 1 : 0, m_iX, m_iY, m_Class.effectPicture);
        m_Battle.SpawnFlames(m_iX, m_iY, m_iRadius, m_iRadius);
        return;
    }
}

void CWeaponShell::DrawMarker(CGraphicsManager* g)
{
    // Shown while a locked-on shell is falling. Draw has already returned for a null g, so g is
    // not tested again.
    if (!m_bHoming || m_iVY <= 0) return;
    const CTerrain& terrain = *m_Battle.m_pTerrain;
    g->DrawPicture(kMarkerPicture + m_iMarkFrame, m_iTargetX - terrain.m_iViewX, m_iTargetY - terrain.m_iViewY,
                   kMarkerDepth, 0, this);
}
