// The type ids of the battle's world objects. The world list ticks in ascending type order, so this
// table is the order of the simulation within one tick: the hazards harm before the shells fly, the
// shells fly before the mines look for tanks, the tanks move after both.
#pragma once

namespace worldtype {

inline constexpr int kGasCloud = 100;
inline constexpr int kGroundFire = 150;
inline constexpr int kFlame = 200;
inline constexpr int kExplosion = 250;      // explosions and sprite effects
inline constexpr int kShell = 300;
inline constexpr int kSmoke = 310;
inline constexpr int kLaserTrail = 320;
inline constexpr int kSpark = 330;
inline constexpr int kGroundObject = 400;   // mines and item boxes
inline constexpr int kTank = 1000;
inline constexpr int kEvent = 1050;         // map events and sky strikes
inline constexpr int kColumn = 1100;        // the fire wall and the tornado
inline constexpr int kFallingBox = 1200;
inline constexpr int kRain = 1300;
inline constexpr int kLeaf = 1350;

inline constexpr int kNoSub = -1;
// The two columns have fixed sub ids, so that shells find them.
inline constexpr int kFireWallSub = 0;
inline constexpr int kTornadoSub = 1000;

}  // namespace worldtype
