// What the server tells the waiting room: the answers to create and join, lost requests, the lists,
// chat and whispers, searches and short or hostile bodies.
#include "client/screens/wait_texts.h"
#include "tests/screens/wait_room_fixture.h"

namespace {

using Room = gamepeer::RoomEntry;

// Cases here act as the server: each puts message bodies in with Deliver, then checks the mode's
// fields, the shared data and the requests that went back. Reading requests with AllSent or
// SentIds also takes them off the record, so a later read in the same case sees just what was sent
// since. That is why the order of reads matters in the longer cases.
class WaitMessagesTest : public WaitRoomTest {
protected:
    // A join of the open room 0 of the page, as a click on it sends it.
    void JoinFirstRoom(const Room& room)
    {
        LoggedIn();
        ShowPage({room});
        PointAtRoom(0);
        // The press acts on the room under the pointer, and m_iHoverRoom is worked out in an
        // update. Without this tick the press would come before the pointer's new position had
        // been taken in.
        Updates(1);
        LeftButtonDown(100, 100);
    }

    // The cast wraps negative answers into one byte, so -1 is sent as 0xFF and -100 as 0x9C. The
    // reader has to take the byte as signed to get them back.
    static std::vector<std::uint8_t> Byte(int value) { return {static_cast<std::uint8_t>(value)}; }
};

// Room number 0 is a valid answer and must not be taken for a refusal. The number travels high
// byte first: 1234 is 0x04D2, so the body is {0x04, 0xD2}.
TEST_P(WaitMessagesTest, CreatedRoomIsEnteredWithoutTitleEditing)
{
    for (const std::int16_t number : {0, 1234}) {
        // The flag and the pending mode are set back on each pass. The first pass leaves kModeRoom
        // behind, which would let the second one pass without entering anything.
        Data().m_bTitleEdit = 1;
        App().m_iPendingMode = 0;
        Deliver(S_WAIT_MAKEROOM, {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)});
        EXPECT_EQ(App().m_iPendingMode, kModeRoom);
        EXPECT_EQ(Data().m_wRoomNumber, number);
        EXPECT_EQ(App().m_iReadyReminder, 600);
        EXPECT_EQ(Data().m_bTitleEdit, 0);
        // Entering the room sends one leave request for the waiting room. Reading it here also
        // empties the record for the second pass.
        EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOBY}));
    }
}

// A body of 0xFF 0xFF is -1 as a signed 16-bit number, which is the refusal. Whether a dialog
// opens depends on the password still stored from the request, not on anything in the answer.
TEST_P(WaitMessagesTest, RefusedCreateGivesDialog361OnlyWithAPassword)
{
    for (const char* password : {"", "pw"}) {
        // A dialog opened by an earlier pass would still count as open, so the list is emptied
        // first.
        App().m_pDialogs->ClearItems();
        // This is the state of a create under way: room actions blocked and the dialog flag up.
        // The refusal has to undo both, or the player could not try again.
        Wait().m_bRoomActions = 0;
        Wait().m_bCreateDialog = 1;
        std::strcpy(Data().m_szRoomPassword, password);
        Deliver(S_WAIT_MAKEROOM, {0xFF, 0xFF});
        EXPECT_EQ(App().m_pDialogs->IsOpen(), password[0] ? 1 : 0) << password;
        EXPECT_EQ(Wait().m_bRoomActions, 1);
        EXPECT_EQ(Wait().m_bCreateDialog, 0);
        EXPECT_EQ(App().m_iPendingMode, 0);
    }
}

TEST_P(WaitMessagesTest, JoinOfAnOpenRoomSendsItsNumberAndAnEmptyPassword)
{
    JoinFirstRoom(Room{.number = 41, .title = "open"});
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_JOINROOM);
    // The body is the room number in two bytes, high byte first, followed by a 12-byte password
    // field. Room 41 therefore starts with {0, 41}.
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Join({{0, 41}, Field("", 12)})));
    EXPECT_EQ(Wait().m_bJoinPending, 1);
    // The flag must be clear during a join, because the repeat of a lost request is a create when
    // it is set and a join when it is clear (see the lost requests case).
    EXPECT_EQ(App().m_bRoomCreatePending, 0);
    EXPECT_STREQ(Data().m_szRoomTitleIn, "open");
}

// Pressing on a locked room opens the password dialog and sends nothing. The join goes out once
// the password is finished, with the same layout as for an open room but the password field
// filled.
TEST_P(WaitMessagesTest, LockedRoomAsksForThePasswordFirst)
{
    JoinFirstRoom(Room{.number = 5, .title = "locked", .locked = true});
    EXPECT_TRUE(SentIds(50).empty());
    ASSERT_EQ(Wait().m_bPasswordDialog, 1);
    App().m_pEdit->SetText("pw");
    Key(platform::WM_KEYDOWN, platform::VK_RETURN);
    // The finished field is picked up by the mode's update, so the request is read after one tick.
    Updates(1);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Join({{0, 5}, Field("pw", 12)})));
}

TEST_P(WaitMessagesTest, JoinAnswers)
{
    // The slot column is what m_iMySlot must hold afterwards. A seat the room has is stored as it
    // came, and the refusals -1, -2 and -100 keep their own value. Other values, such as 9 or -5,
    // are stored as -1, so no later code indexes a seat with them.
    struct Row {
        int answer;
        bool entered;
        bool dialog;
        int slot;
    };
    const Row rows[] = {
        {3, true, false, 3},
        {0, true, false, 0},
        {-1, false, false, -1},
        {-2, false, true, -2},
        {-100, false, false, -100},
        {9, false, false, -1},     // a slot the room cannot hold is a refusal
        {-5, false, false, -1},
    };
    for (const Row& row : rows) {
        // Each row starts as a join that waits for its answer, with no dialog and no mode change
        // left over from the row before.
        App().m_iPendingMode = 0;
        App().m_pDialogs->ClearItems();
        Wait().m_bJoinPending = 1;
        Wait().m_bRoomActions = 0;
        // Entering by a join sets this flag, while entering by a create clears it, so it starts at
        // 0 here and at 1 in the create case.
        Data().m_bTitleEdit = 0;
        Deliver(S_WAIT_JOINROOM, Byte(row.answer));
        EXPECT_EQ(Data().m_iMySlot, row.slot) << row.answer;
        EXPECT_EQ(App().m_iPendingMode, row.entered ? kModeRoom : 0) << row.answer;
        EXPECT_EQ(App().m_pDialogs->IsOpen(), row.dialog ? 1 : 0) << row.answer;
        if (row.entered) {
            // The order is part of the check: the waiting room is left first, then the chat status
            // follows.
            EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOBY, C_CHAT_STATUS})) << row.answer;
            EXPECT_EQ(Data().m_bTitleEdit, 1);
        } else {
            EXPECT_TRUE(SentIds(50).empty()) << row.answer;
            // A refusal has to release both flags. With the join still pending or the room actions
            // still blocked, the page would no longer react to the player.
            EXPECT_EQ(Wait().m_bJoinPending, 0);
            EXPECT_EQ(Wait().m_bRoomActions, 1);
        }
    }
}

// In the list view the client holds the whole list itself, so a refused room is taken out locally.
// When that empties the page, the page before it is requested from the server.
TEST_P(WaitMessagesTest, RefusedJoinInTheListViewDropsTheRoomAndLeavesAnEmptiedPage)
{
    std::vector<Room> rooms = {Room{.number = 3, .title = "a"}};
    Deliver(S_WAIT_LOOKWAIT, gamepeer::AllRoomsBody(rooms));
    ASSERT_EQ(Wait().m_bLookWait, 1);
    // These two values stand in for a real click: the join was for room 3 and the stored page is
    // 2. The page asked for below is therefore 2 - 1 = 1, sent as {0, 1}.
    Data().m_wRoomPage = 2;
    Data().m_wRoomNumber = 3;
    Deliver(S_WAIT_JOINROOM, Byte(-1));
    // m_iChannelCount holds the number of rooms in the list view here. It falls from 1 to 0 when
    // room 3 is dropped.
    EXPECT_EQ(Data().m_iChannelCount, 0);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_ROOMLIST);
    EXPECT_EQ(sent[0].body, (std::vector<std::uint8_t>{0, 1}));
    // A page request is out, so the buttons stay off until its answer arrives.
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonLogUp));
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonServer));

    // On page 0 there is no page before: the buttons come back instead of waiting for nothing.
    Deliver(S_WAIT_LOOKWAIT, gamepeer::AllRoomsBody(rooms));
    Data().m_wRoomPage = 0;
    Deliver(S_WAIT_JOINROOM, Byte(-1));
    EXPECT_TRUE(SentIds(50).empty());
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonCreate));
}

// A refused join closes the password dialog it came from, also when the list view's emptied page makes the
// buttons wait for the page before: the chat line, its length and the filter buttons come back with it.
TEST_P(WaitMessagesTest, RefusedPasswordJoinClosesItsDialog)
{
    const Room locked{.number = 3, .title = "locked", .locked = true};
    LoggedIn();
    for (const bool listView : {false, true}) {
        SCOPED_TRACE(listView ? "list view" : "page");
        // Going through the lobby makes the waiting room run its entry again, so the second pass
        // does not inherit the first one's buttons or view.
        Enter(kModeLobby);
        Enter(kModeWait);
        if (listView) {
            Click(GWaitMode::kButtonRoomList);
            Deliver(S_WAIT_LOOKWAIT, gamepeer::AllRoomsBody({locked}));
            ASSERT_EQ(Wait().m_bLookWait, 1);
            // The list holds a single room, so the refusal empties it. With a stored page above 0
            // there is a page before to ask for, which is the path this pass needs.
            Data().m_wRoomPage = 2;
        } else {
            ShowPage({locked});
        }
        // Drops the requests of the entry and of the list button, so that the join is the only one
        // found below.
        AllSent();
        PointAtRoom(0);
        Updates(1);
        LeftButtonDown(100, 100);
        ASSERT_EQ(Wait().m_bPasswordDialog, 1);
        App().m_pEdit->SetText("pw");
        Key(platform::WM_KEYDOWN, platform::VK_RETURN);
        Updates(1);
        ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_JOINROOM}));

        Deliver(S_WAIT_JOINROOM, Byte(-1));
        // In the list view the refusal leads to a page request first. The buttons are due back
        // when that page arrives, so it is delivered before the common checks.
        if (listView) {
            ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_ROOMLIST}));
            ShowPage({Room{.number = 1, .title = "back"}});
        }
        EXPECT_EQ(Wait().m_bPasswordDialog, 0);
        EXPECT_NE(Buttons().FindButton(GWaitMode::kButtonNextFilter), nullptr);
        // The edit line is shared between the chat and the dialogs. If the password's limit stayed
        // on it, chat lines would be cut short.
        EXPECT_EQ(App().m_pEdit->m_nLimit, GWaitMode::kInputLimit);
        for (const int id : {GWaitMode::kButtonLobby, GWaitMode::kButtonShop, GWaitMode::kButtonCreate,
                             GWaitMode::kButtonRoomList, GWaitMode::kButtonServer})
            EXPECT_TRUE(Buttons().IsEnabled(id)) << "button " << id;
        // A chat line that really goes out shows that the input is back with the chat and not
        // still tied to the closed dialog.
        Say("hello");
        EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_CHAT}));
    }
}

// S_CHAT_ENTER can report that the server has no record of the request. The client then builds it
// again from the stored title or room number. The limit and the password are left as zeros.
TEST_P(WaitMessagesTest, LostRequestsGoOutAgainWithTheirFirstFieldAlone)
{
    App().m_bRoomCreatePending = 1;
    std::strcpy(Data().m_szRoomTitleIn, "Our room");
    Deliver(S_CHAT_ENTER, {0});
    auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_MAKEROOM);
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Field("Our room", 20)));

    App().m_bRoomCreatePending = 0;
    // The two bytes differ so that a swapped byte order would show: 0x0102 has to go out as {1,
    // 2}.
    Data().m_wRoomNumber = 0x0102;
    Deliver(S_CHAT_ENTER, {2});
    sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_JOINROOM);
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, {1, 2}));

    // Answer 1 is final. Nothing is repeated and the program goes to the error screen.
    Deliver(S_CHAT_ENTER, {1});
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorEntryRefused);
}

// An empty answer means there is nothing to show on the requested page. The old page and its
// number stay, but the wait must still end, or the room buttons would stay off for good.
TEST_P(WaitMessagesTest, EmptyRoomListKeepsThePageButEndsThePendingRequest)
{
    ShowPage({Room{.number = 4, .title = "kept"}});
    Say("/go 13");
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_ROOMLIST}));
    EXPECT_EQ(Wait().m_bPagePending, 1);
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonCreate));
    Deliver(S_WAIT_ROOMLIST, {});
    EXPECT_EQ(Data().m_wRoomPage, 0);
    EXPECT_STREQ(Data().m_aszRoomTitle[0], "kept");
    EXPECT_EQ(Wait().m_bPagePending, 0);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonCreate));
}

// m_iChatScroll is the log row at the top of the view. A new line moves the older ones up by one
// row, so a scrolled view has to go from 100 to 99 to keep the same text in sight.
TEST_P(WaitMessagesTest, ScrolledUpLogKeepsShowingItsLinesWhenChatArrives)
{
    for (int i = 0; i < 30; ++i) Deliver(S_WAIT_CHAT, gamepeer::WaitChatBody("amy", "line " + std::to_string(i)));
    Key(platform::WM_KEYDOWN, platform::VK_PRIOR);
    ASSERT_EQ(Wait().m_iChatScroll, 100);
    // The texts are copied into strings because the next message shifts the log rows under them.
    std::vector<std::string> shown;
    for (int k = 0; k < GWaitMode::kLogShown; ++k) shown.emplace_back(Wait().LogLine(Wait().m_iChatScroll + k));
    Deliver(S_WAIT_CHAT, gamepeer::WaitChatBody("amy", "new"));
    EXPECT_EQ(Wait().m_iChatScroll, 99);
    for (int k = 0; k < GWaitMode::kLogShown; ++k) EXPECT_EQ(Wait().LogLine(Wait().m_iChatScroll + k), shown[k]);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonLogDown));
    // At the newest lines the view stays there (PgDn stops at them).
    Key(platform::WM_KEYDOWN, platform::VK_NEXT);
    // One PgDn may not reach the end from row 99, so it is pressed twice. The down button going
    // off shows that the newest lines are reached.
    Key(platform::WM_KEYDOWN, platform::VK_NEXT);
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonLogDown));
    Deliver(S_WAIT_CHAT, gamepeer::WaitChatBody("amy", "newer"));
    // At the end the view must not step back with the log as it does above, or the new line would
    // fall outside it.
    EXPECT_EQ(Wait().m_iChatScroll, GWaitMode::kNewestScroll);
    // The sender is padded to 12 characters, so "amy" is followed by nine spaces.
    EXPECT_EQ(Newest(), "[amy         ] newer");
}

TEST_P(WaitMessagesTest, ChatLinesAndTheKickForm)
{
    Deliver(S_WAIT_CHAT, gamepeer::WaitChatBody("amy", "hi"));
    EXPECT_EQ(Newest(), "[amy         ] hi");
    EXPECT_EQ(NewestColour(), GWaitMode::kWhite);
    // The line is also kept in the shared chat history, where the newest entry is the last one.
    EXPECT_STREQ(Data().m_aChatHistory[CServerData::kChatHistoryLines - 1], "[amy         ] hi");

    // A line longer than 127 bytes is ignored.
    Deliver(S_WAIT_CHAT, Bytes(std::string(128, 'x')));
    EXPECT_EQ(Newest(), "[amy         ] hi");

    // First byte 0: bytes 13-24 name a player the server closes; only the own name ends the program.
    std::vector<std::uint8_t> kick(13, 0);
    const auto other = Field("someone", 12);
    kick.insert(kick.end(), other.begin(), other.end());
    Deliver(S_WAIT_CHAT, kick);
    EXPECT_EQ(App().m_bClosing, 0);
    // This body has 14 bytes where a full name needs 25. The cut name must neither match nor be
    // read past its end.
    std::vector<std::uint8_t> shortKick(13, 0);
    shortKick.push_back('t');
    Deliver(S_WAIT_CHAT, shortKick);
    EXPECT_EQ(App().m_bClosing, 0);
    // Thirteen zero bytes put the name at index 13, the place where it is compared with the
    // player's own.
    std::vector<std::uint8_t> own(13, 0);
    const auto me = Field(kMyName, 12);
    own.insert(own.end(), me.begin(), me.end());
    Deliver(S_WAIT_CHAT, own);
    EXPECT_EQ(App().m_bClosing, 1);
    EXPECT_EQ(Newest(), "[amy         ] hi") << "nothing is shown";
}

// A whisper brings the log to its newest line even when the player has scrolled up, while normal
// chat leaves the view in place. Its sender is also stored for a reply.
TEST_P(WaitMessagesTest, WhispersNameTheirSenderAndLongOnesAreCut)
{
    Wait().m_iChatScroll = 50;
    Deliver(S_WAIT_SCHAT, gamepeer::WaitChatBody("bob", "psst"));
    EXPECT_EQ(Wait().m_iChatScroll, GWaitMode::kNewestScroll);
    EXPECT_EQ(Newest(), "[bob         ] psst");
    EXPECT_EQ(NewestColour(), GWaitMode::kWhisperColour);
    // The name is stored without its padding, both in the ring of recent names and as the current
    // target.
    EXPECT_STREQ(Data().m_aWhisperRing.m_aszNames[0], "bob");
    EXPECT_STREQ(Data().m_szWhisperTarget, "bob");

    // Too short to hold a sender: shown, nobody pushed.
    Deliver(S_WAIT_SCHAT, Bytes("[x]"));
    EXPECT_EQ(Newest(), "[x]");
    EXPECT_EQ(Data().m_aWhisperRing.m_iCount, 1);

    // The text and its 15-character sender prefix come to 215 characters. They are cut to 126,
    // where a chat line of that length would be dropped whole.
    const std::string text(200, 'w');
    Deliver(S_WAIT_SCHAT, gamepeer::WaitChatBody("carl", text));
    EXPECT_EQ(Newest().size(), 126u);
}

TEST_P(WaitMessagesTest, GuildLinesAndCommandReplies)
{
    Deliver(S_WAIT_GUILDCHAT, Bytes("<amy> hello guild"));
    EXPECT_EQ(Newest(), "<amy> hello guild");
    EXPECT_EQ(NewestColour(), GWaitMode::kGuildColour);
    // Too long a line and an empty one are both ignored, so the earlier guild line is still the
    // newest.
    Deliver(S_WAIT_GUILDCHAT, Bytes(std::string(128, 'g')));
    Deliver(S_WAIT_GUILDCHAT, {});
    EXPECT_EQ(Newest(), "<amy> hello guild");

    // The single letter E is the server's code for a command it does not know and is replaced by a
    // text. Other replies are shown as they came.
    Deliver(S_WAIT_COMMAND, Bytes("E"));
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextBadCommand));
    Deliver(S_PLAY_COMMAND, Bytes("you are here"));
    EXPECT_EQ(Newest(), "you are here");
    EXPECT_EQ(NewestColour(), GWaitMode::kReplyColour);

    // The same message reports both outcomes: 0 for accepted, 1 for failed.
    Deliver(S_LGIN_SYSTEXT, {0});
    EXPECT_EQ(Newest(), WaitReportAcceptedText(3));
    Deliver(S_LGIN_SYSTEXT, {1});
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextRequestFailed));
    EXPECT_EQ(NewestColour(), GWaitMode::kStatusColour);
}

TEST_P(WaitMessagesTest, SearchAnswers)
{
    // Not found names the server as it is shown.
    Data().m_iServerIndex = 0;
    // The stored server name carries extra marks. What stands up to the > and the * at the end are
    // left out of the text, which leaves "Sun".
    std::strcpy(Data().m_aServerRows[0][0].szName, "x>Sun*");
    Deliver(S_WAIT_FINDUSER, {});
    char expected[128];
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextNotOnServer), "Sun");
    EXPECT_EQ(Newest(), expected);
    // Rooms count from 0 in the messages and from 1 on the screen, so {0, 4} is shown as room 5.
    Deliver(S_WAIT_FINDUSER, {0, 4});
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextInRoom), 5);
    EXPECT_EQ(Newest(), expected);

    // Guild search: as many records as the body holds, whatever the count says.
    const int before = FilledLines();
    // The count byte claims five records, but the body holds one: a 12-byte name and a two-byte
    // room number. That gives one result line and the closing line, two in all. Number 9 is shown
    // as 10.
    Deliver(S_WAIT_FINDGUILD, Join({{5}, Field("amy", 12), {0, 9}}));
    EXPECT_EQ(FilledLines(), before + 2);
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextUserInRoom), "amy", 10);
    EXPECT_EQ(Newest(1), expected);
    EXPECT_EQ(NewestColour(1), GWaitMode::kReplyColour);
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextGuildSearchDone));
}

TEST_P(WaitMessagesTest, BuddyAnswerIsReadForTheAskedBuddiesOnly)
{
    // The buddies come from two separate places in the game data. The request joins them into one
    // list behind its count, here 2.
    std::strcpy(App().m_pGameData->m_aOptionText[9], "amy");
    std::strcpy(App().m_pGameData->m_aAddMacro[0], "bob");
    Say("/wb");
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Join({{2}, Field("amy", 12), Field("bob", 12)})));

    const int before = FilledLines();
    // Ten numbers for two buddies; the second is in no room.
    std::vector<std::uint8_t> answer = {0, 6, 0xFF, 0xFF};
    // The answer has 20 bytes, ten numbers of two bytes. Number 6 is shown as room 7, 0xFFFF gives
    // no line, and the eight left over belong to no buddy that was asked for. One result and the
    // closing line make two new lines.
    answer.resize(20, 1);
    Deliver(S_WAIT_FINDBUDDY, answer);
    EXPECT_EQ(FilledLines(), before + 2);
    char expected[128];
    std::snprintf(expected, sizeof expected, WaitString(3, kWaitTextUserInRoom), "amy", 7);
    EXPECT_EQ(Newest(1), expected);
    // A body shorter than the list reads what it holds.
    Deliver(S_WAIT_FINDBUDDY, {0});
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextBuddySearchDone));
}

TEST_P(WaitMessagesTest, RoomUpdatesStatesAndCounts)
{
    ShowPage({Room{.number = 10, .title = "ten"}, Room{.number = 11, .title = "eleven"}});
    // Single-room messages carry the room number, and the entry is looked up by it. Number 11 is
    // entry 1 of this page.
    Deliver(S_WAIT_ROOMSTATE, {0, 11, 1});
    EXPECT_EQ(Data().m_abyRoomState[1], 1);
    Deliver(S_WAIT_ROOMCOUNT, {0, 10, 1, 200});
    EXPECT_EQ(Data().m_abyRoomFlags[0], 1);
    // m_abyRoomPlayers holds the limit from the last byte. 200 is cut to 8.
    EXPECT_EQ(Data().m_abyRoomPlayers[0], 8) << "a limit is at most 8";
    Deliver(S_WAIT_ROOMCOUNT, {0, 99, 1, 4});   // not on the page
    Deliver(S_WAIT_ROOMSTATE, {0, 10});          // short
    EXPECT_EQ(Data().m_abyRoomState[0], 0);
    // The update names room 10 and so overwrites entry 0 in place, without a new page being sent.
    Deliver(S_WAIT_ROOMUPDATE, gamepeer::RoomUpdateBody(Room{.number = 10, .title = "renamed", .limit = 4}));
    EXPECT_STREQ(Data().m_aszRoomTitle[0], "renamed");
    Deliver(S_WAIT_USERLIST, gamepeer::UserListBody({{.name = "zed"}, {.name = "amy"}}));
    EXPECT_EQ(Data().m_iUserCount, 2);
}

TEST_P(WaitMessagesTest, RefusedLobbyReturnShowsDialog360)
{
    // Answer 0 is the normal case and stays silent, while 1 opens the dialog.
    Deliver(S_WAIT_LOBY, {0});
    EXPECT_FALSE(App().m_pDialogs->IsOpen());
    Deliver(S_WAIT_LOBY, {1});
    EXPECT_TRUE(App().m_pDialogs->IsOpen());
    Deliver(S_WAIT_LOGIN, {1});
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorLoginRefused);
    EXPECT_EQ(App().m_bGameLoginOk, 1);
}

TEST_P(WaitMessagesTest, EveryMessageWithAnEmptyOrCutBodyIsHarmless)
{
    const std::uint16_t ids[] = {S_LGIN_SYSTEXT,     S_WAIT_LOBY,        S_WAIT_CHAT,       S_WAIT_COMMAND,
                                 S_PLAY_COMMAND,     S_WAIT_SCHAT,       S_WAIT_GUILDCHAT,  S_WAIT_USERLIST,
                                 S_WAIT_LOGIN,       S_WAIT_FINDUSER,    S_WAIT_FINDBUDDY,  S_WAIT_FINDGUILD,
                                 S_WAIT_FINDGUILDNAME, S_WAIT_MAKEROOM,  S_WAIT_JOINROOM,   S_WAIT_ROOMLIST,
                                 S_WAIT_ROOMUPDATE,  S_WAIT_ROOMSTATE,   S_WAIT_ROOMMEMBER, S_WAIT_ROOMCOUNT,
                                 S_WAIT_ROOMDETAIL,  S_WAIT_LOOKWAIT,    S_CHAT_ENTER,      S_WAIT_SHOP};
    // The 24 messages with three sizes give 72 bodies, all run in the same waiting room. State
    // left by one is still there for the next. The byte 0x80 is negative when read as signed and
    // makes a very large number in pairs.
    for (const std::uint16_t id : ids)
        for (const std::size_t size : {0u, 1u, 3u}) {
            Deliver(id, std::vector<std::uint8_t>(size, 0x80));
            // A bad index may be stored without harm and fail only when it is used, so each body
            // is followed by an update and a drawing.
            Updates(1);
            Wait().Draw();
        }
    // The scroll indexes the log rows, so it must still be in its range after all of that.
    EXPECT_GE(Wait().m_iChatScroll, 0);
    EXPECT_LE(Wait().m_iChatScroll, GWaitMode::kNewestScroll);
}

// Runs each case above once for every profile in kBothProfiles.
INSTANTIATE_TEST_SUITE_P(BothPrograms, WaitMessagesTest, testing::ValuesIn(kBothProfiles));

}  // namespace
