/*
 * Finds an aim by brute force: it flies a trial shot for each facing, angle and power within the
 * shooter's reach and keeps the one landing nearest a point on the target. ChooseTarget picks the
 * tank; PlanShot then builds one CShotModel and calls its Fly for each candidate. The model copies
 * ground, tank spots and wind when constructed, so it goes stale as soon as the battle moves on.
 * Random draws come only from the caller's seed, so the same battle state and seed give the same
 * answer.
 */
#include "client/battle/shot_planner.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "client/battle/battle.h"
#include "client/battle/shell_path.h"
#include "client/battle/tank.h"
#include "client/battle/terrain.h"
#include "platform/random.h"

namespace {

// Clamps instead of wrapping: Fly works in 64 bits, and a position beyond int must still read as
// far outside to Solid and LeavesWorld.
int ToInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool IsEnemy(const CTank& shooter, const CTank& tank)
{
    return &tank != &shooter && CBattle::InPlay(tank) && tank.m_iTeam != shooter.m_iTeam;
}

}  // namespace

// Without a terrain the width stays 0, and Solid then answers false everywhere.
CShotModel::CShotModel(const CBattle& battle) : m_iWind(battle.m_iWind)
{
    if (const CTerrain* terrain = battle.m_pTerrain.get()) {
        m_iWidth = terrain->Width();
        m_abySolid.resize(static_cast<std::size_t>(m_iWidth) * CTerrain::kRows);
        for (int y = 0; y < CTerrain::kRows; ++y)
            for (int x = 0; x < m_iWidth; ++x)
                m_abySolid[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_iWidth) + static_cast<std::size_t>(x)] =
                    terrain->PixelAt(x, y) != 0 ? 1 : 0;
    }
    // In slot order, as the battle's shells test them; tanks that fell out of the world are not hit.
    for (const CTank* t = battle.FirstTank(); t; t = battle.NextTank(t))
        if (!t->m_bRemoved) m_Tanks.push_back({t->Slot(), t->m_iX, t->m_iY});
}

bool CShotModel::Solid(int x, int y) const
{
    // Outside the copied ground counts as air, so a shell above the top row flies on; the test
    // also keeps the index below within the array.
    if (x < 0 || x >= m_iWidth || y < 0 || y >= CTerrain::kRows) return false;
    return m_abySolid[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_iWidth) + static_cast<std::size_t>(x)] != 0;
}

CShotModel::Landing CShotModel::Fly(int x, int y, CShell::Velocity velocity) const
{
    // Positions are kept in 1/100 px so that slow drift adds up: from x 50 with vx 250, x100 goes
    // from 5000 to 5250 and the walk ends at pixel 52.
    std::int64_t x100 = static_cast<std::int64_t>(x) * 100, y100 = static_cast<std::int64_t>(y) * 100;
    std::int64_t vx = velocity.vx, vy = velocity.vy;
    Landing landing;
    // The loop has no bound of its own; LeavesWorld ends it at the latest when ticks reaches
    // kFlightCap.
    for (int ticks = 1;; ++ticks) {
        const std::int64_t x0 = x100 / 100, y0 = y100 / 100;
        x100 += vx;
        y100 += vy;
        const auto visit = [&](std::int64_t px64, std::int64_t py64) {
            const int px = ToInt(px64), py = ToInt(py64);
            // Ground is tested before tanks, so a pixel that is both counts as terrain with slot
            // -1. The shooter is among the tanks too and can be hit by its own shot.
            int hit = Solid(px, py) ? CShell::kHitTerrain : CShell::kFlying;
            int slot = -1;
            for (std::size_t i = 0; i < m_Tanks.size() && hit == CShell::kFlying; ++i)
                if (shellpath::InTankBox(px, py, m_Tanks[i].x, m_Tanks[i].y)) {
                    hit = CShell::kHitTank;
                    slot = m_Tanks[i].slot;
                }
            if (hit == CShell::kFlying) return false;
            landing = {px, py, hit, slot};
            return true;
        };
        if (shellpath::Walk(x0, y0, x100 / 100, y100 / 100, visit)) return landing;
        // Wind and gravity act after the move, so the first tick flies at the launch velocity;
        // another order would shift every landing.
        vx += m_iWind;
        vy += CShell::kGravity;
        if (shellpath::LeavesWorld(ToInt(x100 / 100), ToInt(y100 / 100), m_iWind, m_iWidth, CTerrain::kRows, ticks,
                                   CShell::kFlightCap)) {
            // iHit stays kFlying here, which is how PlanShot tells a lost shell from a landing.
            landing.iX = ToInt(x100 / 100);
            landing.iY = ToInt(y100 / 100);
            return landing;
        }
    }
}

int AimHeightAbove() { return shellpath::kTankHeight; }

const CTank* ChooseTarget(const CBattle& battle, const CTank& shooter, int choice, std::uint32_t seed)
{
    // A named slot that is empty, out of play or on the shooter's team gives null, with no
    // fallback to another enemy.
    if (choice >= 0) {
        const CTank* tank = battle.Tank(choice);
        return tank && IsEnemy(shooter, *tank) ? tank : nullptr;
    }
    std::vector<const CTank*> enemies;
    for (const CTank* t = battle.FirstTank(); t; t = battle.NextTank(t))
        if (IsEnemy(shooter, *t)) enemies.push_back(t);
    if (enemies.empty()) return nullptr;
    if (choice == kTargetDrawn) {
        platform::RandomGenerator draw(seed);
        return enemies[static_cast<std::size_t>(draw.Next()) % enemies.size()];
    }
    // Hit points are kept as a negative count that rises to 0: the fewest left is the highest.
    const bool weakest = choice == kTargetWeakest;
    // On a full tie the first in the list wins. With weakest, -20 beats -80, so the tank with 20
    // points left is chosen.
    return *std::min_element(enemies.begin(), enemies.end(), [&](const CTank* a, const CTank* b) {
        if (weakest && a->m_iHp != b->m_iHp) return a->m_iHp > b->m_iHp;
        return std::abs(a->m_iX - shooter.m_iX) < std::abs(b->m_iX - shooter.m_iX);
    });
}

std::optional<CShotPlan> PlanShot(const CBattle& battle, const CTank& shooter, const CTank& target, int errorPixels,
                                  std::uint32_t seed)
{
    const int limit = shooter.m_iPowerLimit;
    if (limit <= 0) return std::nullopt;
    // A generator of the planner's own: the battle's draws stay as every client has them.
    platform::RandomGenerator draw(seed);
    // With errorPixels 10 the remainder is taken by 21, so a draw of 25 gives 4 - 10 = -6, six
    // pixels to the left.
    const int error = errorPixels > 0 ? draw.Next() % (2 * errorPixels + 1) - errorPixels : 0;
    const int aimX = target.m_iX + error;
    const int aimY = target.m_iY - AimHeightAbove();

    const CShotModel model(battle);
    // Matches ChargeAndFire, whose charge starts at half the limit while the power is halved; a
    // limit of 1 would halve to 0 and is raised to 1.
    const int lowPower = shooter.m_iHalfPowerTurns > 0 ? std::max(limit / 2, 1) : 1;
    // The range is widened to take in the current angle, so it is never empty: angle 10 with
    // bounds 20 to 60 searches 10 to 60.
    int lowAngle = std::min(shooter.m_iAngleBottom, shooter.m_iAngle);
    int highAngle = std::max(shooter.m_iAngleTop, shooter.m_iAngle);
    if (shooter.m_iAngleLockTurns) lowAngle = highAngle = shooter.m_iAngle;

    // Starts worse than any trial, so the first one flown always replaces it and a plan always
    // comes back.
    struct Best {
        std::int64_t miss = std::numeric_limits<std::int64_t>::max();
        int keys = std::numeric_limits<int>::max();
        CShotPlan plan;
    } best;
    const auto miss = [&](const CShotModel::Landing& landing) -> std::int64_t {
        // Half the maximum ranks a lost shell behind real landings, yet still ahead of the
        // starting value.
        if (landing.iHit == CShell::kFlying) return std::numeric_limits<std::int64_t>::max() / 2;
        const std::int64_t dx = landing.iX - static_cast<std::int64_t>(aimX);
        const std::int64_t dy = landing.iY - static_cast<std::int64_t>(aimY);
        return dx * dx + dy * dy;
    };
    for (const int facing : {shooter.m_bFacingRight ? 1 : 0, shooter.m_bFacingRight ? 0 : 1}) {
        const CTank::Muzzle muzzle = shooter.MuzzleFor(facing);
        for (int angle = lowAngle; angle <= highAngle; ++angle) {
            const int world = shooter.ShotAngleFor(angle, facing);
            // Turning round costs one key press, as in TryStep: going from angle 30 to 35 and
            // turning counts 6. Charging is not counted.
            const int keys = std::abs(angle - shooter.m_iAngle) + (facing != (shooter.m_bFacingRight ? 1 : 0) ? 1 : 0);
            // Every power: one unit moves a shot's landing by up to twice the power in pixels, and hills
            // break any order among the landings, so no bisection would find the best one.
            for (int power = lowPower; power <= limit; ++power) {
                const CShotModel::Landing landing =
                    model.Fly(muzzle.x, muzzle.y, CShell::StartVelocity(world, power));
                const std::int64_t m = miss(landing);
                // Strict comparisons keep the earlier trial on a full tie, which favours the
                // current facing, then the lower angle, then the lower power.
                if (m < best.miss || (m == best.miss && keys < best.keys)) {
                    best.miss = m;
                    best.keys = keys;
                    best.plan = {facing, angle, power, aimX, aimY, landing};
                }
            }
        }
    }
    return best.plan;
}
