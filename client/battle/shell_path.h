// The pieces of a shell's flight that need nothing but numbers: the walk of the pixels between two
// whole-pixel positions, the box a tank is hit in, and when a shell has left the world. The battle's
// shells fly by them, and the shot planner flies its trial shots by the same rules.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace shellpath {

inline constexpr int kMinorScale = 10000;       // the minor axis of the walk in 1/10000 px
inline constexpr int kTankReach = 10;           // a tank is hit within 10 px of its x ...
inline constexpr int kTankHeight = 17;          // ... from 17 px above its ground line down to it
inline constexpr int kOutsideMargin = 100;      // a shell flies this far outside the sides with the wind behind it

// Visits the pixels from (x0, y0) to (x1, y1), the first left out: along the longer axis one pixel at a
// time, the other coordinate in 1/10000 px, truncated. Stops at the first pixel for which `visit`
// answers true, and answers true then.
template <class Visit>
bool Walk(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, Visit&& visit)
{
    const std::int64_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    if (dy < dx) {
        const std::int64_t sx = x1 > x0 ? 1 : -1;
        const std::int64_t step = (y1 - y0) * kMinorScale / (dx + 1);
        std::int64_t minor = y0 * kMinorScale;
        for (std::int64_t k = 1; k <= dx; ++k) {
            minor += step;
            if (visit(x0 + k * sx, minor / kMinorScale)) return true;
        }
    } else {
        const std::int64_t sy = y1 > y0 ? 1 : -1;
        const std::int64_t step = (x1 - x0) * kMinorScale / (dy + 1);
        std::int64_t minor = x0 * kMinorScale;
        for (std::int64_t k = 1; k <= dy; ++k) {
            minor += step;
            if (visit(minor / kMinorScale, y0 + k * sy)) return true;
        }
    }
    return false;
}

// Whether pixel (px, py) lies in the hit box of a tank standing at (tx, ty).
inline bool InTankBox(int px, int py, int tx, int ty)
{
    return px >= tx - kTankReach && px <= tx + kTankReach && py >= ty - kTankHeight && py <= ty;
}

// Whether a shell at (x, y) under the wind `wind` has left a world `width` wide, or flown its longest.
inline bool LeavesWorld(int x, int y, int wind, int width, int rows, int flightTicks, int flightCap)
{
    return (x < 0 && wind <= 0) || x < -kOutsideMargin || y >= rows || (x >= width && wind >= 0) ||
           x >= width + kOutsideMargin || flightTicks >= flightCap;
}

}  // namespace shellpath
