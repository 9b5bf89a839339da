// The room's rules over slot tables: who may start, the ready button, the boss marks, the statistics.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "client/screens/room_rules.h"

namespace {

// Slot states as the rules read them, followed by the team value of a player without a team.
constexpr std::uint8_t kShop = 13, kRoom = 14, kGame = 15;
constexpr std::uint8_t kNone = 200;

// The defaults describe a ready player sitting in the room, so a case spells out only what differs
// from that.
struct SlotRow {
    int slot;
    std::uint8_t team;
    std::uint8_t ready = 1;
    std::uint8_t status = kRoom;
};

// Slots without a row keep the defaults of RoomSlotTable. The slot number is used as an index
// without a check, so it must lie inside the table, and a second row for the same slot replaces
// the first.
RoomSlotTable Table(const std::vector<SlotRow>& rows)
{
    RoomSlotTable t;
    for (const SlotRow& r : rows) {
        const auto i = static_cast<std::size_t>(r.slot);
        t.status[i] = r.status;
        t.team[i] = r.team;
        t.ready[i] = r.ready;
    }
    return t;
}

struct StartCase {
    const char* name;
    std::vector<SlotRow> slots;
    int master;
    bool allowed;
};

// The cases together pin the rule: at least two teams, all of the same size, with their players in
// the room and ready except for the master. A teamless player must be ready too but may be in the
// shop. Sizes 2, 2 and 1 fail just as 3 and 2 do.
TEST(RoomRulesTest, StartRule)
{
    const StartCase cases[] = {
        {"no teamed player", {{0, kNone, 0}, {1, kNone}}, 0, false},
        {"one team only", {{0, 1, 0}, {1, 1}, {2, 1}}, 0, false},
        {"two against two", {{0, 0, 0}, {1, 0}, {2, 3}, {3, 3}}, 0, true},
        {"one against one", {{4, 2, 0}, {7, 5}}, 4, true},
        {"a third team of one", {{0, 0, 0}, {1, 0}, {2, 3}, {3, 3}, {5, 6}}, 0, false},
        {"three against two", {{0, 0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 3}}, 0, false},
        {"a teamless player not ready", {{0, 0, 0}, {1, 1}, {2, kNone, 0}}, 0, false},
        {"a teamless player ready", {{0, 0, 0}, {1, 1}, {2, kNone, 1, kShop}}, 0, true},
        {"a teamed player in the shop", {{0, 0, 0}, {1, 1, 1, kShop}}, 0, false},
        {"a teamed player in a game", {{0, 0, 0}, {1, 1, 1, kGame}}, 0, false},
        {"the master need not be ready, the others must", {{0, 0, 0}, {1, 1, 0}}, 0, false},
        {"a master slot that names no slot", {{0, 0, 0}, {1, 1}}, 9, false},
        {"an unreduced team counts as none", {{0, 0, 0}, {1, 1}, {2, 9, 1, kShop}}, 0, true},
        {"ready values other than 1 count as ready", {{0, 0, 0}, {1, 1, 2}}, 0, true},
    };
    for (const StartCase& c : cases) EXPECT_EQ(StartAllowed(Table(c.slots), c.master), c.allowed) << c.name;
}

TEST(RoomRulesTest, ReadyWaitsForTeamedPlayersInAGame)
{
    EXPECT_FALSE(TeamedPlayerInGame(Table({{0, 1}, {1, 2, 0, kShop}})));
    // Only the status differs from the line above. Neither check asks whether the player is ready.
    EXPECT_TRUE(TeamedPlayerInGame(Table({{0, 1}, {1, 2, 0, kGame}})));
    EXPECT_FALSE(TeamedPlayerInGame(Table({{0, 1}, {1, kNone, 0, kGame}}))) << "no team";
    EXPECT_FALSE(TeamedPlayerInGame(Table({{0, 1}, {1, 9, 0, kGame}}))) << "an unreduced team";
}

// Both results are worked out from the original mask. The filled value is not made from the
// trimmed one.
struct MaskCase {
    const char* name;
    std::vector<SlotRow> slots;
    int mask;
    int trimmed;
    int filled;
};

TEST(RoomRulesTest, BossMasks)
{
    // Bit n stands for slot n. 0x24 marks slots 2 and 5, both in team 1: trimming keeps 0x04,
    // while filling keeps both and adds slot 6 for team 3, giving 0x64. Filling also drops the
    // bits of slots without a valid team, so 0x03 becomes 0x08 in the fourth case, but it leaves
    // bits past the eighth slot alone. Trimming removes neither kind.
    const MaskCase cases[] = {
        {"two bosses in one team: the lower slot stays", {{2, 1}, {5, 1}, {6, 3}}, 0x24, 0x04, 0x24 | 0x40},
        {"one boss each", {{2, 1}, {5, 1}, {6, 3}}, 0x60, 0x60, 0x60},
        {"no boss: each team's lowest slot", {{2, 1}, {5, 1}, {6, 3}}, 0, 0, 68},
        {"bits of empty and teamless slots", {{1, kNone}, {3, 4}}, 0x03, 0x03, 0x08},
        {"an unreduced team is no team", {{0, 9}, {1, 9}}, 0x03, 0x03, 0},
        {"bits past the eight slots stay", {{0, 2}}, 0x101, 0x101, 0x101},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(TrimBossMask(Table(c.slots), c.mask), c.trimmed) << c.name;
        EXPECT_EQ(FillBossMask(Table(c.slots), c.mask), c.filled) << c.name;
    }
    EXPECT_EQ(FirstSlotOfEachTeam(Table({{2, 1}, {5, 1}, {6, 3}})), 68) << "slots 2 and 6";
    // Teams 200 add nothing, so only slot 4 is left: 1 << 4 is 0x10.
    EXPECT_EQ(FirstSlotOfEachTeam(Table({{0, kNone}, {1, 200}, {4, 7}})), 0x10);
}

TEST(RoomRulesTest, StatTargetsOfACharacterRow)
{
    gametables::CharacterRecord row;
    row.angleTop = 70;
    row.angleBottom = 20;
    row.movePerTurn = 100;
    row.defence = 50;
    row.powerLimit = 90;
    row.weapon1Damage = 300;
    row.weapon2Damage = 251;
    row.armour = 0x0B;
    const StatTargets t = StatTargetsOf(row);
    // Bar 0 is four fifths of the defence (50 gives 40), bar 2 a fifth of the first weapon's
    // damage (300 gives 60) and bar 4 the angle range (70 - 20 gives 50).
    EXPECT_EQ(t.bars, (std::array<int, 6>{40, 80, 60, 50, 50, 72}));
    EXPECT_EQ(t.icons, 0x0B);

    row.angleTop = 10;
    row.angleBottom = 40;
    row.defence = INT32_MAX;
    row.weapon1Damage = INT32_MIN;
    const StatTargets odd = StatTargetsOf(row);
    EXPECT_EQ(odd.bars[4], -30) << "the drawing empties a negative bar";
    // The product with 4 does not fit 32 bits, so the multiplication has to be done in a wider
    // type before the division. The result, 1717986917, fits again.
    EXPECT_EQ(odd.bars[0], static_cast<int>(static_cast<long long>(INT32_MAX) * 4 / 5));
    EXPECT_EQ(odd.bars[2], INT32_MIN / 5);
}

TEST(RoomRulesTest, EasingTakesAnEighthAndAtLeastOne)
{
    struct Case {
        int current, target, next;
    };
    // 80 / 8 moves by 10, while 7 / 8 is 0 and is raised to a step of 1, without which the value
    // would stop short of its target. The last case has a distance of 2^32 - 1, which an int
    // cannot hold, so the difference must be taken in a wider type.
    const Case cases[] = {{0, 80, 10}, {0, 7, 1}, {5, 5, 5}, {10, 0, 9}, {0, -3, -1}, {100, 20, 90},
                          {INT_MIN, INT_MAX, INT_MIN + static_cast<int>((static_cast<long long>(INT_MAX) - INT_MIN) / 8)}};
    for (const Case& c : cases) EXPECT_EQ(EaseToward(c.current, c.target), c.next) << c.current << " -> " << c.target;
}

}  // namespace
