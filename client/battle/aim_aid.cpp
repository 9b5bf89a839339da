/*
 * Steps a shot's flight in integer hundredths of a pixel from the velocity CShell gives, and
 * compares an address with the configured prefixes.
 */
#include "client/battle/aim_aid.h"

#include <cstdint>

#include "client/battle/battle.h"
#include "client/battle/shell.h"
#include "client/battle/tank.h"

namespace {

constexpr std::int64_t kGravity = 100;

}  // namespace

int AimAidPower(const CTank& tank, int markX)
{
    // Multiplying first keeps the fraction: limit 400 and marker 386 give 400 * 160 / 320 = 200,
    // where dividing first would give 0.
    return tank.m_iPowerLimit * (markX - CBattle::kInitialPowerX) / CBattle::kPowerBarLength;
}

std::vector<CAimPoint> AimPath(const CTank& tank, int markX, int wind, int width)
{
    const CShell::Velocity start = CShell::StartVelocity(tank.m_iShotAngle, AimAidPower(tank, markX));
    std::int64_t vx = start.vx, vy = start.vy;
    std::int64_t x = tank.MuzzleX() * std::int64_t{100};
    std::int64_t y = tank.MuzzleY() * std::int64_t{100};
    std::vector<CAimPoint> path;
    // The fall speeds up by 1 px a step, so every path comes down below the world.
    for (;;) {
        x += vx;
        y += vy;
        vy += kGravity;
        vx += wind - 1;
        // x is tested before dividing because -50 / 100 truncates to 0 and would pass as column 0.
        // Negative y is allowed, since a shot may rise above the world and return.
        if (x < 0 || x / 100 >= width || y / 100 >= CTerrain::kRows) break;
        path.push_back({static_cast<int>(x / 100), static_cast<int>(y / 100)});
    }
    return path;
}

bool AimAidHostMatches(std::string_view address, const std::array<std::string, 2>& prefixes)
{
    // An empty prefix would match every address, so it is skipped.
    for (const std::string& prefix : prefixes)
        if (!prefix.empty() && address.substr(0, prefix.size()) == prefix) return true;
    return false;
}
