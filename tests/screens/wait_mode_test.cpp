// The waiting room's entry, its update (the detail request, hover, buttons) and its dialogs.
#include "client/data/mini_notice.h"
#include "client/screens/wait_texts.h"
#include "tests/screens/wait_room_fixture.h"
#include "tools/mkdata/lib/notice_file.h"

namespace {

using Room = gamepeer::RoomEntry;

// The buttons that wait for the answers of the page's requests, but for the chat log's two, which every
// message sets by the log's scroll.
constexpr int kRoomButtonIds[] = {GWaitMode::kButtonLobby,     GWaitMode::kButtonShop,      GWaitMode::kButtonCreate,
                                  GWaitMode::kButtonPrevPage,  GWaitMode::kButtonNextPage,  GWaitMode::kButtonRoomList,
                                  GWaitMode::kButtonPrevUsers, GWaitMode::kButtonNextUsers, GWaitMode::kButtonUserList,
                                  GWaitMode::kButtonServer};

// These cases act as the player: they move the pointer, click, type and let ticks pass, then check
// the requests and which buttons are on. The main rule under test is that a request turns the room
// buttons off and its answer, or the end of a dialog, turns them on again.
class WaitModeTest : public WaitRoomTest {
protected:
    // Types the title, Enter, the password, Enter: the dialog's fields report that they are done.
    void FillCreateDialog(const char* title, const char* password)
    {
        // Both fields are typed through the one shared edit line. The first Enter has to move it
        // on to the password before the second text is set, and the update at the end lets the
        // mode act on the finished dialog.
        App().m_pEdit->SetText(title);
        Key(platform::WM_KEYDOWN, platform::VK_RETURN);
        App().m_pEdit->SetText(password);
        Key(platform::WM_KEYDOWN, platform::VK_RETURN);
        Updates(1);
    }
};

TEST_P(WaitModeTest, EntryAsksForTheStoredPageAndTheUsersAndSetsTheTimers)
{
    // The fixture has already entered the waiting room, so the entry's requests were kept in
    // m_entrySent before the case began.
    ASSERT_EQ(m_entrySent.size(), 2u);
    EXPECT_EQ(m_entrySent[0].id, C_WAIT_ROOMLIST);
    EXPECT_EQ(m_entrySent[0].body, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(m_entrySent[1].id, C_WAIT_USERLIST);
    EXPECT_TRUE(m_entrySent[1].body.empty());
    EXPECT_EQ(Data().m_iScreenTimer, 1200);
    EXPECT_EQ(App().m_iMasterCountdown, 600);
    EXPECT_EQ(Wait().m_iChatScroll, GWaitMode::kNewestScroll);
    // The log opens at its newest lines, so there is nothing below to scroll to.
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonLogDown));
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonLogUp));
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonServer));

    // A second visit asks for the page the server last showed.
    Data().m_wRoomPage = 3;
    // The entry code runs on a change of mode, so the case has to leave and come back to see it
    // again.
    Enter(kModeLobby);
    AllSent();   // what the lobby asks for
    Enter(kModeWait);
    const auto sent = AllSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].id, C_WAIT_ROOMLIST);
    EXPECT_EQ(sent[0].body, (std::vector<std::uint8_t>{0, 3}));
}

// The server button is off in relogin phase 1 or while a login code is set, here 2. Phases 0 and 2
// with code 0 leave it on. The state is worked out on entry, so each row enters the screen anew.
TEST_P(WaitModeTest, ServerButtonFollowsTheReloginPhaseAndTheLoginCode)
{
    struct Row {
        int phase;
        std::uint16_t loginCode;
        bool enabled;
    };
    for (const Row row : {Row{0, 0, true}, Row{1, 0, false}, Row{0, 2, false}, Row{2, 0, true}}) {
        App().m_iReloginPhase = row.phase;
        Data().m_wLoginCode = row.loginCode;
        Enter(kModeLobby);
        Enter(kModeWait);
        EXPECT_EQ(Buttons().IsEnabled(GWaitMode::kButtonServer), row.enabled) << row.phase << " " << row.loginCode;
    }
    // Phase 2 becomes 3 on the first update, which enables the button.
    App().m_iReloginPhase = 2;
    // Turned off by hand, so that finding it on afterwards proves that the phase change did it.
    Buttons().Enable(GWaitMode::kButtonServer, 0);
    Updates(1);
    EXPECT_EQ(App().m_iReloginPhase, 3);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonServer));
}

TEST_P(WaitModeTest, DetailIsAskedForAfterFortyRestingTicks)
{
    ShowPage({Room{.number = 7, .title = "open"}, Room{.number = 9, .state = gamepeer::kRoomPlaying, .title = "busy"}});
    AllSent();
    PointAtRoom(0);
    Updates(1);
    EXPECT_EQ(Wait().m_iHoverRoom, 0);
    // The first tick over a room sets the counter to 40 and the next 40 bring it to 0. The tick
    // after that sends the request, so 1 + 40 + 1 = 42 updates go from pointing to asking. Other
    // cases here use that number.
    EXPECT_EQ(Wait().m_iDetailTicks, 40);
    Updates(40);
    EXPECT_TRUE(SentIds(50).empty()) << "still resting";
    Updates(1);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_ROOMDETAIL);
    EXPECT_EQ(sent[0].body, (std::vector<std::uint8_t>{0, 7}));
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonCreate)) << "room buttons wait for the answer";

    // The answer selects the room, stores its member count, 2 here, and gives the buttons back.
    Room detail{.number = 7, .title = "open", .members = {{.name = "amy", .guild = "gld"}, {.name = "bob"}}};
    Deliver(S_WAIT_ROOMDETAIL, gamepeer::RoomDetailBody(detail));
    EXPECT_EQ(Wait().m_iSelectedRoom, 0);
    EXPECT_EQ(Data().m_aiRoomInfo[0], 2);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonCreate));
}

// The rest can end on one tick with the pointer leaving before the next. If the buttons went off
// for a request that is then never sent, no answer would come to turn them on.
TEST_P(WaitModeTest, LeavingTheRoomsOnTheLastRestingTickLeavesThePageUsable)
{
    LoggedIn();
    ShowPage({Room{.number = 7, .title = "open"}});
    AllSent();
    PointAtRoom(0);
    // The first update sets the counter to 40 and the other 39 bring it down to 1, so the next
    // tick is the last of the rest.
    Updates(40);
    ASSERT_EQ(Wait().m_iDetailTicks, 1);
    PointAt(300, 30);   // above the page: no room there
    Updates(2);         // the rest ends on the first of them; the second finds no room to ask about
    EXPECT_TRUE(SentIds(50).empty());
    for (const int id : {GWaitMode::kButtonLobby, GWaitMode::kButtonShop, GWaitMode::kButtonCreate,
                         GWaitMode::kButtonNextPage, GWaitMode::kButtonRoomList, GWaitMode::kButtonLogUp})
        EXPECT_TRUE(Buttons().IsEnabled(id)) << "button " << id;

    // Chat, the hot keys and the page still answer.
    Say("hello");
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_CHAT}));
    PointAtRoom(0);
    Updates(42);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_ROOMDETAIL}));
    // The new request has turned the buttons off again, so it is answered before the hot key is
    // tried.
    Deliver(S_WAIT_ROOMDETAIL, gamepeer::RoomDetailBody(Room{.number = 7, .title = "open"}));
    // Ctrl+X does the same as the lobby button, as the request below shows.
    CtrlKeyUp('X');
    Updates(1);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOBY}));
}

// A click on the create button that waits in the queue for the tick on which the pointer's rest on a room
// ends: whichever of the two the tick takes first, no room button may come on under the dialog, and its
// close gives the page back with the detail asked for again.
TEST_P(WaitModeTest, CreateClickOnTheTickTheDetailRestEndsLeavesNoRoomButtonOnUnderTheDialog)
{
    enum class Close { Escape, RefusedCreate };
    struct Row {
        int restTicks;      // updates of rest before the click's tick
        bool requestOut;    // the detail request went out on the click's tick, before the dialog opened
        Close close;
    };
    const Row rows[] = {
        {41, true, Close::Escape},
        {41, true, Close::RefusedCreate},
        {40, false, Close::Escape},   // the rest ends on the click's tick and would ask on the next one
        {40, false, Close::RefusedCreate},
    };
    LoggedIn();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.restTicks << " " << static_cast<int>(row.close));
        Enter(kModeLobby);
        Enter(kModeWait);
        ShowPage({Room{.number = 7, .title = "open"}});
        AllSent();
        PointAtRoom(0);
        Updates(row.restTicks);
        Click(GWaitMode::kButtonCreate);
        ASSERT_EQ(Wait().m_bCreateDialog, 1);
        // Sixty ticks are more than a full rest of 42, so a counter that went on under the dialog
        // would show itself as an extra request.
        Updates(60);

        // What the server answers to a request that went out reaches the page under the dialog.
        int details = 0;
        for (const PeerFrame& frame : AllSent()) {
            if (frame.id != C_WAIT_ROOMDETAIL) continue;
            ++details;
            // An answer normally selects the room and turns the buttons on. With the dialog open
            // it may do neither.
            Deliver(S_WAIT_ROOMDETAIL, gamepeer::RoomDetailBody(Room{.number = 7, .title = "open"}));
        }
        EXPECT_EQ(details, row.requestOut ? 1 : 0);
        for (const int id : kRoomButtonIds) EXPECT_FALSE(Buttons().IsEnabled(id)) << "button " << id;
        EXPECT_EQ(Wait().m_iSelectedRoom, -1) << "no detail box under the dialog";

        if (row.close == Close::Escape) {
            Key(platform::WM_KEYDOWN, platform::VK_ESCAPE);
            Updates(1);
        } else {
            FillCreateDialog("Our room", "");
            ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_MAKEROOM}));
            // A refused create has to restore the page just as Escape does, although the dialog's
            // request had already gone out.
            Deliver(S_WAIT_MAKEROOM, {0xFF, 0xFF});
        }
        ASSERT_EQ(Wait().m_bCreateDialog, 0);
        for (const int id : kRoomButtonIds) EXPECT_TRUE(Buttons().IsEnabled(id)) << "button " << id;

        // The pointer still rests on the room: its detail is asked for after a new rest.
        Updates(42);
        // The selection was held back under the dialog, so the room is asked about again even
        // where an answer had already come.
        EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_ROOMDETAIL}));
        Deliver(S_WAIT_ROOMDETAIL, gamepeer::RoomDetailBody(Room{.number = 7, .title = "open"}));
        EXPECT_EQ(Wait().m_iSelectedRoom, 0);
        EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonCreate));
    }
}

// The same with a click of the page's own that one tick takes together with the create click (the mouse and
// Ctrl+C): coming first, its request goes out and its answer leaves the buttons off under the dialog; coming
// after the dialog opened, it asks for nothing.
TEST_P(WaitModeTest, AnswerToAPageRequestOfTheCreateClicksTickLeavesTheButtonsOffUnderTheDialog)
{
    struct Row {
        int first, second;
        std::uint16_t request, answer;
    };
    // The two page requests are each tried before and after the create click, since events of one
    // tick are taken in the order they were posted.
    const Row rows[] = {
        {GWaitMode::kButtonRoomList, GWaitMode::kButtonCreate, C_WAIT_LOOKWAIT, S_WAIT_LOOKWAIT},
        {GWaitMode::kButtonCreate, GWaitMode::kButtonRoomList, C_WAIT_LOOKWAIT, S_WAIT_LOOKWAIT},
        {GWaitMode::kButtonNextPage, GWaitMode::kButtonCreate, C_WAIT_ROOMLIST, S_WAIT_ROOMLIST},
        {GWaitMode::kButtonCreate, GWaitMode::kButtonNextPage, C_WAIT_ROOMLIST, S_WAIT_ROOMLIST},
    };
    const std::vector<Room> rooms = {Room{.number = 7, .title = "open"}};
    LoggedIn();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " then " << row.second);
        Enter(kModeLobby);
        Enter(kModeWait);
        ShowPage(rooms);
        AllSent();
        // Post only puts the first click in the queue. Click adds the second and runs the tick, so
        // both are handled together.
        App().m_pEvents->Post(kUiEventClick, row.first, 0);
        Click(row.second);
        ASSERT_EQ(Wait().m_bCreateDialog, 1);
        if (row.first == GWaitMode::kButtonCreate) {
            EXPECT_TRUE(SentIds(50).empty()) << "no request under the dialog";
        } else {
            ASSERT_EQ(SentIds(), (std::vector<std::uint16_t>{row.request}));
            // The list view and the normal page have different body layouts, so the builder is
            // chosen by the answer's id.
            Deliver(row.answer, row.answer == S_WAIT_LOOKWAIT ? gamepeer::AllRoomsBody(rooms) : gamepeer::RoomPageBody(rooms));
        }
        for (const int id : kRoomButtonIds) EXPECT_FALSE(Buttons().IsEnabled(id)) << "button " << id;

        Key(platform::WM_KEYDOWN, platform::VK_ESCAPE);
        Updates(1);
        ASSERT_EQ(Wait().m_bCreateDialog, 0);
        // The answer came while the dialog was open and turned nothing on. Closing the dialog must
        // therefore do it, as no other message is due.
        for (const int id : kRoomButtonIds) EXPECT_TRUE(Buttons().IsEnabled(id)) << "button " << id;
    }
}

// A room in play cannot be entered, so it is not marked as hovered, but resting on it still asks
// for its detail. An empty entry does neither.
TEST_P(WaitModeTest, RoomInPlayGetsADetailButNoHoverAndEmptyEntriesNeither)
{
    ShowPage({Room{.number = 1, .state = gamepeer::kRoomPlaying, .title = "busy"}});
    AllSent();
    PointAtRoom(0);
    Updates(42);
    EXPECT_EQ(Wait().m_iHoverRoom, -1);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_ROOMDETAIL}));

    // The detail request above was not answered, so its wait is lifted by hand. Otherwise the
    // silence over the empty entry could come from the buttons being off.
    Buttons().Enable(GWaitMode::kButtonCreate, 1);
    Buttons().Enable(GWaitMode::kButtonLobby, 1);
    Buttons().Enable(GWaitMode::kButtonShop, 1);
    PointAtRoom(1);   // an empty entry
    // A hundred ticks are well past the 42 that a real room needs.
    Updates(100);
    EXPECT_TRUE(SentIds(50).empty());
}

TEST_P(WaitModeTest, PreviousPageOnPageZeroSendsNothingAndNextPageWaitsForItsAnswer)
{
    // There is no page before 0, so the click must not turn the buttons off: no answer would come
    // to turn them on again.
    Click(GWaitMode::kButtonPrevPage);
    EXPECT_TRUE(SentIds(50).empty());
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonPrevPage));

    Click(GWaitMode::kButtonNextPage);
    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonNextPage));
    // The click only asks for page 1. The stored page number is checked after the answer, since an
    // answer without rooms leaves it as it was.
    ShowPage({Room{.number = 6, .title = "six"}});
    EXPECT_EQ(Data().m_wRoomPage, 1);
    EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonNextPage));
}

TEST_P(WaitModeTest, CreateRoomSendsTitleLimitAndPassword)
{
    LoggedIn();
    std::strcpy(App().m_pGameData->m_aOptionText[0], "Hello all");
    Click(GWaitMode::kButtonCreate);
    ASSERT_EQ(Wait().m_bCreateDialog, 1);
    char title[32] = {};
    App().m_pTextFields->GetText(GWaitMode::kFieldTitle, title, sizeof title);
    EXPECT_STREQ(title, "Hello all") << "the greeting is the default title";
    EXPECT_EQ(Buttons().FindButton(GWaitMode::kButtonNextFilter), nullptr) << "the filter buttons make room";
    // The limit buttons have consecutive ids and the third is chosen when the dialog opens. Offset
    // 1, clicked below, stands for a limit of 6.
    EXPECT_EQ(Buttons().GetState(GWaitMode::kButtonLimit4 + 2), CPushButton::kLatched);

    Click(GWaitMode::kButtonLimit4 + 1);
    EXPECT_EQ(Wait().m_iRoomLimit, 6);
    FillCreateDialog("Our room", "secret");

    const auto sent = AllSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_MAKEROOM);
    // The body is a 20-byte title, one byte for the limit and a 12-byte password, 33 bytes in all.
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Join({Field("Our room", 20), {6}, Field("secret", 12)})));
    EXPECT_STREQ(Data().m_szRoomTitleIn, "Our room");
    // These are set when the request goes out, not when it is answered. The stored title and the
    // pending flag are what a repeat of a lost create is built from.
    EXPECT_EQ(Data().m_bIAmMaster, 1);
    EXPECT_EQ(App().m_bRoomCreatePending, 1);
    // Room actions stay blocked until the server answers, which keeps a second create or join from
    // following the first. A refusal sets the flag to 1 again.
    EXPECT_EQ(Wait().m_bRoomActions, 0);
    EXPECT_NE(Buttons().FindButton(GWaitMode::kButtonNextFilter), nullptr);
    EXPECT_EQ(Wait().m_bLeaving, 0);
}

// The title is checked on the client. One that fails sends nothing, so the dialog's close itself
// has to restore the page, as there is no answer to wait for.
TEST_P(WaitModeTest, AnEmptyOrFilteredTitleClosesTheDialogWithoutARequest)
{
    LoggedIn();
    for (const char* title : {"", "fuck off"}) {
        // Opening the dialog again on the second pass also shows that the first close left the
        // create button working.
        Click(GWaitMode::kButtonCreate);
        FillCreateDialog(title, "");
        EXPECT_TRUE(SentIds(50).empty()) << title;
        EXPECT_EQ(Wait().m_bCreateDialog, 0);
        EXPECT_EQ(Wait().m_bRoomActions, 1);
        EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonCreate)) << "the room buttons come back";
        EXPECT_EQ(App().m_pTextFields->FindField(GWaitMode::kFieldTitle), nullptr);
        EXPECT_EQ(App().m_pEdit->m_nLimit, GWaitMode::kInputLimit) << "the chat line is 70 characters again";
    }
}

TEST_P(WaitModeTest, WithoutTheGameLoginShopAndCreateShowDialog363AndStayUsable)
{
    Click(GWaitMode::kButtonShop);
    EXPECT_TRUE(App().m_pDialogs->IsOpen());
    // m_bLeaving marks a departure under way. Setting it before the login check would block later
    // clicks although no request is out.
    EXPECT_EQ(Wait().m_bLeaving, 0) << "nothing went out, so nothing blocks the next try";
    App().m_pDialogs->ClearItems();
    LoggedIn();
    Click(GWaitMode::kButtonShop);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_SHOP}));
    // Four 0xFF bytes are -1 as a signed 32-bit amount. That is a refusal and must not be stored
    // as money.
    Deliver(S_WAIT_SHOP, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(App().m_pDialogs->IsOpen());
    EXPECT_EQ(Wait().m_bLeaving, 0);
    App().m_pDialogs->ClearItems();
    Click(GWaitMode::kButtonCreate);
    EXPECT_EQ(Wait().m_bCreateDialog, 1);
}

TEST_P(WaitModeTest, ShopAnswerSetsTheMoneyAndGoesToTheShop)
{
    LoggedIn();
    Click(GWaitMode::kButtonShop);
    AllSent();
    // Set beforehand so that the answer can be seen to clear it.
    App().m_bShopFromRoom = 1;
    // The money comes in four bytes, high byte first: 0x3039 is 48 * 256 + 57 = 12345.
    Deliver(S_WAIT_SHOP, {0, 0, 0x30, 0x39});
    EXPECT_EQ(Data().GetMoney(), 12345);
    EXPECT_EQ(App().m_bShopFromRoom, 0);
    EXPECT_EQ(App().m_iPendingMode, kModeShop);
}

TEST_P(WaitModeTest, LobbyButtonLeavesAtOnce)
{
    Click(GWaitMode::kButtonLobby);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOBY}));
    // The mode changes with the click and does not wait for the server's answer, unlike the shop,
    // which is entered when its answer arrives.
    EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonShop));
}

TEST_P(WaitModeTest, RoomListViewPagesThroughTheFullList)
{
    LoggedIn();
    Click(GWaitMode::kButtonRoomList);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOOKWAIT}));
    std::vector<Room> rooms;
    // The numbers run down from 20 to 13, the reverse of the order expected on the screen, so a
    // missing sort would show.
    for (std::uint16_t n = 0; n < 8; ++n) rooms.push_back(Room{.number = static_cast<std::uint16_t>(20 - n), .title = "r"});
    Deliver(S_WAIT_LOOKWAIT, gamepeer::AllRoomsBody(rooms));
    EXPECT_EQ(Wait().m_bLookWait, 1);
    EXPECT_EQ(Data().m_awRoomNumber[0], 13) << "sorted by number";
    Click(GWaitMode::kButtonNextPage);
    EXPECT_EQ(Wait().m_iLookPage, 1);
    // A page has six entries, so the eight sorted rooms put 13 to 18 on the first page and 19 and
    // 20 on the second. Entries from index 2 on must be emptied, or rooms of the first page would
    // remain there.
    EXPECT_EQ(Data().m_awRoomNumber[1], 20);
    EXPECT_EQ(Data().m_abyRoomState[2], CServerData::kRoomStateEmpty);
    Click(GWaitMode::kButtonNextPage);
    EXPECT_EQ(Wait().m_iLookPage, 1) << "no page past the list";
    // The client has the full list, so turning its pages asks the server for nothing.
    EXPECT_TRUE(SentIds(50).empty());
    // The same button leads back from the list view, this time by asking for a normal page.
    Click(GWaitMode::kButtonRoomList);
    EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_ROOMLIST}));
}

TEST_P(WaitModeTest, FilterButtonsStepThroughTheThreeFiltersAndDescribeEach)
{
    Click(GWaitMode::kButtonNextFilter);
    EXPECT_EQ(App().m_pGameData->m_byChatFilter, 1);
    EXPECT_EQ(Newest(), WaitString(3, kWaitTextFilterInfo + 1));
    // The shown filter button (back after a dialog) moves on to the next one.
    Buttons().AddButton(GWaitMode::kButtonFilter0 + 2, 295, 242, 1093, 2, 3, nullptr);
    // The step is taken from the clicked button and not from the stored filter, which is 1 here.
    // The third button leads back to filter 0 and is replaced by that filter's button.
    Click(GWaitMode::kButtonFilter0 + 2);
    EXPECT_EQ(App().m_pGameData->m_byChatFilter, 0);
    EXPECT_NE(Buttons().FindButton(GWaitMode::kButtonFilter0), nullptr);
    EXPECT_EQ(Buttons().FindButton(GWaitMode::kButtonFilter0 + 2), nullptr);
}

TEST_P(WaitModeTest, NoticesOfTheTickerGoToTheLog)
{
    datagen::NoticeScript script;
    script.delay = 1;
    script.colours = {{1, 255, 0, 0}};
    script.notices = {{0, {{1, "ticker line"}}}};
    // The ticker is a global object that the mode reads during its updates. It outlives the case,
    // so its script is replaced before the checks to keep it out of later cases.
    g_MiniNotice.Parse(datagen::BuildNoticeScript(script));
    Updates(20);
    g_MiniNotice.Parse("");
    bool found = false;
    // The log is searched from end to end, since other lines may have come after the notice.
    for (int row = 0; row < GWaitMode::kLogLines; ++row) found = found || Wait().LogLine(row) == "ticker line";
    EXPECT_TRUE(found);
}

TEST_P(WaitModeTest, DrawingAHostilePageStaysInsideItsTables)
{
    // Member count 200, guild colour 255, limit 0, a long title: every draw bounded.
    Room room{.number = 0xFFFF, .state = 9, .title = std::string(30, 'T'), .limit = 0};
    for (int m = 0; m < 8; ++m)
        room.members.push_back({.name = "member" + std::to_string(m), .guild = "g", .grade = 255, .mark = 255,
                                .guildColour = 0xFFFF});
    // Six rooms fill the page, so each entry is drawn with the extreme values.
    ShowPage({room, room, room, room, room, room});
    // The body claims 200 members for a room with eight. The stored count must be cut to 8,
    // because drawing the detail box runs over that many entries.
    Deliver(S_WAIT_ROOMDETAIL, gamepeer::RoomDetailBody(room, 200));
    Deliver(S_WAIT_USERLIST, gamepeer::UserListBody({{.name = "x", .guild = "y", .guildColour = 200}}));
    // Selected by hand so that the detail box is drawn whatever the messages did to the selection.
    Wait().m_iSelectedRoom = 0;
    EXPECT_EQ(Data().m_aiRoomInfo[0], 8);
    for (int i = 0; i < 5; ++i) {
        Updates(1);
        Wait().Draw();
    }
}

// Runs each case above once for every profile in kBothProfiles.
INSTANTIATE_TEST_SUITE_P(BothPrograms, WaitModeTest, testing::ValuesIn(kBothProfiles));

}  // namespace
