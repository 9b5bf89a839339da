// The room's game settings and the battle's start values. The application object holds them (it derives
// from this block, so they are its own members); the room and game-start parsers of the server data write
// them and the battle reads them.
#pragma once

#include <cstdint>

struct CBattleSettings {
    int m_iGameMode = 0;       // 0 normal, 1 super, 2 boss, 3 special weapons
    int m_iGameSpeed = 0;      // 0 normal, 1 fast
    int m_iTeamDamage = 0;     // 0 on, 1 off
    int m_iBossMask = 0;       // bit i: slot i is its team's boss
    int m_iBattleTag = 0;      // fresh random values at each game start
    int m_iHitTag = 0;
    std::uint8_t m_byStageEvent = 0;  // 1 meteor shower, 2 earthquake, 3 random mines
};
