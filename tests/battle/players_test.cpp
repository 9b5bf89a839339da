// The players' tanks at battle start, the random mines, the relay encoder and the tank's drawing.
#include <gtest/gtest.h>

#include <vector>

#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::Mine;
using namespace stagefixture;

// Loads the stage and leaves the players to each test: their data must be in place through
// AddPlayer and ServerData() before CreatePlayers builds the tanks from it.
class PlayersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }
    BattleBed bed;
};

TEST_F(PlayersTest, EveryBattleSlotGetsItsTankAndTheOwnOneIsMarked)
{
    bed.AddPlayer(1, 4, 330, 2, "alice", "[guild]");
    bed.AddPlayer(5, 12, 1000, 1, "bob");
    // The start x is the value modulo 1180 plus 60: 2120 leaves 940, which gives the 1000 expected
    // below.
    bed.ServerData().m_awPlayerValue[5] = 1180 + 940;   // start values wrap at width - 100
    bed.ServerData().m_abyPlayerD[1] = 7;
    ASSERT_TRUE(bed.CreatePlayers(5));

    CTank* alice = bed.Battle().Tank(1);
    CTank* bob = bed.Battle().Tank(5);
    ASSERT_TRUE(alice && bob);
    // The walk over the tanks goes up by slot and passes over the empty slots between 1 and 5.
    EXPECT_EQ(bed.Battle().FirstTank(), alice);
    EXPECT_EQ(bed.Battle().NextTank(alice), bob);
    EXPECT_EQ(bed.Battle().NextTank(bob), nullptr);
    EXPECT_EQ(alice->m_iX, 330);
    EXPECT_EQ(alice->m_iTargetX, 330);
    EXPECT_EQ(alice->m_iY, kStep19Surface) << "on the ground under its start x";
    EXPECT_EQ(bob->m_iX, 1000);
    EXPECT_STREQ(alice->m_szName, "alice");
    EXPECT_STREQ(alice->m_szGuild, "[guild]");
    EXPECT_EQ(alice->m_byGuildColour, 7);
    EXPECT_EQ(alice->m_iTeam, 2);
    EXPECT_EQ(alice->m_iType, 4);
    EXPECT_EQ(alice->m_iRank, 3);
    EXPECT_EQ(alice->m_iMaxHp, 900 + 4 * 30);
    // Hit points are stored negated, so a full tank starts at minus its maximum.
    EXPECT_EQ(alice->m_iHp, -alice->m_iMaxHp);
    EXPECT_EQ(bob->m_iHpWarn, bob->m_iMaxHp / 2);
    // The warning level is not the same share for both tanks: half the maximum for bob, three
    // tenths for alice, which is 306 of her 1020.
    EXPECT_EQ(alice->m_iHpWarn, alice->m_iMaxHp * 3 / 10);
    EXPECT_EQ(alice->m_iTurnTimer, CTank::kTimerStopped);
    EXPECT_EQ(alice->m_iArmedItem, -1);
    EXPECT_EQ(alice->m_bFacingRight, 0);
    EXPECT_EQ(alice->m_bLocal, 0);

    // The own tank is marked in three places that have to agree: the battle's pointer, the tank's
    // local flag and the HUD's pointer.
    EXPECT_EQ(bed.Battle().m_pMyTank, bob);
    EXPECT_EQ(bob->m_bLocal, 1);
    EXPECT_EQ(bed.Battle().m_pHud->m_pTank, bob);
    EXPECT_EQ(bed.Battle().CreatePlayerTank(1, 500, 0, 0, 0, "again", 1, "", 0, 0, 0, 0), nullptr)
        << "a slot has one tank";
    EXPECT_EQ(bed.Battle().CreatePlayerTank(1, 500, 0, 0, 0, "nine", 9, "", 0, 0, 0, 0), nullptr);
}

TEST_F(PlayersTest, APlayerWithoutATankHasNoOwnTankAndTheBattleStillRuns)
{
    bed.AddPlayer(2, 1, 400);
    ASSERT_TRUE(bed.CreatePlayers(6));
    EXPECT_EQ(bed.Battle().m_pMyTank, nullptr);
    EXPECT_EQ(bed.Battle().m_pHud->m_pTank, nullptr);
    // A slot far beyond the battle's own must find no tank instead of reading past the end. The
    // second call also has to succeed while slot 2's tank already exists.
    bed.ServerData().m_iMySlot = 40;
    ASSERT_TRUE(bed.Battle().CreatePlayers());
    EXPECT_EQ(bed.Battle().m_pMyTank, nullptr);
    // A map event and darkness are switched on so that the ticks and the drawing below also pass
    // through those states without an own tank.
    bed.Battle().m_bMapEventActive = 1;
    bed.Battle().m_iTintTurns = 1;
    bed.Tick(30);
    CGraphicsManager& g = bed.Graphics();
    g.BeginFrame(0);
    bed.Battle().DrawTerrain(&g);
    bed.Battle().m_pWorld->DrawAll(&g);
    EXPECT_TRUE(bed.sink.frames.empty());
}

TEST_F(PlayersTest, AnObserverIsOutOfTheWorldFromTheStart)
{
    bed.AddPlayer(3, 1, 400, CTank::kObserverTeam);
    ASSERT_TRUE(bed.CreatePlayers(3));
    CTank* observer = bed.Battle().m_pMyTank;
    ASSERT_NE(observer, nullptr);
    // The observer's tank exists and is the own tank, but it is parked far outside the stage.
    EXPECT_EQ(observer->m_iX, -10000) << "before its first tick";
    bed.Tick();
    EXPECT_EQ(observer->m_iX, -10000);
    EXPECT_EQ(observer->m_iY, 10000);
    // A y of 10000 lies far below the world, where another tank would be removed; the observer is
    // exempt and sends nothing.
    EXPECT_EQ(observer->m_bRemoved, 0);
    EXPECT_TRUE(bed.sink.frames.empty()) << "an observer never leaves the world by falling";
}

TEST_F(PlayersTest, RandomMinesFollowTheSeedOfTheLowestBattleSlot)
{
    bed.AddPlayer(1, 1, 560);
    bed.AddPlayer(3, 1, 1060);
    bed.ServerData().m_awPlayerValue[1] = 500;
    bed.ServerData().m_awPlayerValue[3] = 1000;
    bed.Battle().PlaceRandomMines();
    // Worked out from the generator and the fixture's ground alone.
    const std::vector<Mine> golden = {
        {56, 700, 10},   {95, 700, 10},   {231, 682, 10},  {270, 700, 10},  {379, 681, 10},
        {454, 560, 10},  {531, 700, 10},  {614, 640, 10},  {682, 690, 10},  {831, 700, 10},
        {887, 700, 10},  {951, 700, 10},  {1096, 700, 10}, {1139, 700, 10}, {1210, 700, 10},
    };
    EXPECT_EQ(bed.Mines(), golden);
    // The visual generator still has its starting state, so placing mines does not disturb what is
    // drawn from it.
    EXPECT_EQ(bed.Battle().m_VisualRandom.State(), 1u) << "only the battle's own generator draws";
}

TEST(RandomMinesTest, StaleValuesOfSlotsOutsideTheBattleChangeNothing)
{
    std::vector<Mine> placed[2];
    for (int i = 0; i < 2; ++i) {
        BattleBed bed;
        ASSERT_TRUE(bed.LoadStage());
        // Slot 0 has no player in either pass, so its value must not be taken for the seed
        // although it is the lowest slot.
        bed.ServerData().m_awPlayerValue[0] = i == 0 ? 0 : 777;   // left from an earlier game
        bed.AddPlayer(2, 1, 400);
        bed.AddPlayer(6, 1, 900);
        // The generator starts from a different state in each pass. Equal mines then show that the
        // placing seeds it itself.
        bed.Battle().m_Random.Seed(12345u * static_cast<unsigned>(i + 1));   // whatever came before
        bed.Battle().PlaceRandomMines();
        placed[i] = bed.Mines();
    }
    // Two empty lists would be equal as well, so this guards the comparison below.
    EXPECT_FALSE(placed[0].empty());
    EXPECT_EQ(placed[0], placed[1]);
}

TEST(RandomMinesTest, NoStageNoMines)
{
    BattleBed bed;
    // A player is present but no stage is loaded, so there is no ground to put a mine on.
    bed.AddPlayer(0, 1, 400);
    bed.Battle().PlaceRandomMines();
    EXPECT_TRUE(bed.Mines().empty());
}

TEST(RelayEncoderTest, NumbersAreSigned16BitXorTheRoomAndItemsXorItsLowByte)
{
    const CRelayEncoder relay(0xA55A);
    // -10 is 0xFFF6 in 16 bits; with the room value it becomes 0x5AAC.
    EXPECT_EQ(relay.Number(-10), static_cast<std::uint16_t>(0xFFF6 ^ 0xA55A));
    EXPECT_EQ(relay.Number(960), 0x03C0 ^ 0xA55A);
    EXPECT_EQ(relay.Item(35), 35 ^ 0x5A);
    using Bytes = std::vector<std::uint8_t>;
    const auto bytes = [](const CRelayBody& body) { return Bytes(body.Bytes().begin(), body.Bytes().end()); };
    // The code comes first and unmasked, then each number with its high byte first: 1 becomes
    // 0xA55B and 2 becomes 0xA558. The last flag is sent as it is.
    EXPECT_EQ(bytes(relay.Position(1, 2, 1)), (Bytes{61, 0xA5, 0x5B, 0xA5, 0x58, 1}));
    EXPECT_EQ(bytes(relay.Walk(1, 2)), (Bytes{136, 0xA5, 0x5B, 0xA5, 0x58}));
    // A round trip with the same room value; the decoder has to widen the 16 bits with their sign,
    // or -10 would come back as 65526.
    const auto fire = battlebed::DecodeRelay(bytes(relay.Fire(300, 700, 1, 0, -10, 55, 1)), 0xA55A);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->values, (std::vector<int>{300, 700, 1, 0, -10, 55, 1})) << "a negative angle stays negative";
    const auto item = battlebed::DecodeRelay(bytes(relay.ItemShot(300, 700, 35, 1, 190, 60)), 0xA55A);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->code, kRelayItemShot);
    EXPECT_EQ(item->values, (std::vector<int>{300, 700, 35, 1, 190, 60}));
}

// ---- drawing ----

class TankDrawTest : public PlayersTest {
protected:
    // Draws the world and tells whether the tank's hit-point bar is on the screen.
    bool BarShown(const CTank& tank)
    {
        // Each call draws one full frame, which also moves the bar's easing on by a step; the last
        // test counts on that.
        CGraphicsManager& g = bed.Graphics();
        g.BeginFrame(0);
        bed.Battle().m_pWorld->DrawAll(&g);
        const int sx = tank.m_iX - bed.Terrain().m_iViewX;
        const int row = tank.m_iY - bed.Terrain().m_iViewY + 5;
        // The point lies 5 px under the tank, where the bar is drawn. The tank has to be within
        // the camera's view, or the answer is false for the wrong reason.
        return g.ObjectAtPoint(sx, row) == &tank;
    }
};

TEST_F(TankDrawTest, DarknessAndInvisibilityHideOtherTeamsOnly)
{
    bed.AddPlayer(0, 1, 300, 0);
    bed.AddPlayer(1, 1, 420, 0);
    bed.AddPlayer(2, 1, 540 - 20, 1);
    ASSERT_TRUE(bed.CreatePlayers(0));
    bed.Terrain().SetCameraTarget(420, kFlatSurface, 1);   // the bars are 5 px under the tanks
    CTank& friendTank = *bed.Battle().Tank(1);
    CTank& enemy = *bed.Battle().Tank(2);
    EXPECT_TRUE(BarShown(friendTank));
    EXPECT_TRUE(BarShown(enemy));
    bed.Battle().m_iTintTurns = 3;
    EXPECT_TRUE(BarShown(friendTank));
    EXPECT_FALSE(BarShown(enemy));
    // Darkness is lifted first, so that the invisibility alone accounts for the hidden bar.
    bed.Battle().m_iTintTurns = 0;
    enemy.m_iInvisibleTurns = 2;
    friendTank.m_iInvisibleTurns = 2;
    EXPECT_FALSE(BarShown(enemy));
    EXPECT_TRUE(BarShown(friendTank));
}

TEST_F(TankDrawTest, EveryPartDrawsWithoutAMaximumAndWithTeamsOutOfRange)
{
    bed.AddPlayer(0, 12, 1000, 9, "somebody", "[g]");
    bed.AddPlayer(1, 13, 1100, 250, "other");
    ASSERT_TRUE(bed.CreatePlayers(0));
    bed.GameData().m_iOptTeamColour = 1;
    bed.Terrain().SetCameraTarget(1000, 700, 1);
    CTank& tank = *bed.Battle().Tank(0);
    // The bar's length is a share of the maximum, so a maximum of 0 must not end in a division by
    // zero; the bar is then expected to be empty.
    tank.m_iMaxHp = 0;
    tank.m_byGuildColour = 255;
    tank.m_bHasTurn = 1;
    tank.m_iItemFlash = 3;
    tank.m_iArmedItem = 4;
    tank.m_bShieldFlash = 1;
    tank.m_iChinese_event = 4;
    tank.m_iGiftAnim = 2;
    tank.m_iEmote = 7;
    tank.ShowDamage(-120, 0);
    tank.m_iLookAlikeTurns = 1;
    // 130 frames outlast the 120 of the gift animation, so its end is drawn too.
    for (int i = 0; i < 130; ++i) {
        bed.Graphics().BeginFrame(0);
        bed.Battle().m_pWorld->DrawAll(&bed.Graphics());
    }
    EXPECT_EQ(tank.m_iGiftAnim, -1) << "the gift animation ends after 120 frames";
    EXPECT_EQ(tank.m_iHpBarShown, 0);
}

TEST_F(TankDrawTest, TheHitPointBarEasesDownHalfAPixelAFrame)
{
    bed.AddPlayer(0, 1, 1000);
    ASSERT_TRUE(bed.CreatePlayers(0));
    CTank& tank = *bed.Battle().Tank(0);
    // The bar is kept in half pixels: 30 px for each 1000 hit points, rounded down and then
    // doubled. A maximum of 1000 gives 60.
    const int full = 2 * (tank.m_iMaxHp * 30 / 1000);
    BarShown(tank);
    EXPECT_EQ(tank.m_iHpBarShown, full);
    tank.m_iHp /= 2;
    BarShown(tank);
    // Half the hit points are gone, yet one frame takes off a single half pixel.
    EXPECT_EQ(tank.m_iHpBarShown, full - 1);
    tank.m_iHp = -tank.m_iMaxHp;
    BarShown(tank);
    EXPECT_EQ(tank.m_iHpBarShown, full) << "up at once";
}

}  // namespace
