// A position as the input-method library's exports return it (x in the low, y in the high 32 bits),
// split for comparisons in tests.
#pragma once

#include <cstdint>
#include <ostream>

#include "ime/wenlex.h"

namespace imetest {

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline Point At(std::int64_t pos) { return {WenlexPosX(pos), WenlexPosY(pos)}; }

}  // namespace imetest
