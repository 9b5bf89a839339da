// The damage formulas of the battle's blasts. Each falls off with the distance from the centre,
// trunc(sqrt(r2) - sqrt(d2)), in integer arithmetic from left to right; the shell and the sky strike
// divide by the tank's defence, the mine multiplies by it. Worked in 64 bits and clamped to an int.
#pragma once

#include <cstdint>

namespace blast {

// R^2 + R^2 / 4: the squared blast range of radius R.
std::int64_t Range(std::int64_t radius);
std::int64_t Squared(std::int64_t dx, std::int64_t dy);
// trunc(sqrt(r2) - sqrt(d2)).
std::int64_t Falloff(std::int64_t r2, std::int64_t d2);

// A shell of damage e (already x 3 / 2 when powered) and radius r against defence d, armour bits a and
// the shell's hit bits b: m = falloff x e / r x 100 / d; x 8 / 10 when a and b share a high-nibble bit;
// + m / 10 when a has bit 4 and b bit 7; then x 9 / 10 when they share a low-nibble bit. A radius or
// defence of 0 or less hurts nothing (as does a radius of 0 or less in the others).
int ShellDamage(std::int64_t r2, std::int64_t d2, std::int64_t e, std::int64_t r, std::int64_t d, std::uint8_t a,
                std::uint8_t b);
// A mine of damage e and radius r: falloff x e / r x defence / 100, x 7 / 10 when the armour shares a bit
// with the mine's hit bits.
int MineDamage(std::int64_t r2, std::int64_t d2, std::int64_t e, std::int64_t r, std::int64_t defence,
               bool sharedBits);
// An item box blowing up, within the squared range 500: falloff x 100 / 25 x defence / 100 (it multiplies
// by the defence, as the mine does).
int ItemBoxDamage(std::int64_t d2, std::int64_t defence);
// A sky strike of damage e (x 3 / 2 unless plain) and radius r: falloff x e / r x 100 / defence, x 7 / 10
// when the armour has bit 1.
int SkyStrikeDamage(std::int64_t r2, std::int64_t d2, std::int64_t e, std::int64_t r, std::int64_t defence,
                    std::uint8_t armour, bool plain);

}  // namespace blast
