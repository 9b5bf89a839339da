// Whether the server's word that a player is out has been heard: pending behind a running simulation or
// applied, and never for a slot without a tank.
#include <gtest/gtest.h>

#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;

TEST(DeathHeardTest, PendingAndAppliedDeathsAreHeardAndOnlyForTheirSlot)
{
    BattleBed bed(BedTurns::kOwn);
    ASSERT_TRUE(bed.FourPlayers(0));
    CBattle& battle = bed.Battle();
    for (const int slot : {-1, 0, 1, 2, 3, 4, 7, 8, 200}) EXPECT_FALSE(battle.IsDeathHeard(slot)) << slot;

    battle.m_bSimulating = 1;
    battle.OnPlayerDead(1);
    EXPECT_EQ(battle.Tank(1)->m_bDead, 0) << "still a target while the shot runs";
    EXPECT_TRUE(battle.IsDeathHeard(1)) << "pending";
    EXPECT_FALSE(battle.IsDeathHeard(0));

    battle.m_bSimulating = 0;
    bed.Tick();
    EXPECT_EQ(battle.Tank(1)->m_bDead, 1);
    EXPECT_TRUE(battle.IsDeathHeard(1)) << "applied";

    battle.OnPlayerDead(2);   // heard outside a simulation: applied at once
    EXPECT_TRUE(battle.IsDeathHeard(2));
    battle.OnPlayerDead(6);   // an empty slot
    EXPECT_FALSE(battle.IsDeathHeard(6));
}

}  // namespace
