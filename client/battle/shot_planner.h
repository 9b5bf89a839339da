// The aim of a scripted opponent: which enemy tank to shoot at, and the facing, angle and power that
// put the shot there, found by flying trial shots over a snapshot of the battle. It only reads the
// battle: the trial shots fly over copies of the ground and of the tanks' places, and the error of the
// aim comes from a generator of its own, never from the battle's.
//
// A trial shot is the shot's first shell as the battle fires it (from the muzzle, at the world angle of
// the facing's slope, with the wind and gravity), walked pixel by pixel through the ground and the
// tanks by the battle's own flight rules. What only some shells do (homing, weaving, the tornado, the
// fire wall, shields) is left out: the shot lands where a plain shell would.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/battle/shell.h"

class CBattle;
class CTank;

class CShotModel {
public:
    // Copies the battle's ground, the tanks still in the world and the wind.
    explicit CShotModel(const CBattle& battle);

    struct Landing {
        int iX = 0, iY = 0;
        int iHit = CShell::kFlying;   // kHitTerrain, kHitTank, or kFlying when the shell left the world
        int iSlot = -1;               // the tank hit
    };
    // Where a shell launched at (x, y) px with the velocity given comes down.
    Landing Fly(int x, int y, CShell::Velocity velocity) const;

    int Wind() const { return m_iWind; }

private:
    struct TankSpot {
        int slot, x, y;
    };
    bool Solid(int x, int y) const;

    int m_iWidth = 0;
    int m_iWind = 0;
    std::vector<std::uint8_t> m_abySolid;   // rows of m_iWidth, 1 for ground
    std::vector<TankSpot> m_Tanks;
};

struct CShotPlan {
    int bFacingRight = 1;
    int iAngle = 0;        // the tank's own angle (the keys turn it), not the world angle
    int iPower = 0;
    int iAimX = 0, iAimY = 0;          // the point aimed at: the target's middle moved by the error
    CShotModel::Landing landing;       // where the trial shot came down
};

// The point a blast is measured from: the middle of the top of the tank's box.
int AimHeightAbove();

// The enemy to shoot at: `choice` >= 0 names a slot; kTargetNearest the living enemy nearest in x;
// kTargetWeakest the one with the fewest hit points left (the nearest of those); kTargetDrawn one of
// them drawn from `seed`. Null when none is left (or the slot names none).
inline constexpr int kTargetNearest = -1;
inline constexpr int kTargetDrawn = -2;
inline constexpr int kTargetWeakest = -3;
const CTank* ChooseTarget(const CBattle& battle, const CTank& shooter, int choice, std::uint32_t seed);

// The facing, angle and power of the shooter whose trial shot comes down nearest the point aimed at:
// the target's middle, moved left or right by up to `errorPixels` drawn from `seed` (0: no error). Only
// aims the keys can reach count: the angle between the tank's bounds (the current one alone while the
// angle is locked), a power from 1 (half the limit while the power is halved) to the limit. Nearer
// aims win; among equally near ones, the one the fewest key ticks away. Nullopt when the shooter has
// no power at all.
std::optional<CShotPlan> PlanShot(const CBattle& battle, const CTank& shooter, const CTank& target, int errorPixels,
                                  std::uint32_t seed);
