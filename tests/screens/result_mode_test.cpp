// The result screen inside the headless application: the leave button, its automatic click and timer,
// the server's answers, the rows with prize digits and bars, and the gift.
#include <cstring>

#include "client/screens/result_mode.h"
#include "tests/screens/picture_probe.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_keys.h"

namespace {

// Runs the result screen against a test peer: a test fills the server data, enters the screen,
// then either runs updates and delivers server frames or draws once and asks which picture lies at
// a pixel. Updates drive the automatic click and the leave timer, so the tests count them exactly.
// Sent frames are consumed as they are read, which makes each check cover only what was sent since
// the one before. Row s of the player list is drawn at kRowY + s * kRowStep, so slot 4 is at 159 +
// 140 = 299.
constexpr int kRowY = 159, kRowStep = 35;

class ResultTest : public ScreenTest {
protected:
    GResultMode& Result() { return Screen<GResultMode>(kModeResult); }
    CServerData& Data() { return *App().m_pServerData; }

    // A player of the battle in slot s.
    void Player(int s, const char* name, int team, int tank, const char* guild = "", int mark = 0)
    {
        std::strcpy(Data().m_aszPlayerName[s], name);
        std::strcpy(Data().m_aszPlayerGuild[s], guild);
        Data().m_abyPlayerTeam[s] = static_cast<std::uint8_t>(team);
        Data().m_abyPlayerTank[s] = static_cast<std::uint8_t>(tank);
        Data().m_abyPlayerA[s] = 3;
        Data().m_abyPlayerB[s] = static_cast<std::uint8_t>(mark);
        Data().m_abyTeam[s] = static_cast<std::uint8_t>(team);
    }

    // Marks all slots as not in the battle before entering, which also overwrites the 3 that
    // Player stored. A test that wants a row drawn therefore sets m_abyPlayerA to 3 again after
    // this call.
    void EnterResult()
    {
        std::fill(std::begin(Data().m_abyPlayerA), std::end(Data().m_abyPlayerA), CServerData::kNotInBattle);
        Enter(kModeResult);
    }

    // Counts the C_PLAY_CHAT frames sent since the last read and drops frames of other ids on the
    // way, so a test that also cares about those must use SentIds itself.
    int LeaveClicksSent(int quietMs = 50)
    {
        int n = 0;
        for (const std::uint16_t id : SentIds(quietMs)) n += id == C_PLAY_CHAT;
        return n;
    }

    // Reads a single frame, so a frame still waiting gives false just as a timeout does. Whatever
    // was sent earlier has to be read before this is called.
    bool ConnectionClosed(int waitMs)
    {
        PeerFrame frame;
        std::string error;
        return m_peer.ReadFrame(waitMs, frame, error) == PeerConnection::Read::Closed;
    }

    // The frame of one Draw with every picture of the screen probed.
    screentest::ComposedFrame Drawn()
    {
        CGraphicsManager& g = *App().m_pGraphics;
        // The probes go in before Draw, so that the composed frame can name the picture at a
        // pixel; 0 means that none was drawn there.
        screentest::ProbePictures(g, {{100, 120}, {200, 210}, {1000, 1080}});
        Result().Draw();
        return screentest::ComposedFrame(g);
    }
};

TEST_P(ResultTest, EnteringResetsTheShopTimer)
{
    // A value left over from another screen, already below zero, must not survive the entry.
    Data().m_iScreenTimer = -70;
    EnterResult();
    EXPECT_EQ(Data().m_iScreenTimer, 1200);
    EXPECT_TRUE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton));
}

TEST_P(ResultTest, EnterAndCtrlXClickTheLeaveButtonWhileItIsEnabled)
{
    EnterResult();
    screentest::Keys(*m_window, {{"Return", true}, {"Return", false}});
    Updates(1);
    EXPECT_EQ(LeaveClicksSent(), 1);
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton));
    // No answer has come yet, so the button is still disabled and neither key may send a second
    // request.
    screentest::Keys(*m_window, {{"Return", true}, {"Return", false}});
    screentest::PressCtrlX(*m_window);
    Updates(1);
    EXPECT_EQ(LeaveClicksSent(), 0) << "the button is disabled";

    Deliver(S_PLAY_CHAT, {1});   // refused: the button comes back
    EXPECT_TRUE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton));
    screentest::PressCtrlX(*m_window);
    Updates(1);
    EXPECT_EQ(LeaveClicksSent(), 1);
}

TEST_P(ResultTest, AutomaticClickEveryThreeHundredAndOneUpdates)
{
    EnterResult();
    // Keep the leave-button timer from closing the connection while the clicks are counted.
    *Result().m_piLeaveTimer = 100000;
    // The count goes on across the click and the answer, so the clicks fall on updates 301, 602
    // and 903, and one update fewer sends nothing.
    Updates(300);
    EXPECT_EQ(LeaveClicksSent(), 0);
    Updates(1);
    EXPECT_EQ(LeaveClicksSent(), 1) << "update 301";
    Deliver(S_PLAY_CHAT, {1});
    Updates(300);
    EXPECT_EQ(LeaveClicksSent(), 0);
    Updates(1);
    EXPECT_EQ(LeaveClicksSent(), 1) << "update 602";
    // The click of update 602 was left unanswered, so the button is still disabled here; the
    // automatic click is sent all the same, unlike the keys.
    Updates(301);
    EXPECT_EQ(LeaveClicksSent(), 1) << "update 903, the button disabled or not";
}

TEST_P(ResultTest, RefusalThenNoAnswerClosesTheConnectionOnce)
{
    EnterResult();
    // The automatic click of update 301 is read here, which leaves nothing in the way of the later
    // ConnectionClosed calls. The close at update 601 comes just before the next automatic click
    // would.
    Updates(301);
    EXPECT_EQ(LeaveClicksSent(), 1);
    Deliver(S_PLAY_CHAT, {1});
    Updates(98);
    EXPECT_TRUE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton)) << "update 399";
    Updates(1);
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton)) << "the leave timer ran out at update 400";
    // The timer stands at -1 when the button goes off at update 400 and loses one an update: -201
    // at update 600, which is not enough, and -202 at update 601, which closes the connection.
    Updates(200);
    EXPECT_FALSE(ConnectionClosed(100)) << "update 600: the timer has only reached -201";
    Updates(1);
    EXPECT_TRUE(ConnectionClosed(1000)) << "update 601";
    EXPECT_EQ(Result().m_bConnectionClosed, 1);
}

TEST_P(ResultTest, LeaveButtonDiesAfterThirtySecondsOfClock)
{
    EnterResult();
    // Only a few updates run in this test, so it is the clock that ends the button's time. Thirty
    // seconds leave it enabled, and one more second disables it and puts the timer at -1.
    platform::AdvanceVirtualClock(30 * 1000);
    Updates(1);
    EXPECT_TRUE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton));
    platform::AdvanceVirtualClock(1000);
    Updates(1);
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GResultMode::kLeaveButton));
    EXPECT_EQ(*Result().m_piLeaveTimer, -1);
}

TEST_P(ResultTest, AcceptedAnswerLeadsBackToTheRoom)
{
    for (const std::uint8_t code : {0, 2}) {   // anything but 1 is an acceptance here
        SCOPED_TRACE(code);
        EnterResult();
        // Both values are cleared on each pass, so that the second code cannot pass on what the
        // first one left behind.
        App().m_iPendingMode = 0;
        App().m_iReadyReminder = 0;
        Data().m_bJoinedRoom = 1;
        // Two players of two teams in the room: the room's team prizes can be worked out.
        for (int s = 0; s < 8; ++s) Data().m_abySlotStatus[s] = 0;
        Data().m_abySlotStatus[0] = Data().m_abySlotStatus[1] = CServerData::kSlotInRoom;
        Data().m_abyTeam[0] = 0;
        Data().m_abyTeam[1] = 1;
        // -5 is a marker: any other value afterwards shows that the prizes were computed after the
        // answer.
        std::fill(std::begin(Data().m_aiTeamPrize), std::end(Data().m_aiTeamPrize), -5);
        Deliver(S_PLAY_CHAT, {code});
        EXPECT_EQ(App().m_iReadyReminder, 600);
        EXPECT_EQ(App().m_iPendingMode, kModeRoom);
        EXPECT_EQ(Data().m_bJoinedRoom, 0);
        EXPECT_NE(Data().m_aiTeamPrize[0], -5) << "team prizes worked out again";
        EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_CHAT_STATUS});
        // Leaves the result screen so that the next pass enters it anew.
        App().SwitchMode(kModeLogo);
    }

    EnterResult();
    App().m_iPendingMode = 0;
    Deliver(S_PLAY_CHAT, {});   // no code: dropped
    EXPECT_EQ(App().m_iPendingMode, 0);
    Deliver(S_CHAT_WAIT, {1, 2});
    EXPECT_EQ(App().m_iPendingMode, kModeWait);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_LOBY_WAIT});
}

TEST_P(ResultTest, NewMasterIsTheOwnSlotOnly)
{
    // Own slot 3 is named in the first row only, which makes this player the master. Naming slot 2
    // neither grants the role nor takes it away from a player who has it, and an empty body
    // changes nothing.
    const struct {
        int master;
        std::vector<std::uint8_t> body;
        int after;
    } rows[] = {{0, {3}, 1}, {0, {2}, 0}, {1, {2}, 1}, {0, {}, 0}};
    EnterResult();
    Data().m_iMySlot = 3;
    for (const auto& row : rows) {
        Data().m_bIAmMaster = row.master;
        Deliver(S_PLAY_MASTER, row.body);
        EXPECT_EQ(Data().m_bIAmMaster, row.after);
    }
}

TEST_P(ResultTest, PrizeBars)
{
    // One bar stands for each full 5000 of prize, up to 200 bars. The steps agree with 200 / count
    // limited to 36: 2 bars would give 100 and get 36, 10 bars get 20 and 200 bars get 1. A
    // negative prize gives no bars.
    const struct {
        int prize;
        int count;
        int step;
    } rows[] = {
        {4999, 0, 0}, {5000, 1, 36}, {10000, 2, 36}, {50000, 10, 20}, {1000000, 200, 1},
        {2147483647, 200, 1},   // more bars than the record's largest prize gives are not drawn
        {-20000, 0, 0},
    };
    for (const auto& row : rows) {
        const PrizeBars bars = GResultMode::PrizeBarsOf(row.prize);
        EXPECT_EQ(bars.count, row.count) << row.prize;
        EXPECT_EQ(bars.step, row.step) << row.prize;
    }
}

TEST_P(ResultTest, RowsOfWinnersAndOthers)
{
    Player(0, "alpha", 1, 4, "", 2);
    Player(1, "beta", 0, 13, "gild");
    Player(2, "observer", 0, 1);
    Player(4, "gamma", 1, 7);
    EnterResult();
    for (const int s : {0, 1, 2, 4}) Data().m_abyPlayerA[s] = 3;
    // The observer still has a valid m_abyPlayerTeam and counts as being in the battle; m_abyTeam
    // alone keeps the row out.
    Data().m_abyTeam[2] = CServerData::kNoTeam;
    Data().m_abyPlayerA[5] = CServerData::kNotInBattle;
    Data().m_byWinnerTeam = 1;
    Data().m_bOwnTeamWon = 0;
    Data().m_iWinnerPrize = 10000;
    App().m_Settings.m_byStageEvent = 2;

    const auto frame = Drawn();
    EXPECT_EQ(frame.PictureAt(0, 0), 1001) << "the own team lost";
    EXPECT_EQ(frame.PictureAt(345, 118), 1044) << "banner of team 1";
    const int y0 = kRowY, y1 = kRowY + kRowStep, y2 = kRowY + 2 * kRowStep, y4 = kRowY + 4 * kRowStep;
    // Tank types start at 1 and have one run of pictures for winners, from 1006, and another for
    // the other players, from 1019.
    EXPECT_EQ(frame.PictureAt(90, y0), 1005 + 4) << "a winner's tank";
    EXPECT_EQ(frame.PictureAt(90, y1), 1018 + 13) << "another player's tank";
    EXPECT_EQ(frame.PictureAt(90, y2), 0) << "observers are left out";
    EXPECT_EQ(frame.PictureAt(90, y4), 1005 + 7);
    EXPECT_EQ(frame.PictureAt(90, kRowY + 5 * kRowStep), 0) << "empty slots are left out";
    // "%6d" of 10000: " 10000".
    EXPECT_EQ(frame.PictureAt(250, y0), 0);
    // Digits are ten pixels apart from x 250, and a digit's picture is 985 plus its character
    // code, so '1' (49) is picture 1034. The leading space takes its ten pixels but draws nothing.
    EXPECT_EQ(frame.PictureAt(260, y0), 985 + '1');
    EXPECT_EQ(frame.PictureAt(300, y0), 985 + '0');
    EXPECT_EQ(frame.PictureAt(260, y1), 0) << "no prize for the other team";
    EXPECT_EQ(frame.PictureAt(325, y0), 1051) << "stage event";
    // Two bars 36 apart, each with its second bar half a step on.
    for (const int x : {360, 396}) EXPECT_EQ(frame.PictureAt(x, y0), 1032) << x;
    // Half of 36 is 18, so the second bars stand at 360 + 18 and 396 + 18. They come with the
    // stage event; the next test has none.
    for (const int x : {378, 414}) EXPECT_EQ(frame.PictureAt(x, y0), 1032) << x;
    EXPECT_EQ(frame.PictureAt(432, y0), 0);
    // Mark and grade.
    EXPECT_EQ(frame.PictureAt(120, y0 - 6), 202);
    // With a mark in front, the grade moves right to x 132. The player in slot 1 has mark 0, so
    // the grade stands alone at x 126.
    EXPECT_EQ(frame.PictureAt(132, y0 - 6), 103);
    EXPECT_EQ(frame.PictureAt(126, y1 - 6), 103);
}

TEST_P(ResultTest, TenBarsTwentyApartWithoutStageEvent)
{
    Player(0, "alpha", 0, 1);
    EnterResult();
    Data().m_abyPlayerA[0] = 3;
    Data().m_byWinnerTeam = 0;
    Data().m_bOwnTeamWon = 1;
    Data().m_iWinnerPrize = 50000;
    App().m_Settings.m_byStageEvent = 0;
    const auto frame = Drawn();
    EXPECT_EQ(frame.PictureAt(0, 0), 1000);
    // 50000 / 5000 gives ten bars, the last at 360 + 9 * 20 = 540, so x 560 must stay empty.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(frame.PictureAt(360 + 20 * i, kRowY), 1032) << i;
    EXPECT_EQ(frame.PictureAt(370, kRowY), 0) << "no second bars";
    EXPECT_EQ(frame.PictureAt(560, kRowY), 0);
    EXPECT_EQ(frame.PictureAt(325, kRowY), 0);
}

// Battle teams and guild colours are the server's bytes: a team of 9 or a colour index of 200 draws
// (black) without reading past the colour tables.
TEST_P(ResultTest, RawTeamAndGuildColourDrawSafely)
{
    Player(0, "raw", 9, 3, "guild");
    EnterResult();
    Data().m_abyPlayerA[0] = 3;
    Data().m_abyPlayerD[0] = 200;
    // Team 9 is also the winner, so its row takes the winner's path with prize and bars, and tank
    // 3 shows picture 1008.
    Data().m_byWinnerTeam = 9;
    Data().m_iWinnerPrize = 5000;
    const auto frame = Drawn();
    EXPECT_EQ(frame.PictureAt(90, kRowY), 1005 + 3);
}

TEST_P(ResultTest, GiftTable)
{
    const struct {
        int value;
        int picture;     // -1: none shown
        bool used;       // the gift row was found: name and value cleared
    } rows[] = {
        {1130, 1077, true}, {1131, 1076, true}, {1132, 1078, true}, {1133, 1053, true}, {1134, 1069, true},
        {1101, -1, true},    // a row, but no picture for the value
        {1129, -1, true},
        {1100, -1, false},   // not a gift value
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        Player(2, "giver", 0, 1);
        EnterResult();
        Data().m_abyPlayerA[2] = 3;
        std::strcpy(App().m_pBattle->m_szGiftName, "giver");
        App().m_pBattle->m_iGiftValue = row.value;
        App().m_pBattle->m_iGiftItem = 2;

        // The first draw looks up the gift and uses it up: the value and name are cleared and the
        // row is kept in m_iGiftRow. A value in the table without a picture is used up too, while
        // 1100 stays as it was.
        const auto first = Drawn();
        const int giftY = 141 + 35 * 2;
        EXPECT_EQ(first.PictureAt(354, giftY), row.picture < 0 ? 0 : row.picture);
        EXPECT_EQ(first.PictureAt(316, 454), row.picture < 0 ? 0 : 1072);
        EXPECT_EQ(App().m_pBattle->m_iGiftValue, row.used ? 0 : row.value);
        EXPECT_EQ(std::string(App().m_pBattle->m_szGiftName), row.used ? "" : "giver");
        EXPECT_EQ(Result().m_iGiftRow, row.used ? 2 : -1);

        // The value is already cleared by now, so this draw can show the gift only from what the
        // screen itself has kept.
        const auto later = Drawn();
        EXPECT_EQ(later.PictureAt(354, giftY), row.picture < 0 ? 0 : row.picture) << "the picture stays";
        // Entering again resets m_iGiftRow: the last table row expects -1 although the one before
        // it left 2.
        App().SwitchMode(kModeLogo);
    }
}

TEST_P(ResultTest, GiftOfAnotherNameShowsNothing)
{
    Player(1, "taker", 0, 1);
    EnterResult();
    Data().m_abyPlayerA[1] = 3;
    // The value is a valid gift, but no player bears the name, so nothing is drawn and the value
    // is not cleared.
    std::strcpy(App().m_pBattle->m_szGiftName, "nobody");
    App().m_pBattle->m_iGiftValue = 1130;
    App().m_pBattle->m_iGiftItem = 1;
    const auto frame = Drawn();
    EXPECT_EQ(frame.PictureAt(354, 141 + 35), 0);
    EXPECT_EQ(App().m_pBattle->m_iGiftValue, 1130);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ResultTest, testing::ValuesIn(kBothProfiles));

}  // namespace
