// The battle tick (the own tank's shake, the ready report, leaves and rain), the battle digest (what it
// covers and what it leaves out), and a mine or box that waits for a tank followed through its relays.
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

TEST_F(BattleTickTest, TheDigestCoversWhatEveryClientMustAgreeOnAndNothingElse)
{
    struct Change {
        std::string what;
        std::function<void(BattleBed&)> apply;
        bool counts;
    };
    const Change changes[] = {
        {"tank x", [](BattleBed& b) { b.Battle().Tank(1)->m_iX += 1; }, true},
        {"tank hit points", [](BattleBed& b) { b.Battle().Tank(2)->m_iHp += 1; }, true},
        {"tank out", [](BattleBed& b) { b.Battle().Tank(3)->m_bDead = 1; }, true},
        {"tank fell out", [](BattleBed& b) { b.Battle().Tank(3)->m_bRemoved = 1; }, true},
        {"terrain pixel", [](BattleBed& b) { b.Terrain().CarveRun(600, 700, 1); }, true},
        {"mine", [](BattleBed& b) { b.Battle().SpawnMine(600, 650, 0); }, true},
        {"item box", [](BattleBed& b) { b.Battle().SpawnItemBox(600, 650, 0); }, true},
        {"falling box", [](BattleBed& b) { b.Battle().SpawnFallingBox(600, 45, 2); }, true},
        {"turn number", [](BattleBed& b) { ++b.Battle().m_iTurnNumber; }, true},
        {"wind", [](BattleBed& b) { b.Battle().m_iWind = 7; }, true},
        // A tank in the air counts where it comes down; effects, aim and the camera are each client's own.
        {"tank in the air", [](BattleBed& b) { b.Battle().Tank(1)->m_iY -= 30; }, false},
        {"aim", [](BattleBed& b) { b.Battle().Tank(1)->m_iAngle += 5; }, false},
        {"explosion", [](BattleBed& b) { b.Battle().SpawnExplosion(1, 600, 650, -1); }, false},
        {"camera", [](BattleBed& b) { b.Terrain().SetCameraTarget(900, 300, 1); }, false},
        {"rain drops", [](BattleBed& b) { b.Battle().SpawnRain(); }, false},
    };
    for (const Change& c : changes) {
        BattleBed other(BedTurns::kOwn);
        // The own slot is each client's own: it does not count.
        ASSERT_TRUE(other.FourPlayers(2));
        const std::uint64_t before = other.Battle().Digest();
        EXPECT_EQ(before, battle.Digest()) << c.what;
        c.apply(other);
        EXPECT_EQ(other.Battle().Digest() != before, c.counts) << c.what;
    }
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
