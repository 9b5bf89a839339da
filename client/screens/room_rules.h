// The room's rules as pure functions over its slot table: who may start, whether the ready button is
// usable, the boss marks of the boss mode, the own tank's statistics and the easing of the shown numbers.
// Room values may arrive unreduced (second program): a team outside 0..7 counts as no team, so nothing
// here indexes past its eight entries.
#pragma once

#include <array>
#include <cstdint>

#include "client/data/game_tables.h"

class CServerData;

inline constexpr int kRoomSlots = 8;
inline constexpr int kRoomTeams = 8;

// The eight slots as the rules read them: status (0 empty, 13 shop, 14 room, 15 game, 16 result),
// team (0..7, 200 no team) and ready flag (nonzero ready).
struct RoomSlotTable {
    std::array<std::uint8_t, kRoomSlots> status{};
    std::array<std::uint8_t, kRoomSlots> team{};
    std::array<std::uint8_t, kRoomSlots> ready{};

    bool Occupied(int slot) const { return status[static_cast<std::size_t>(slot)] != 0; }
    // The slot is occupied and in one of the eight teams.
    bool Teamed(int slot) const { return Occupied(slot) && team[static_cast<std::size_t>(slot)] < kRoomTeams; }
};

RoomSlotTable SlotTableOf(const CServerData& data);

// The master may start: every team with players has as many as the others, at least two teams are
// present, every occupied slot but the master's is ready and every teamed slot is in the room.
bool StartAllowed(const RoomSlotTable& slots, int masterSlot);
// A teamed player is still in a game (the ready button waits for him).
bool TeamedPlayerInGame(const RoomSlotTable& slots);

// Keeps, for every team with more than one boss bit, only the bit of its lowest slot.
int TrimBossMask(const RoomSlotTable& slots, int mask);
// Clears the bits of empty and teamless slots and gives every team that has players but no boss its
// lowest slot.
int FillBossMask(const RoomSlotTable& slots, int mask);
// The lowest occupied slot of every team.
int FirstSlotOfEachTeam(const RoomSlotTable& slots);

// The team a player who just joined asks for: over the other players' teams, the team with the most
// players is found (first on ties), then the team with the most players among the rest; both searches
// skip the team number that equals the own slot number and start from team 0 with no players. -1 when
// fewer than two teams have players.
int AutoTeamChoice(const RoomSlotTable& slots, int ownSlot);

// The six bar targets and the icon mask of a tank type's row of the character table.
struct StatTargets {
    std::array<int, 6> bars{};
    int icons = 0;
};
StatTargets StatTargetsOf(const gametables::CharacterRecord& row);

// One step of a shown number toward its target: an eighth of the distance, at least 1.
int EaseToward(int current, int target);
