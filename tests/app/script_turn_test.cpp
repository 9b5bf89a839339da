// The scripted driver's turn probe: the own turn is open only while the own tank holds it and may still
// fire; the battle counts as left once the play screen has gone, until the next loading screen. Its room
// view: the room's players and the own role, once the room's state has come.
#include <gtest/gtest.h>

#include <cstring>

#include "client/app/script_turn.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"
#include "platform/event_lines.h"
#include "tests/app/app_fixture.h"

namespace {

using platform::ScriptTurn;

class ScriptTurnTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        CBattle& battle = *App().m_pBattle;
        own = battle.CreatePlayerTank(1, 300, 0, 0, 0, "me", 0, "", 0, 0, 0, 0);
        other = battle.CreatePlayerTank(1, 600, 1, 0, 0, "you", 1, "", 0, 0, 0, 0);
        battle.m_pMyTank = own;
    }

    // Gives the turn to `tank` as a turn start does.
    void GiveTurn(CTank* tank)
    {
        App().m_pBattle->m_pTurnTank = tank;
        tank->m_bHasTurn = 1;
    }

    CTank* own = nullptr;
    CTank* other = nullptr;
};

TEST_P(ScriptTurnTest, OwnTurnOpenOnlyWhileTheOwnTankMayStillFire)
{
    const CBattle& battle = *App().m_pBattle;
    EXPECT_FALSE(OwnTurnOpen(battle)) << "between turns";
    GiveTurn(other);
    EXPECT_FALSE(OwnTurnOpen(battle)) << "another player's turn";
    other->m_bHasTurn = 0;
    GiveTurn(own);
    EXPECT_TRUE(OwnTurnOpen(battle));
    own->m_bFired = 1;
    EXPECT_FALSE(OwnTurnOpen(battle)) << "the shot is in the air";
    own->m_bFired = 0;
    own->m_bDead = 1;
    EXPECT_FALSE(OwnTurnOpen(battle)) << "an own tank that is out";
    own->m_bDead = 0;
    own->m_bHasTurn = 0;
    EXPECT_FALSE(OwnTurnOpen(battle)) << "the turn was ended";
}

TEST_P(ScriptTurnTest, TheBattleIsLeftOnceThePlayScreenHasGoneUntilTheNextLoading)
{
    CScriptTurnProbe probe;
    Enter(kModeRoom);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::Waiting) << "before any battle";
    Enter(kModeLoading);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::Waiting);
    Enter(kModePlay);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::Waiting) << "no turn yet";
    GiveTurn(own);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::OwnTurn);
    Enter(kModeResult);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::Left);
    Enter(kModeRoom);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::Left) << "every later turn of the script passes at once";
    Enter(kModeLoading);
    EXPECT_EQ(probe.Probe(App()), ScriptTurn::Waiting) << "a new battle begins";
}

// The room's players and the own role count only on the room screen, and only once the room's state has
// come in this visit: until then the record still holds the room shown before.
TEST_P(ScriptTurnTest, TheRoomShowsItsPlayersOnlyOnTheRoomScreenOnceItsStateHasCome)
{
    CServerData& data = *App().m_pServerData;
    data.m_abySlotStatus[0] = 14;
    data.m_abySlotStatus[3] = 13;
    data.m_abySlotStatus[7] = 14;
    std::strcpy(data.m_aszName[0], "player1");
    std::strcpy(data.m_aszName[3], "player2");
    std::strcpy(data.m_aszName[7], "player3");
    data.m_bIAmMaster = 1;
    Enter(kModeWait);
    platform::ReportEvent(platform::EventKind::Recv, S_CHAT_STATUS_EXT);
    EXPECT_EQ(RoomViewShown(App()).players.size(), 0u);
    EXPECT_FALSE(RoomViewShown(App()).known);
    Enter(kModeRoom);
    EXPECT_EQ(RoomViewShown(App()).players.size(), 0u) << "the state of the room has not come yet";
    EXPECT_FALSE(RoomViewShown(App()).known);
    platform::ReportEvent(platform::EventKind::Recv, S_CHAT_STATUS_EXT);
    EXPECT_EQ(RoomViewShown(App()).players.size(), 3u) << "a player in the shop is in the room too";
    const platform::RoomView view = RoomViewShown(App());
    EXPECT_TRUE(view.known);
    EXPECT_EQ(view.players, (std::vector<std::string>{"player1", "player2", "player3"}));
    EXPECT_TRUE(view.master);
    EXPECT_FALSE(view.ready);
    Enter(kModeWait);
    Enter(kModeRoom);
    EXPECT_FALSE(RoomViewShown(App()).known) << "a new visit waits for its own state";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScriptTurnTest, testing::ValuesIn(kBothProfiles));

}  // namespace
