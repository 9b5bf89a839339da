/*
 * Turns squared distances into whole-number damage for four kinds of blast. Falloff supplies the
 * common first factor; each formula then scales it by strength, defence and armour. Every division
 * truncates, so reordering the factors changes the results. The functions keep no state.
 */
#include "client/battle/blast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace blast {

namespace {

constexpr std::uint8_t kHighNibble = 0xF0;
constexpr std::uint8_t kLowNibble = 0x0F;
constexpr std::uint8_t kArmourBit4 = 1 << 4;
constexpr std::uint8_t kHitBit7 = 1 << 7;
constexpr std::uint8_t kStrikeArmourBit = 1 << 1;
// Distances and radii far beyond any stage are held here, so that no square or product overflows.
constexpr std::int64_t kLargest = std::int64_t{1} << 24;

// Every formula's first value is held to an int; the factors after it then cannot overflow.
int Clamp(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Products saturate: only tables with absurd values come near the ends.
std::int64_t Mul(std::int64_t a, std::int64_t b)
{
    std::int64_t product;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    // An operand of 0 cannot overflow, so comparing the signs is enough to pick the end.
    return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

std::int64_t Range(std::int64_t radius)
{
    const std::int64_t r = std::clamp(radius, -kLargest, kLargest);
    // The quarter truncates: radius 25 gives 625 + 156 = 781, a reach of about 27.9.
    return r * r + r * r / 4;
}

std::int64_t Squared(std::int64_t dx, std::int64_t dy)
{
    dx = std::clamp(dx, -kLargest, kLargest);
    dy = std::clamp(dy, -kLargest, kLargest);
    return dx * dx + dy * dy;
}

std::int64_t Falloff(std::int64_t r2, std::int64_t d2)
{
    // With d2 above r2 this is 0 or negative, and the formulas carry the sign on, so callers must
    // check the range first.
    return static_cast<std::int64_t>(std::trunc(std::sqrt(static_cast<double>(r2)) - std::sqrt(static_cast<double>(d2))));
}

int ShellDamage(std::int64_t r2, std::int64_t d2, std::int64_t e, std::int64_t r, std::int64_t d, std::uint8_t a,
                std::uint8_t b)
{
    if (r <= 0 || d <= 0) return 0;
    // With r2 = 2000, d2 = 400, e = 50, r = 40 and d = 120: falloff 24, then 1200 / 40 = 30, then
    // 3000 / 120 = 25. If all three armour rules apply, 25 becomes 20, then 22, then 19.
    std::int64_t m = Clamp(Mul(Mul(Falloff(r2, d2), e) / r, 100) / d);
    if (a & b & kHighNibble) m = m * 8 / 10;
    if ((a & kArmourBit4) && (b & kHitBit7)) m += m / 10;
    if (a & b & kLowNibble) m = m * 9 / 10;
    return Clamp(m);
}

int MineDamage(std::int64_t r2, std::int64_t d2, std::int64_t e, std::int64_t r, std::int64_t defence,
               bool sharedBits)
{
    if (r <= 0) return 0;
    std::int64_t m = Clamp(Mul(Mul(Falloff(r2, d2), e) / r, defence) / 100);
    if (sharedBits) m = m * 7 / 10;
    return Clamp(m);
}

int ItemBoxDamage(std::int64_t d2, std::int64_t defence)
{
    constexpr std::int64_t kRange = 500;
    constexpr std::int64_t kStrength = 100, kPer = 25;
    // At d2 = 100 the falloff is 12, so a defence of 50 gives 48 x 50 / 100 = 24.
    return Clamp(Mul(Falloff(kRange, d2) * kStrength / kPer, defence) / 100);
}

int SkyStrikeDamage(std::int64_t r2, std::int64_t d2, std::int64_t e, std::int64_t r, std::int64_t defence,
                    std::uint8_t armour, bool plain)
{
    if (r <= 0 || defence <= 0) return 0;
    // The half is cut before the falloff multiplies it: e = 25 gives 37.
    const std::int64_t strength = plain ? e : e * 3 / 2;
    std::int64_t m = Clamp(Mul(Mul(Falloff(r2, d2), strength) / r, 100) / defence);
    if (armour & kStrikeArmourBit) m = m * 7 / 10;
    return Clamp(m);
}

}  // namespace blast
