// The ground hazards: gas clouds and ground fires harm and drift only in the simulation's ticks, follow
// the ground, go out in rain, take their turn steps, and a fire spreads one fire a side a turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/battle/hazards.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using namespace stagefixture;

class HazardTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    std::vector<CGroundFire*> Fires() { return bed.ObjectsOf<CGroundFire>(worldtype::kGroundFire); }
    std::vector<CGasCloud*> Clouds() { return bed.ObjectsOf<CGasCloud>(worldtype::kGasCloud); }
    // The x of every fire still burning, in order.
    std::vector<int> FireXs()
    {
        std::vector<int> xs;
        for (const CGroundFire* f : Fires())
            if (!f->m_bFinished) xs.push_back(f->m_iX);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    int Lost(const CTank* tank) const { return tank->m_iHp + tank->m_iMaxHp; }

    BattleBed bed;
};

TEST_F(HazardTest, AFireOnFlatGroundAddsExactlyOneFireASideEachTurn)
{
    bed.Battle().SpawnGroundFire(1000, 650, CGroundFire::kSpreadBoth);
    ASSERT_EQ(Fires().size(), 1u);
    EXPECT_EQ(Fires()[0]->m_iY, 700) << "on the ground under the point";
    bed.Battle().StepGroundHazards();
    EXPECT_EQ(FireXs(), (std::vector<int>{990, 1000, 1010}));
    bed.Battle().StepGroundHazards();
    EXPECT_EQ(FireXs(), (std::vector<int>{980, 990, 1000, 1010, 1020}));
    bed.Battle().StepGroundHazards();
    EXPECT_EQ(FireXs(), (std::vector<int>{970, 980, 990, 1010, 1020, 1030})) << "the first fire's turns ran out";
}

TEST_F(HazardTest, ASpreadingFireStopsAtAStepOfFifteenPixelsOrMore)
{
    bed.Battle().SpawnGroundFire(kStep18X - 5, 700, CGroundFire::kSpreadBoth);
    bed.Battle().StepGroundHazards();
    EXPECT_EQ(FireXs(), (std::vector<int>{kStep18X - 15, kStep18X - 5})) << "no fire on the 18 px step";
}

TEST_F(HazardTest, NoHazardIsLitInRainAndRainPutsOutTheStandingOnes)
{
    bed.Battle().SpawnGroundFire(1000, 700, 3);
    bed.Battle().SpawnGasCloud(1000, 650);
    bed.Battle().m_iRainTurns = 2;
    bed.Battle().SpawnGroundFire(900, 700, 3);
    bed.Battle().SpawnGasCloud(900, 650);
    EXPECT_EQ(Fires().size(), 1u);
    EXPECT_EQ(Clouds().size(), 1u);
    bed.Tick();
    EXPECT_TRUE(Fires().empty());
    EXPECT_TRUE(Clouds().empty());
}

TEST_F(HazardTest, AFireOnALedgeThatIsBlownAwayGoesOut)
{
    bed.Battle().SpawnGroundFire(480, kLedgeTop - 10, 3);
    ASSERT_EQ(Fires().size(), 1u);
    EXPECT_EQ(Fires()[0]->m_iY, kLedgeTop);
    bed.Tick();
    EXPECT_EQ(Fires().size(), 1u);
    bed.Terrain().CarveCrater(480, kLedgeTop + 10, 80);
    bed.Tick();
    EXPECT_TRUE(Fires().empty());
}

// Between shots nothing is simulated, yet rain and lost ground put hazards out in the next tick: both are
// alike on every client, whatever number of ticks each waits.
TEST_F(HazardTest, RainAndLostGroundPutHazardsOutAlsoBetweenShots)
{
    bed.turns.simulating = false;
    bed.Place(0, 1, 100);
    bed.Battle().SpawnGroundFire(1000, 700, CGroundFire::kSpreadBoth);
    bed.Battle().SpawnGasCloud(900, 650);
    bed.Battle().SpawnGroundFire(480, kLedgeTop - 10, 0);
    bed.Tick(5);
    ASSERT_EQ(Fires().size(), 2u);

    // The last shell of a shot blew the ledge away; the shot is over.
    bed.Terrain().CarveCrater(480, kLedgeTop + 10, 80);
    bed.Tick();
    EXPECT_EQ(FireXs(), std::vector<int>{1000}) << "the fire on the ledge went out in the next tick";
    ASSERT_EQ(Clouds().size(), 1u);

    // A turn that starts rain.
    const CTurnData turn{.iRainTurns = 3, .iSlot = 0};
    const auto setup = turn.Encode();
    std::vector<std::uint8_t> body(setup.begin(), setup.end());
    body.push_back(static_cast<std::uint8_t>(turn.iSlot));
    ASSERT_TRUE(bed.Battle().ApplyTurnInfo(body));
    bed.Tick();
    EXPECT_TRUE(Fires().empty()) << "rain puts the fires out in its first tick";
    EXPECT_TRUE(Clouds().empty()) << "and the clouds";
}

// A turn that starts before this client ran a tick after the shot (it was behind the others, and its own
// shot's end was the last word the server waited for): the fire on the blown-away ledge is out all the
// same and spreads nowhere, as on a client that ran that tick first.
TEST_F(HazardTest, AFireWhoseGroundTheShotTookIsOutAtTheNextTurnStartAndSpreadsNowhere)
{
    bed.Battle().SpawnGroundFire(480, kLedgeTop - 10, CGroundFire::kSpreadBoth);
    bed.Battle().SpawnGroundFire(1000, 700, 0);
    bed.Tick();
    bed.Terrain().CarveCrater(480, kLedgeTop + 10, 80);
    bed.Battle().StepGroundHazards();
    EXPECT_EQ(FireXs(), std::vector<int>{1000});
}

TEST_F(HazardTest, HazardsWaitForTheSimulationToDriftAndHarm)
{
    CTank* tank = bed.Place(0, 1, 1000);
    bed.Battle().m_iWind = 35;
    bed.Battle().SpawnGasCloud(1000, 690);
    bed.Battle().SpawnGroundFire(1000, 700, 0);
    CGasCloud* cloud = Clouds()[0];
    bed.turns.simulating = false;
    bed.Tick(60);
    EXPECT_EQ(cloud->m_iX, 10000) << "no drift while clients wait alike for the server";
    EXPECT_EQ(Lost(tank), 0);
    bed.turns.simulating = true;
    bed.Tick(8);
    EXPECT_EQ(cloud->m_iX, 10000 + 8 * 8) << "a quarter of the wind in tenths: 0.8 px a tick";
    EXPECT_EQ(Lost(tank), 2) << "the gas strikes on its eighth simulated tick";
    bed.Tick(10);
    EXPECT_EQ(Lost(tank), 2 + 2 + 2) << "the fire on its eighteenth, the gas again on its sixteenth";
}

struct HarmCase {
    const char* what;
    int type;
    std::uint8_t armour;
    int gas, fire;
};

TEST(HazardHarmTest, WhatGasAndFireTakeByTypeAndArmour)
{
    const HarmCase cases[] = {
        {"plain", 1, 0, 2, 2},
        {"type 11 burns more", 11, 0, 2, 4},
        {"armour bit 3 against gas", 1, 1 << 3, 1, 2},
        {"armour bit 2 against fire", 11, 1 << 2, 2, 1},
        {"armour bits 0 and 1 do nothing", 1, 0x03, 2, 2},
    };
    for (const HarmCase& c : cases) {
        for (const bool gas : {true, false}) {
            BattleBed bed;
            ASSERT_TRUE(bed.LoadStage());
            CTank* tank = bed.Place(0, c.type, 1000);
            tank->m_byArmour = c.armour;
            if (gas)
                bed.Battle().SpawnGasCloud(1000, 690);
            else
                bed.Battle().SpawnGroundFire(1000, 700, 0);
            bed.Tick(gas ? CGasCloud::kPeriod : CGroundFire::kPeriod);
            EXPECT_EQ(tank->m_iHp + tank->m_iMaxHp, gas ? c.gas : c.fire) << c.what << (gas ? " gas" : " fire");
            EXPECT_EQ(tank->m_iAnim, CTank::kPoisoned) << c.what;
        }
    }
}

TEST_F(HazardTest, TheGasCloudsBoxAgainstTheTanksBox)
{
    // The cloud reaches 40 px to either side and 20 up and down; a tank 10 to the sides and 17 up.
    CTank* inside = bed.Place(0, 1, 1050);    // its left edge at 1040 meets the cloud's right edge
    CTank* outside = bed.Place(1, 1, 1051);
    CTank* below = bed.Place(2, 1, 900);
    bed.Battle().SpawnGasCloud(1000, 665);    // bottom 685, over the tanks' tops at 683
    bed.Battle().SpawnGasCloud(900, 660);     // bottom 680: above the tank's top
    bed.Tick(8);
    EXPECT_EQ(Lost(inside), 2);
    EXPECT_EQ(Lost(outside), 0);
    EXPECT_EQ(Lost(below), 0);
}

TEST_F(HazardTest, HitPointsTakenByAHazardToZeroPutTheTankOut)
{
    CTank* own = bed.Place(0, 1, 1000, 0, 0);
    CTank* other = bed.Place(1, 1, 1100, 0, 0);
    own->m_iHp = -1;
    other->m_iHp = -2;
    bed.Battle().SpawnGasCloud(1000, 690);
    bed.Battle().SpawnGroundFire(1100, 700, 0);
    bed.Tick(CGroundFire::kPeriod);
    EXPECT_EQ(own->m_iHp, 0);
    EXPECT_EQ(own->m_bDead, 1);
    EXPECT_EQ(other->m_iHp, 0);
    EXPECT_EQ(other->m_bDead, 1);
    EXPECT_EQ(bed.sink.Ids(), std::vector<std::uint16_t>{C_PLAY_DEAD}) << "the own client reports its own tank";
    bed.Tick(40);
    EXPECT_EQ(bed.sink.Ids().size(), 1u) << "once";
}

TEST_F(HazardTest, AGasCloudLastsFourTurnStepsAndAFireTwo)
{
    bed.Battle().SpawnGasCloud(1000, 650);
    bed.Battle().SpawnGroundFire(600, 700, 0);
    for (int step = 1; step <= 5; ++step) {
        bed.Battle().StepGroundHazards();
        bed.Tick();
        EXPECT_EQ(Clouds().size(), step <= 4 ? 1u : 0u) << step;
        EXPECT_EQ(Fires().size(), step <= 2 ? 1u : 0u) << step;
    }
}

}  // namespace
