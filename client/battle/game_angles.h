// The game's one degree-to-radian factor, a little short of pi / 180: shells, meteors and the panel's dial
// all turn degrees with it, so every client computes the same trajectories.
#pragma once

inline constexpr double kRadiansPerDegree = 0.01745328888888889;
