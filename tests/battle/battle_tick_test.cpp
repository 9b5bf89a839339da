// The battle tick (the own tank's shake, the ready report, leaves and rain), and a mine or box that waits
// for a tank followed through its relays.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/battle/effects.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;

class BattleTickTest : public ::testing::Test {
protected:
    BattleTickTest() : bed(BedTurns::kOwn) {}

    void SetUp() override
    {
        ASSERT_TRUE(bed.FourPlayers(0));
        own = battle.m_pMyTank;
    }
    std::size_t Count(int type) { return bed.ObjectsOf<CDrawObject>(type).size(); }

    BattleBed bed;
    CBattle& battle = bed.Battle();
    CTank* own = nullptr;
};

TEST_F(BattleTickTest, TheShakeEasesAndDuringAnEarthquakeFallsByFiveNeverBelowZero)
{
    struct Case {
        bool quake;
        int vibration;
        int shake;
        int after;
    };
    const Case cases[] = {
        {true, 1, 200, 195}, {true, 0, 3, 0}, {false, 1, 60, 49}, {false, 1, 1, 0}, {false, 0, 60, 60},
    };
    for (const Case& c : cases) {
        battle.m_bMapEventActive = c.quake ? 1 : 0;
        bed.GameData().m_iOptVibration = c.vibration;
        own->m_iShake = c.shake;
        battle.Tick();
        EXPECT_EQ(own->m_iShake, c.after) << c.quake << " " << c.shake;
    }
    // Without an own tank the tick runs all the same.
    battle.m_pMyTank = nullptr;
    battle.m_bMapEventActive = 1;
    battle.Tick();
}

TEST_F(BattleTickTest, ALeafFallsEveryFourthTickAndTheRainFallsWhereNoGuardHidesIt)
{
    bed.ServerData().m_iLeafFrames = 4;
    battle.m_iLeafTick = 0;
    bed.Tick(8);
    EXPECT_EQ(Count(worldtype::kLeaf), 2u);

    battle.StartRain(3);
    own->m_iWeatherGuardTurns = 2;
    bed.Tick();
    EXPECT_EQ(Count(worldtype::kRain), 0u) << "the guard keeps the drops off the own screen";
    EXPECT_EQ(battle.m_iRainTurns, 3) << "but it rains all the same";
    battle.SpawnGasCloud(500, 650);
    EXPECT_EQ(bed.ObjectsOf<CDrawObject>(worldtype::kGasCloud).size(), 0u) << "no gas in rain";
    own->m_iWeatherGuardTurns = 0;
    bed.Tick();
    EXPECT_EQ(Count(worldtype::kRain), 5u);
}

class LeafTimingTest : public ::testing::TestWithParam<const BuildProfile*> {};

TEST_P(LeafTimingTest, TheFirstLeafFallsOnTheProgramsOwnUpdateAndOneEveryFourthAfter)
{
    BattleBed bed(*GetParam());
    ASSERT_TRUE(bed.FourPlayers(0));
    bed.ServerData().m_iLeafFrames = 4;
    bed.Battle().m_iLeafTick = 0;   // as the play screen's set-up leaves it
    const int first = GetParam()->leafTestBeforeAdvance ? 1 : 4;
    std::vector<int> fallen;
    for (int update = 1; update <= 9; ++update) {
        bed.Tick();
        fallen.push_back(static_cast<int>(bed.ObjectsOf<CDrawObject>(worldtype::kLeaf).size()));
    }
    std::vector<int> expected;
    for (int update = 1; update <= 9; ++update) expected.push_back(update < first ? 0 : (update - first) / 4 + 1);
    EXPECT_EQ(fallen, expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, LeafTimingTest, ::testing::ValuesIn(battlebed::kBothProfiles));

TEST_F(BattleTickTest, TheStartLeavesFillTheSkyInSteps)
{
    bed.ServerData().m_iLeafFrames = 3;
    battle.SpawnStartLeaves();
    const auto leaves = bed.ObjectsOf<CFallingLeaf>(worldtype::kLeaf);
    ASSERT_EQ(leaves.size(), 160u);
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_EQ(leaves[i]->m_iY, static_cast<int>(60 * i));
        EXPECT_GE(leaves[i]->m_iX, -10000);
        EXPECT_LT(leaves[i]->m_iX, (1280 + 1000) * 10);
        EXPECT_LT(leaves[i]->m_iFrame, 3);
    }
    bed.ServerData().m_iLeafFrames = 0;
    battle.m_pWorld->ClearItems();
    battle.SpawnStartLeaves();
    EXPECT_EQ(Count(worldtype::kLeaf), 0u);
}

TEST_F(BattleTickTest, AMineWaitsForATankFollowedThroughRelaysUntilItStandsWhereItsClientHasIt)
{
    CTank* walker = battle.Tank(1);   // at 900, another client's
    battle.SpawnMine(860, 650, 5);
    ASSERT_EQ(bed.Mines().size(), 1u);
    // Its client walked it past the mine towards 820; here it follows and passes the mine unharmed.
    bed.Echo(1, CRelayEncoder(BattleBed::kRoom).Walk(820, 700).Bytes());
    int ticks = 0;
    while (walker->m_iX != 820 && ticks < 200) {
        bed.Tick();
        ++ticks;
        if (walker->m_iX > 860 - 15 && walker->m_iX < 860 + 15) { EXPECT_EQ(bed.Mines().size(), 1u) << walker->m_iX; }
    }
    ASSERT_EQ(walker->m_iX, 820);
    EXPECT_EQ(bed.Mines().size(), 1u) << "arrived out of its reach";
    // Its client set the mine off at 850 and said so: here it goes off there too, with the same damage,
    // as the message puts it there (another message of the same update may move it on).
    const int hp = walker->m_iHp;
    bed.Echo(1, CRelayEncoder(BattleBed::kRoom).Position(850, 700, 0).Bytes());
    EXPECT_GT(walker->m_iHp, hp);
    const int hurt = walker->m_iHp;
    bed.Tick();
    EXPECT_TRUE(bed.Mines().empty());
    EXPECT_EQ(walker->m_iHp, hurt) << "once";

    // The own tank sets it off where it stands and tells the others, even when a shield catches it.
    battle.SpawnMine(130, 650, 5);
    own->m_iShieldTurns = 1;
    own->m_iX = own->m_iTargetX = 125;
    bed.sink.Clear();
    bed.Tick();
    EXPECT_TRUE(bed.Mines().empty());
    ASSERT_EQ(bed.sink.Relays().size(), 1u);
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelayPosition);
}

}  // namespace
