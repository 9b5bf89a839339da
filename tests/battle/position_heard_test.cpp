// Where another client says its tank stands, heard while a shot flies here: that client sent it from a
// moment of the shot this client may not have reached (a box picked up, a fall at the shot's end), so it
// waits for the shot's end and every client moves the tank at the same point of the battle.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;

constexpr int kHitPower = 10;   // slot 1's shot from (900, 700) at 45 degrees comes down on tank 2 at x 1000
constexpr int kFlightTicks = 5; // a tick at which that shot still flies
constexpr int kTickLimit = 3000;

struct Client {
    std::uint64_t digest = 0;
    int hp = 0, x = 0;
};

// Slot 1's shot on a client of slot 0; tank 2's own client says it stands at x 1300, heard after
// `heardAfter` ticks of the shot, or after its end when negative.
Client PlayShot(int heardAfter)
{
    BattleBed bed(BedTurns::kOwn);
    EXPECT_TRUE(bed.FourPlayers(0));
    CBattle& battle = bed.Battle();
    const CRelayEncoder relay{BattleBed::kRoom};
    bed.Echo(1, relay.Fire(900, 700, 0, 1, 45, kHitPower, 0).Bytes());
    for (int tick = 0; battle.SimulationRunning() && tick < kTickLimit; ++tick) {
        if (tick == heardAfter) {
            bed.Echo(2, relay.Position(1300, 700, 1).Bytes());
            EXPECT_EQ(battle.Tank(2)->m_iX, 1000) << "not moved while the shot flies";
        }
        bed.Tick();
    }
    EXPECT_FALSE(battle.SimulationRunning());
    if (heardAfter < 0) bed.Echo(2, relay.Position(1300, 700, 1).Bytes());
    bed.Tick();
    return {battle.Digest(), battle.Tank(2)->m_iHp, battle.Tank(2)->m_iX};
}

TEST(PositionHeardTest, APositionHeardWhileAShotFliesIsTakenAtItsEndAsWhereItIsHeardLater)
{
    const Client early = PlayShot(kFlightTicks);
    const Client late = PlayShot(-1);
    EXPECT_EQ(early.x, 1300);
    EXPECT_EQ(late.x, 1300);
    EXPECT_LT(late.hp, 0);
    EXPECT_EQ(early.hp, late.hp) << "hit where it stood when the shot came down";
    EXPECT_EQ(early.digest, late.digest);
}

// A fire that comes before a tick could apply what was heard: the heard place goes first, the fire's own
// place of its shooter holds.
TEST(PositionHeardTest, APositionHeardBeforeTheShootersFireGivesWayToTheFiresPlace)
{
    BattleBed bed(BedTurns::kOwn);
    ASSERT_TRUE(bed.FourPlayers(0));
    CBattle& battle = bed.Battle();
    const CRelayEncoder relay{BattleBed::kRoom};
    battle.m_bSimulating = 1;
    bed.Echo(1, relay.Position(1300, 700, 1).Bytes());
    bed.Echo(2, relay.Position(1200, 700, 0).Bytes());
    EXPECT_EQ(battle.Tank(1)->m_iX, 900) << "heard during the simulation";
    battle.m_bSimulating = 0;
    bed.Echo(1, relay.Fire(905, 700, 0, 1, 45, kHitPower, 0).Bytes());
    EXPECT_EQ(battle.Tank(1)->m_iX, 905);
    EXPECT_EQ(battle.Tank(2)->m_iX, 1200) << "what was heard applies before the shot";
}

}  // namespace
