// The developer's aim aid: the path the own tank's shot would take at the power the panel's marker
// stands for, and whether this machine may show it. It is off unless the settings turn it on.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CTank;

struct CAimPoint {
    int x, y;
    bool operator==(const CAimPoint&) const = default;
};

// The power the marker at markX stands for: the tank's power limit x (markX - 226) / 320.
int AimAidPower(const CTank& tank, int markX);

// The shot's path from the muzzle at the tank's shot angle and the marker's power, one point a step:
// position += velocity, then vertical velocity + 100 and horizontal velocity + wind - 1, in 1/100 px,
// until the path leaves the terrain's width or row 960.
std::vector<CAimPoint> AimPath(const CTank& tank, int markX, int wind, int width);

// Whether an address begins with one of the prefixes: the address cut to each prefix's length equals it.
bool AimAidHostMatches(std::string_view address, const std::array<std::string, 2>& prefixes);
