// The room master's turn set-up: the generator, a golden body, the wind's clamp and drift, the draws a
// standing tornado shifts, the quiet set-up after an event turn with the kept bonus, and the master's
// values every client keeps from the turns.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;
using Bytes = std::vector<std::uint8_t>;

class TurnSetupTest : public ::testing::Test {
protected:
    TurnSetupTest() : bed(BedTurns::kOwn) {}

    void SetUp() override
    {
        ASSERT_TRUE(bed.FourPlayers(0));
        CServerData& data = bed.ServerData();
        data.m_wStage = 5;
        data.m_byItemsOn = 1;
        data.m_bIAmMaster = 1;
        bed.Settings().m_byStageEvent = 1;
        battle.m_iWind = 10;
        battle.m_iWindDrift = 1;
        battle.m_iWindFlipCountdown = 7;
        battle.m_iJackpotSlot = 2;
    }

    // The set-up the room master sends from a generator state.
    Bytes Setup(std::uint32_t seed, int bonus)
    {
        battle.m_LocalRandom.Seed(seed);
        bed.sink.Clear();
        battle.SendTurnSetup(bonus);
        const auto sent = bed.sink.Of(C_PLAY_SETUP);
        return sent.empty() ? Bytes{} : sent.back().body;
    }
    // The last C_PLAY_SETUP as the server passes it on: the body and the turn's slot.
    Bytes Turn(const Bytes& setup, int slot)
    {
        Bytes turn = setup;
        turn.push_back(static_cast<std::uint8_t>(slot));
        return turn;
    }
    Bytes Request(int bonus)
    {
        bed.sink.Clear();
        const std::uint8_t body[] = {static_cast<std::uint8_t>(bonus)};
        battle.OnSetupRequest(body);
        const auto sent = bed.sink.Of(C_PLAY_SETUP);
        return sent.empty() ? Bytes{} : sent.back().body;
    }

    BattleBed bed;
    CBattle& battle = bed.Battle();
};

TEST(RandomGeneratorTest, TheGameGeneratorAfterSeedOne)
{
    platform::RandomGenerator random;
    random.Seed(1);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(random.Next());
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724}));
}

TEST_F(TurnSetupTest, GoldenBodyFromAFixedGeneratorState)
{
    // Meteor shower roll, wind 10 + 3, a fire wall at 597 for 4 + 1 turns, a drop beside slot 3's tank,
    // a meteor centre at 1113.
    EXPECT_EQ(Setup(936, 0), (Bytes{13, 0, 0, 0, 0, 0, 0x02, 0x55, 5, 0x03, 0xD6, 0x04, 0x59, 0, 0, 0}));
    EXPECT_EQ(battle.m_iWindDrift, 1);
    EXPECT_EQ(battle.m_iWindFlipCountdown, 6);
    EXPECT_EQ(battle.m_iJackpotSlot, 3) << "the drop went to slot 2's tank; slot 3 is next";
    EXPECT_EQ(battle.m_byQuietSetup, 0) << "the quiet flag follows the turn, not the set-up";
}

TEST_F(TurnSetupTest, ATornadoOnTheFieldDrawsNoTornadoNumberAndShiftsTheDrawsAfterIt)
{
    battle.m_iTornadoTurns = 3;
    EXPECT_EQ(Setup(936, 0), (Bytes{13, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0xE2, 0x01, 0x5F, 0, 0, 0}));
}

TEST_F(TurnSetupTest, ABonusByteIsDroppedWhereItsDrawFalls)
{
    EXPECT_EQ(Setup(936, 12), (Bytes{13, 0, 0, 0, 0, 0, 0x02, 0x55, 5, 0, 0, 0x01, 0x5F, 12, 0, 181}));
}

TEST_F(TurnSetupTest, WindAtTheEdgeIsClampedAndMayTurnItsDrift)
{
    struct Case {
        std::uint32_t seed;
        int drift, countdown;
    };
    // 33 + 5: clamped to 35; seed 1 keeps the drift (18467 % 4 != 0), seed 12 turns it.
    for (const Case c : {Case{1, 1, 6}, Case{12, -1, 16}}) {
        bed.Settings().m_byStageEvent = 0;
        battle.m_iWind = 33;
        battle.m_iWindDrift = 1;
        battle.m_iWindFlipCountdown = 7;
        const Bytes body = Setup(c.seed, 0);
        ASSERT_EQ(body.size(), 16u);
        EXPECT_EQ(body[0], 35) << c.seed;
        EXPECT_EQ(battle.m_iWindDrift, c.drift) << c.seed;
        EXPECT_EQ(battle.m_iWindFlipCountdown, c.countdown) << c.seed;
    }
}

TEST_F(TurnSetupTest, ADropNearTheStagesEdgeStaysOnTheStage)
{
    bed.Settings().m_byStageEvent = 0;
    for (int slot : {0, 1, 3}) battle.Tank(slot)->m_bRemoved = 1;   // one tank in play: 1 + 1 turns
    CTank* tank = battle.Tank(2);
    struct Case {
        int tankX;
        std::uint32_t seed;
        int dropX;
    };
    for (const Case c : {Case{5, 45, 1}, Case{1275, 35, 1279}}) {
        tank->m_iX = c.tankX;
        battle.m_iJackpotSlot = 2;
        const Bytes body = Setup(c.seed, 0);
        ASSERT_EQ(body.size(), 16u);
        EXPECT_EQ(body[9] << 8 | body[10], c.dropX) << c.tankX;
    }
}

TEST(TurnSetupBareTest, WithoutTanksOrAStageTheSearchesEndAndNothingDividesByZero)
{
    for (const bool stage : {true, false}) {
        BattleBed bare(BedTurns::kOwn);
        if (stage) { ASSERT_TRUE(bare.LoadStage()); }
        bare.ServerData().m_bIAmMaster = 1;
        bare.ServerData().m_byItemsOn = 1;
        bare.ServerData().m_byPlayerCount = 4;
        bare.Settings().m_byStageEvent = 1;
        for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
            bare.sink.Clear();
            bare.Battle().m_LocalRandom.Seed(seed);
            bare.Battle().SendTurnSetup(seed % 2 ? 12 : 0);
            const auto sent = bare.sink.Of(C_PLAY_SETUP);
            ASSERT_EQ(sent.size(), 1u) << seed;
            EXPECT_EQ(sent[0].body[9] << 8 | sent[0].body[10], 0) << "no drop without a tank, seed " << seed;
        }
    }
}

TEST_F(TurnSetupTest, AnEventTurnMakesTheNextSetUpQuietAndABonusOnItsWayWaits)
{
    const Bytes first = Setup(936, 0);
    ASSERT_TRUE(battle.ApplyTurnInfo(Turn(first, 1)));
    EXPECT_EQ(battle.m_byQuietSetup, 1);
    EXPECT_EQ(battle.m_iJackpotCount, 1);

    // The server asks with a bonus while the quiet set-up is due: the wind alone goes out, the bonus waits.
    const Bytes quiet = Request(7);
    EXPECT_EQ(quiet, (Bytes{13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(battle.m_iDeferredBonus, 7);
    ASSERT_TRUE(battle.ApplyTurnInfo(Turn(quiet, 1)));
    EXPECT_EQ(battle.m_byQuietSetup, 0);

    // The next request brings no bonus: the kept one goes out in its place, and with it the jackpot ends.
    bed.ClearAllButTanks();   // whatever the first turn started
    battle.m_iFireWallTurns = 0;
    const Bytes full = Request(0);
    ASSERT_EQ(full.size(), 16u);
    EXPECT_EQ(full[13], 7);
    EXPECT_EQ(battle.m_iDeferredBonus, 0);
    ASSERT_TRUE(battle.ApplyTurnInfo(Turn(full, 1)));
    EXPECT_EQ(battle.m_byJackpotEnabled, 0);
    EXPECT_EQ(battle.m_byQuietSetup, 1);
}

TEST_F(TurnSetupTest, EveryClientKeepsTheMastersValuesAndANewMasterGoesOnFromThem)
{
    bed.ServerData().m_bIAmMaster = 0;
    const Bytes body = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x2C, 0, 0, 0, 0, 0, 2};   // a drop at 300
    ASSERT_TRUE(battle.ApplyTurnInfo(body));
    EXPECT_EQ(battle.m_iJackpotCount, 1);
    EXPECT_EQ(battle.m_byQuietSetup, 1);
    EXPECT_TRUE(Request(9).empty()) << "only the room master answers";
    EXPECT_EQ(battle.m_iDeferredBonus, 9);

    bed.ServerData().m_bIAmMaster = 1;   // S_PLAY_MASTER
    EXPECT_EQ(Request(0), (Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const Bytes bonusTurn = {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 40, 2};
    ASSERT_TRUE(battle.ApplyTurnInfo(bonusTurn));
    EXPECT_EQ(battle.m_iDeferredBonus, 0) << "a bonus in the turn clears the kept one";
    EXPECT_EQ(battle.m_byJackpotEnabled, 0);
}

TEST_F(TurnSetupTest, TheTurnDataRoundTripsAndAShortTurnChangesNothing)
{
    CTurnData data;
    data.iWind = -35;
    data.iRainTurns = 3;
    data.iTornadoX = 0x1234;
    data.iEventValue = 0xFFFF;
    data.iBonusX = 1279;
    const auto setup = data.Encode();
    Bytes turn(setup.begin(), setup.end());
    turn.push_back(6);
    data.iSlot = 6;
    EXPECT_EQ(CTurnData::Parse(turn), data);
    EXPECT_EQ(turn[0], 0xDD);

    battle.m_iWind = 4;
    turn.pop_back();
    EXPECT_FALSE(battle.ApplyTurnInfo(turn));
    EXPECT_EQ(battle.m_iWind, 4);
    EXPECT_EQ(battle.m_iTurnNumber, 0);
}

}  // namespace
