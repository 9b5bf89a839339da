// The room's entry and exit, its per-tick logic, its widget rules and its frame, in both programs.
#include <algorithm>
#include <cstring>

#include "client/base/make_color.h"
#include "client/data/game_data.h"
#include "client/screens/room_rules.h"
#include "tests/render/frame_test_util.h"
#include "tests/screens/room_fixture.h"
#include "tests/server_data/server_data_fixture.h"

namespace {

using RoomScreenTest = RoomTest;
// A marked button is one in the latched state, which is how the room shows the player's current
// team and tank.
constexpr int kMarked = CPushButton::kLatched;

TEST_P(RoomScreenTest, EntryWritesTheMapListWhateverTheMapCountWas)
{
    App().m_pGameData->m_iMapCount = 13;   // as the server selection leaves it
    SeatRoom(0, 0, {{0}});
    EnterRoom();
    CGameData& game = *App().m_pGameData;
    EXPECT_EQ(game.m_iMapCount, ListSize());
    EXPECT_EQ(GChatMode::MapCount(), ListSize());
    const CComboBox* maps = App().m_ComboBoxes.FindComboBox(GChatMode::kMapList);
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->m_nCount, ListSize());
    // Names are kept whole, the 33-byte one included.
    for (int i = 0; i < ListSize(); ++i) {
        EXPECT_EQ(game.StageName(i), GetParam()->roomMaps[static_cast<std::size_t>(i)]) << i;
        EXPECT_STREQ(maps->RowText(i), std::string(GetParam()->roomMaps[static_cast<std::size_t>(i)]).c_str()) << i;
    }
    // The longest name sits at index 15. A copy through a 32-byte buffer would cut it short.
    EXPECT_EQ(game.StageName(15).size(), 33u);
    EXPECT_EQ(ListSize(), FirstProgram() ? 20 : 18);
}

TEST_P(RoomScreenTest, EntryMarksTheOwnChoicesAndGivesTheRoleItsButton)
{
    // The player is in slot 2 with team 3 and tank 5, and slot 0 is the master. The marked buttons
    // below are the first button of each group plus these values.
    SeatRoom(2, 0, {{0, 1}, {2, 3, 0, CServerData::kSlotInRoom, 5}});
    Data().m_bMyReady = 1;
    EnterRoom();
    EXPECT_EQ(Data().m_bMyReady, 0) << "nobody enters ready";
    EXPECT_EQ(Buttons().GetState(GChatMode::kFirstTeamButton + 3), kMarked);
    EXPECT_EQ(Buttons().GetState(GChatMode::kFirstTankButton + 5), kMarked);
    EXPECT_NE(Buttons().FindButton(GChatMode::kReadyButton), nullptr);
    EXPECT_EQ(Buttons().FindButton(GChatMode::kStartButton), nullptr);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kTitleButton));
    // These four ids are the room's drop-down lists. Only the master may use them, so they exist
    // for a player but are disabled.
    for (const int list : {100, 101, 102, 103}) EXPECT_FALSE(App().m_ComboBoxes.FindComboBox(list)->IsEnabled()) << list;
    EXPECT_TRUE(SentIds().empty()) << "only the master announces the game mode";
    // The announcement would come on the first tick and not during the entry, so its absence has
    // to be checked again after one.
    Updates(1);
    EXPECT_TRUE(SentIds().empty());
}

TEST_P(RoomScreenTest, TheMasterAnnouncesTheGameModeOnTheFirstTick)
{
    SeatRoom(0, 0, {{0, 1}, {2, 1}, {5, 4}});
    App().m_Settings.m_iGameMode = 2;
    App().m_Settings.m_iGameSpeed = 1;
    // The mask starts empty, so its later value can come only from the refill.
    App().m_Settings.m_iBossMask = 0;
    EnterRoom();
    for (const int list : {100, 101, 102, 103}) EXPECT_TRUE(App().m_ComboBoxes.FindComboBox(list)->IsEnabled()) << list;
    // Two ticks and a single frame show that the announcement is not repeated.
    Updates(2);
    const auto ext = SentOf(C_CHAT_EXT);
    ASSERT_EQ(ext.size(), 1u);
    // Mode 2 with the refilled mask: slot 0 for team 1, slot 5 for team 4.
    EXPECT_EQ(Head(ext[0], 5), (std::vector<std::uint8_t>{18, 0, 2, 0, 0x21}));
    EXPECT_EQ(App().m_Settings.m_iBossMask, 0x21);
    EXPECT_EQ(Room().m_iSpeedSel, 1);
}

// The title may be changed once: by an inherited master, not by the creator who chose it already.
TEST_P(RoomScreenTest, TitleButtonFollowsTheTitleRight)
{
    for (const int right : {0, 1}) {
        SeatRoom(0, 0, {{0}});
        Data().m_bTitleEdit = right;
        EnterRoom();
        // The right is compared as a number, so 0 expects a disabled button and 1 an enabled one.
        EXPECT_EQ(Buttons().IsEnabled(GChatMode::kTitleButton), right) << right;
        App().SwitchMode(kModeError);
    }
}

TEST_P(RoomScreenTest, ReadyAndShopRulesOfAPlayer)
{
    // Slot 2 holds a player who is in a game (status 15) and has no team (200). Giving that player
    // a team further down is the one change that blocks the ready button.
    SeatRoom(1, 0, {{0, 0}, {1, 1}, {2, 200, 0, 15}});
    EnterRoom();
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kReadyButton)) << "a teamless player in a game blocks nothing";
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kShopButton));

    Data().m_abyTeam[2] = 3;
    // Writing to the slot table does not touch the buttons. The rules are applied again only by a
    // call such as this one.
    Room().EnableRoomButtons(true);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kReadyButton)) << "a teamed player is still in a game";

    Data().m_bMyReady = 1;
    // Passing true asks for the buttons but does not override the rules: a ready player's shop,
    // team and tank buttons stay off, and the team flag stays 0 as well.
    Room().EnableRoomButtons(true);
    Room().EnableTeamButtons(true);
    Room().EnableChar(true);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kShopButton)) << "a ready player stays";
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kFirstTeamButton + 1));
    // With the team buttons locked the mark is on the no-team button, although the player's team
    // is 1.
    EXPECT_EQ(Buttons().GetState(GChatMode::kNoTeamButton), kMarked);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kFirstTankButton + 4));
    EXPECT_EQ(Room().m_bTeamButtonsOn, 0);
}

TEST_P(RoomScreenTest, StartButtonFollowsTheStartRule)
{
    // One player in each of two teams, with the guest ready, is the smallest room that may start.
    SeatRoom(0, 0, {{0, 0}, {1, 1, 1}});
    EnterRoom();
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kStartButton));
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kItemButton));
    EXPECT_EQ(Room().m_bStartPossible, 0) << "entry clears it after the rules ran";
    // The button is already enabled after the entry, but the flag is set only when the rule is
    // evaluated again.
    Room().UpdateStartButton();
    EXPECT_EQ(Room().m_bStartPossible, 1);
    Data().m_abyReady[1] = 0;
    Room().EnableRoomButtons(true);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kStartButton));
    EXPECT_EQ(Room().m_bStartPossible, 0);
    // Switching the room buttons off spares the exit button, so the player can still leave.
    Room().EnableRoomButtons(false);
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kItemButton));
    EXPECT_TRUE(Buttons().IsEnabled(GChatMode::kExitButton));
    EXPECT_EQ(Room().m_bRoomButtonsOn, 0);
}

TEST_P(RoomScreenTest, MasterCountdownSendsLeaveOnceWhileTheStartIsPossible)
{
    SeatRoom(0, 0, {{0, 0}, {1, 1, 1}});
    // Set before the entry, which must not reset it. The tick inside EnterAndSettle takes it to
    // 599, the next 598 to 1, and the one after that to 0, where the request goes out.
    App().m_iMasterCountdown = 600;
    EnterAndSettle();   // one tick
    Updates(598);
    EXPECT_TRUE(SentOf(C_CHAT_WAIT).empty());
    Updates(1);
    EXPECT_EQ(SentOf(C_CHAT_WAIT).size(), 1u) << "on the tick the countdown is 0";
    EXPECT_FALSE(Buttons().IsEnabled(GChatMode::kShopButton));
    Updates(700);
    EXPECT_TRUE(SentOf(C_CHAT_WAIT).empty()) << "it fires once";
    Room().EnableRoomButtons(true);   // the server's answer: the countdown goes on below 0
    // The request hangs on the countdown being exactly 0. Below that it keeps falling and does not
    // ask again, even with the buttons enabled.
    Updates(1);
    EXPECT_TRUE(SentOf(C_CHAT_WAIT).empty());
    EXPECT_LT(App().m_iMasterCountdown, 0);
}

TEST_P(RoomScreenTest, MasterCountdownWaitsWhileTheStartIsImpossible)
{
    // The guest is not ready, so the start is impossible and the countdown stands still: after 701
    // ticks it still holds its full 600.
    SeatRoom(0, 0, {{0, 0}, {1, 1, 0}});
    App().m_iMasterCountdown = 600;
    EnterAndSettle();
    Updates(700);
    EXPECT_TRUE(SentOf(C_CHAT_WAIT).empty());
    EXPECT_EQ(App().m_iMasterCountdown, 600);
}

TEST_P(RoomScreenTest, ReadyReminderMakesAnIdlePlayerLeave)
{
    SeatRoom(1, 0, {{0, 0}, {1, 1}});
    // The same count as for the master: 1 + 598 ticks leave 1, and the next tick sends the
    // request. Here it runs because the player in slot 1 has not pressed ready.
    App().m_iReadyReminder = 600;
    EnterAndSettle();
    Updates(598);
    EXPECT_TRUE(SentOf(C_CHAT_WAIT).empty());
    Updates(1);
    EXPECT_EQ(SentOf(C_CHAT_WAIT).size(), 1u);
    Updates(100);
    EXPECT_TRUE(SentOf(C_CHAT_WAIT).empty());
}

TEST_P(RoomScreenTest, BossMaskIsTrimmedEveryTickInTheBossMode)
{
    SeatRoom(1, 0, {{0, 1}, {2, 1}, {5, 1}});
    App().m_Settings.m_iGameMode = 2;
    // 0x24 marks slots 2 and 5, both in team 1, so the higher one is dropped. Slot 0 is in the
    // same team but was not marked, and trimming does not add it.
    App().m_Settings.m_iBossMask = 0x24;
    EnterAndSettle();
    EXPECT_EQ(App().m_Settings.m_iBossMask, 0x04);
    // The room's own selection follows the trimmed mask, so the two cannot drift apart.
    EXPECT_EQ(Room().m_iBossSel, 0x04);
}

class RoomStatsTest : public RoomTest {
protected:
    // Replaces the data set the fixture would use, so the tests of this class run on a table with
    // one altered row.
    datagen::GameDataSet GameData() const override
    {
        datagen::GameDataSet set = datagen::DefaultGameDataSet();
        // Tank value 1: a row whose aim range is upside down (bar 4 negative).
        set.characters[0].angleTop = 10;
        // Bar 4 is the top angle minus the bottom one, here 10 - 70 = -60.
        set.characters[0].angleBottom = 70;
        return set;
    }
};

TEST_P(RoomStatsTest, BarsEaseTowardTheOwnTanksRow)
{
    SeatRoom(0, 0, {{0, 0, 0, CServerData::kSlotInRoom, 5}});
    EnterAndSettle();
    // Each step covers an eighth of the distance and at least 1, so the bars reach their targets
    // exactly and can be compared for equality.
    Updates(200);
    const StatTargets targets = StatTargetsOf(App().m_pGameData->ReadCharacterRecord(5));
    for (int k = 0; k < GChatMode::kStatBars; ++k) EXPECT_EQ(Room().m_aiStatBar[k], targets.bars[static_cast<std::size_t>(k)]) << k;
    EXPECT_EQ(Room().m_iStatIcons, targets.icons);
    EXPECT_EQ(Room().m_iStatIcons, 5 % 16) << "row 4 of the table";
}

TEST_P(RoomStatsTest, RandomTankShowsRandomBars)
{
    // The row names no tank, which leaves the player with the random one. Its bars have no table
    // row to ease toward.
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    int changes = 0;
    int previous = Room().m_aiStatBar[0];
    for (int i = 0; i < 20; ++i) {
        Updates(1);
        for (const int bar : Room().m_aiStatBar) {
            EXPECT_GE(bar, 0);
            EXPECT_LT(bar, 90);
        }
        EXPECT_LT(Room().m_iStatIcons, 16);
        // Adds 1 when the bar differs from the tick before. Two draws in a row can be equal, so
        // the check below asks for more than 10 changes and not for 20.
        changes += Room().m_aiStatBar[0] != previous;
        previous = Room().m_aiStatBar[0];
    }
    EXPECT_GT(changes, 10);
}

TEST_P(RoomStatsTest, NegativeBarIsDrawnEmpty)
{
    const std::uint16_t barColour = MakeColor565(174, 29, 0);
    // Tank 1 uses the altered row and tank 2 an ordinary one. The second round proves that the
    // tested point really lies on the bar, without which the first could pass by looking in the
    // wrong place.
    for (const int tank : {1, 2}) {
        SeatRoom(0, 0, {{0, 0, 0, CServerData::kSlotInRoom, static_cast<std::uint8_t>(tank)}});
        EnterAndSettle();
        Updates(200);
        Room().Draw();
        const auto frame = frametest::Compose(*App().m_pGraphics);
        // The bars are 8 pixels apart, so bar 4 is at 389 + 32 = 421.
        const int barY = 389 + 8 * 4;
        if (tank == 1) {
            EXPECT_LT(Room().m_aiStatBar[4], 0);
            EXPECT_NE(frametest::At(frame, *App().m_pGraphics, 530, barY), barColour);
        } else {
            EXPECT_GT(Room().m_aiStatBar[4], 0);
            EXPECT_EQ(frametest::At(frame, *App().m_pGraphics, 530, barY), barColour);
        }
        // The next round needs a new entry, because the bars would otherwise ease on from the
        // values of this tank.
        App().SwitchMode(kModeError);
    }
}

TEST_P(RoomScreenTest, PrizesEaseTowardTheTeamsPrizes)
{
    SeatRoom(0, 0, {{0, 0}, {1, 1}, {2, 200}});
    EnterAndSettle();
    Updates(300);
    // Guards the comparison below, which two zeros would also satisfy.
    EXPECT_GT(Data().m_aiTeamPrize[0], 0);
    EXPECT_EQ(Room().m_aiPrizeShown[0], Data().m_aiTeamPrize[0]);
    EXPECT_EQ(Room().m_aiPrizeShown[1], Data().m_aiTeamPrize[1]);
    EXPECT_EQ(Room().m_aiPrizeShown[2], 0) << "no team, no prize";
}

TEST_P(RoomScreenTest, EventPrefixLeavesTheOwnLineBeforeItIsDrawn)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    std::strcpy(Room().m_aszSlotLine[0], "<EVENT>hello");
    // Drawing changes the stored line: the seven-byte prefix is cut out of the buffer itself and
    // not merely skipped on the screen.
    Room().Draw();
    EXPECT_STREQ(Room().m_aszSlotLine[0], "hello");
    // The prefix is removed only from lines longer than eight bytes. This one has exactly eight,
    // the twelve bytes above were enough.
    std::strcpy(Room().m_aszSlotLine[0], "<EVENT>x");
    Room().Draw();
    EXPECT_STREQ(Room().m_aszSlotLine[0], "<EVENT>x") << "eight bytes are kept";
    // A line that fills its whole buffer, with no zero.
    std::memcpy(Room().m_aszSlotLine[0], "<EVENT>", 7);
    std::memset(Room().m_aszSlotLine[0] + 7, 'a', GChatMode::kSlotLineBytes - 7);
    Room().Draw();
    // The length has to be limited by the buffer, since there is no zero to stop at, and the
    // shortened text must get a zero of its own to be readable here.
    EXPECT_EQ(std::string(Room().m_aszSlotLine[0]), std::string(GChatMode::kSlotLineBytes - 7, 'a'));
}

TEST_P(RoomScreenTest, LoneQuoteIsCompletedWithTheLastWhisperTarget)
{
    SeatRoom(0, 0, {{0}});
    std::strcpy(Data().m_szWhisperTarget, "bob");
    // A position left over from browsing earlier targets. Completing the quote must put it back to
    // 0.
    Data().m_aWhisperRing.m_iBrowse = 3;
    EnterAndSettle();
    App().m_pEdit->SetText("\"");
    Updates(1);
    char line[128];
    App().m_pEdit->GetText(line, sizeof line);
    EXPECT_STREQ(line, "\"bob ");
    // The caret stands behind the inserted text: the quote, three letters and a space make 5, so
    // typing goes on with the message.
    EXPECT_EQ(App().m_pEdit->GetCaret(), 5);
    EXPECT_EQ(Data().m_aWhisperRing.m_iBrowse, 0);
    App().m_pEdit->SetText("\"");
    Updates(1);
    App().m_pEdit->GetText(line, sizeof line);
    EXPECT_STREQ(line, "\"") << "only once until the next Enter";
}

TEST_P(RoomScreenTest, LeavingEmptiesEveryWidgetList)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    App().SwitchMode(kModeError);
    for (const int list : {100, 101, 102, 103}) EXPECT_EQ(App().m_ComboBoxes.FindComboBox(list), nullptr);
    // The manager also keeps pointers to single lists, which would point at removed ones if
    // leaving did not clear them.
    EXPECT_EQ(App().m_ComboBoxes.m_pCurrent, nullptr);
    EXPECT_EQ(App().m_ComboBoxes.m_pLast, nullptr);
    EXPECT_EQ(Buttons().FindButton(GChatMode::kStartButton), nullptr);
    EXPECT_EQ(App().m_pGraphics->FindPicture(1000), nullptr);
}

// A status row with values outside every range: the first program reduces them, the second keeps them,
// and a hundred ticks and frames must stay inside the room's tables either way.
TEST_P(RoomScreenTest, UnreducedRoomValuesStayInsideTheTables)
{
    SeatRoom(0, 0, {{0}});
    EnterAndSettle();
    serverdatatest::BodyBuilder body;
    body.U16(25).U8(9).U8(0).U8(200);   // map 25, master 9, no items, limit 200
    serverdatatest::PutSlot(body, {.grade = 250, .mark = 240, .name = "me", .ready = 2, .tank = 15, .team = 9}, false);
    serverdatatest::PutSlot(body, {.status = 99, .name = "odd", .ready = 7, .tank = 255, .team = 201}, false);
    // The other six slots are empty, and a single zero byte is all each of them takes in the body.
    for (int s = 2; s < 8; ++s) body.U8(0);
    ASSERT_TRUE(Data().ParseRoomMembers(body.Body(), body.Size()));

    const CServerData& d = Data();
    if (FirstProgram()) {
        EXPECT_EQ(d.m_abyReady[0], 0);
        EXPECT_EQ(d.m_abyTeam[0], 1);
        EXPECT_EQ(d.m_abyTankType[0], 2);
        // 25 modulo the 20 maps of the first program. Likewise team 9 modulo 8 is 1 and ready 2
        // modulo 2 is 0.
        EXPECT_EQ(d.m_iMapIndex, 5);
        EXPECT_EQ(d.m_byMaxPlayers, 200 % 9);
    } else {
        EXPECT_EQ(d.m_abyReady[0], 2);
        EXPECT_EQ(d.m_abyTeam[0], 9);
        EXPECT_EQ(d.m_abyTankType[0], 15);
        EXPECT_EQ(d.m_iMapIndex, 25);
        EXPECT_EQ(d.m_byMaxPlayers, 200);
    }
    EXPECT_EQ(d.m_iMasterSlot, 9) << "the master slot is never reduced";

    // These are written after the parsing, so neither program has had a chance to reduce them. The
    // mask has bits past the eight slots, and the three selections lie outside their lists, one of
    // them below 0.
    App().m_Settings.m_iGameMode = 2;
    App().m_Settings.m_iBossMask = 0xFFFF;
    Data().m_abyGuildColour[0] = 200;
    std::strcpy(Data().m_aszGuild[0], "guild");
    Room().m_iModeSel = 7;
    Room().m_iSpeedSel = 300;
    Room().m_iDamageSel = -4;
    Room().EnableRoomButtons(true);
    Room().EnableTeamButtons(true);
    Room().EnableChar(true);
    // The loop has no check of its own. It runs the per-tick code over the values set above, which
    // must not be used as table indexes unchecked.
    for (int i = 0; i < 100; ++i) TickAfter(50);
    if (!FirstProgram()) {
        EXPECT_NE(Buttons().GetState(GChatMode::kFirstTeamButton), kMarked) << "tank 15 marks no team button";
    }
}

// A TEST_P suite runs only once it is given parameters, here one for each program. RoomStatsTest
// is a suite of its own and needs its own line.
INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomScreenTest, testing::ValuesIn(kBothProfiles));
INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomStatsTest, testing::ValuesIn(kBothProfiles));

}  // namespace
