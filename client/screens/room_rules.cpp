/*
 * Works out the room's rules from a snapshot of its slots: whether a battle may start, which team
 * to suggest and who the bosses are. SlotTableOf copies the server data into a table and the rules
 * read only that copy, so a new table is needed after a slot changes. Boss masks use one bit per
 * slot, slot 0 being the lowest. Apart from the slots, StatTargetsOf turns a tank's table row into
 * display targets, and EaseToward moves a shown value one step closer to its target.
 */
#include "client/screens/room_rules.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "client/server_data/server_data.h"

namespace {

constexpr std::uint8_t kStatusInRoom = 14;
constexpr std::uint8_t kStatusInGame = 15;
constexpr int kEaseDivisor = 8;

int Bit(int slot) { return 1 << slot; }

int ClampToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

RoomSlotTable SlotTableOf(const CServerData& data)
{
    RoomSlotTable slots;
    for (int s = 0; s < kRoomSlots; ++s) {
        const auto i = static_cast<std::size_t>(s);
        slots.status[i] = data.m_abySlotStatus[s];
        slots.team[i] = data.m_abyTeam[s];
        slots.ready[i] = data.m_abyReady[s];
    }
    return slots;
}

bool StartAllowed(const RoomSlotTable& slots, int masterSlot)
{
    int players[kRoomTeams] = {};
    for (int s = 0; s < kRoomSlots; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (!slots.Occupied(s)) continue;
        // Applies to every occupied slot, with or without a team; only the master is exempt.
        if (s != masterSlot && !slots.ready[i]) return false;
        // A ready player without a team neither blocks the start nor counts towards the team
        // sizes.
        if (!slots.Teamed(s)) continue;
        if (slots.status[i] != kStatusInRoom) return false;
        ++players[slots.team[i]];
    }
    int teams = 0, smallest = 0, largest = 0;
    for (const int n : players) {
        if (n == 0) continue;
        smallest = teams == 0 ? n : std::min(smallest, n);
        largest = std::max(largest, n);
        ++teams;
    }
    // Empty teams are left out of the comparison: 2 against 2 may start, 2 against 1 may not, and
    // 4 players in a single team may not.
    return teams >= 2 && smallest == largest;
}

int AutoTeamChoice(const RoomSlotTable& slots, int ownSlot)
{
    int players[kRoomTeams] = {};
    for (int s = 0; s < kRoomSlots; ++s)
        if (s != ownSlot && slots.Teamed(s)) ++players[slots.team[static_cast<std::size_t>(s)]];
    // With fewer than two teams in play there is nothing to choose between, and -1 says so.
    if (std::count_if(std::begin(players), std::end(players), [](int n) { return n > 0; }) < 2) return -1;
    const auto most = [&](int skipped) {
        int best = 0, bestPlayers = 0;
        for (int t = 0; t < kRoomTeams; ++t) {
            if (t == ownSlot || t == skipped) continue;
            // The strict comparison lets the lower team number win a tie.
            if (players[t] > bestPlayers) {
                best = t;
                bestPlayers = players[t];
            }
        }
        return best;
    };
    // The inner call finds the largest team and the outer one the largest apart from it, that is
    // the second largest. For an own slot of 7 and teams of 3, 2 and 1 players the answer is team
    // 1.
    return most(most(-1));
}

bool TeamedPlayerInGame(const RoomSlotTable& slots)
{
    for (int s = 0; s < kRoomSlots; ++s)
        if (slots.Teamed(s) && slots.status[static_cast<std::size_t>(s)] == kStatusInGame) return true;
    return false;
}

int TrimBossMask(const RoomSlotTable& slots, int mask)
{
    int bosses[kRoomTeams] = {};
    for (int s = 0; s < kRoomSlots; ++s)
        if (slots.Teamed(s) && (mask & Bit(s))) ++bosses[slots.team[static_cast<std::size_t>(s)]];
    for (int t = 0; t < kRoomTeams; ++t) {
        if (bosses[t] <= 1) continue;
        bool kept = false;
        for (int s = 0; s < kRoomSlots; ++s) {
            if (!slots.Teamed(s) || slots.team[static_cast<std::size_t>(s)] != t || !(mask & Bit(s))) continue;
            // The lowest marked slot of the team stays and later ones lose their bit. With slots 1
            // and 4 in one team a mask of 18 becomes 2.
            if (kept) mask &= ~Bit(s);
            kept = true;
        }
    }
    return mask;
}

int FillBossMask(const RoomSlotTable& slots, int mask)
{
    int players[kRoomTeams] = {};
    int bosses[kRoomTeams] = {};
    int first[kRoomTeams];
    std::fill(std::begin(first), std::end(first), -1);
    for (int s = 0; s < kRoomSlots; ++s) {
        if (!slots.Teamed(s)) {
            // A slot without a team cannot hold a boss, so a mark left there is removed.
            mask &= ~Bit(s);
            continue;
        }
        const int t = slots.team[static_cast<std::size_t>(s)];
        if (players[t]++ == 0) first[t] = s;
        if (mask & Bit(s)) ++bosses[t];
    }
    // Only teams without a boss are given one, their first slot: a team in slots 2 and 5 with mask
    // 0 gives 4. Teams with several bosses keep them; reducing those is the work of TrimBossMask.
    for (int t = 0; t < kRoomTeams; ++t)
        if (players[t] > 0 && bosses[t] == 0) mask |= Bit(first[t]);
    return mask;
}

int FirstSlotOfEachTeam(const RoomSlotTable& slots)
{
    int mask = 0;
    bool seen[kRoomTeams] = {};
    for (int s = 0; s < kRoomSlots; ++s) {
        if (!slots.Teamed(s)) continue;
        const int t = slots.team[static_cast<std::size_t>(s)];
        if (seen[t]) continue;
        seen[t] = true;
        mask |= Bit(s);
    }
    return mask;
}

StatTargets StatTargetsOf(const gametables::CharacterRecord& row)
{
    // 64-bit arithmetic: table values of any size give a target rather than an overflow.
    const auto fourFifths = [](std::int32_t v) { return ClampToInt(static_cast<long long>(v) * 4 / 5); };
    const auto fifth = [](std::int32_t v) { return ClampToInt(static_cast<long long>(v) / 5); };
    StatTargets targets;
    targets.bars = {
        fourFifths(row.defence),                                                      // row byte 20
        fourFifths(row.movePerTurn),                                                  // row byte 12
        fifth(row.weapon1Damage),                                                     // row byte 28
        fifth(row.weapon2Damage),                                                     // row byte 36
        ClampToInt(static_cast<long long>(row.angleTop) - row.angleBottom),           // row bytes 0 and 4
        fourFifths(row.powerLimit),                                                   // row byte 24
    };
    targets.icons = row.armour;                                                       // row byte 96
    return targets;
}

int EaseToward(int current, int target)
{
    const long long distance = static_cast<long long>(target) - current;
    long long step = distance / kEaseDivisor;
    // Division drops the fraction, so a distance of 40 moves by 5 but one of 7 would not move at
    // all. The step of 1 lets the value reach its target, and no step is longer than the distance,
    // so it does not overshoot.
    if (step == 0 && distance != 0) step = distance > 0 ? 1 : -1;
    return ClampToInt(current + step);
}
