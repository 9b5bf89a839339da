// The waiting room's two dialogs (create a room, a room's password) under whatever one step brings: a hot
// key, clicks on buttons and rooms, clicks still queued, Esc and Enter, and the server's answers. At most
// one dialog is open, every way of closing it gives the page back, and a join names the room clicked.
#include <atomic>
#include <set>

#include "client/net/frame.h"
#include "tests/screens/wait_room_fixture.h"

namespace {

using Room = gamepeer::RoomEntry;

// The page of every case: a locked room, then an open one. A page or list request is answered with
// another page that holds other rooms at the same places (the open one first).
const Room kLocked{.number = 3, .title = "locked", .locked = true};
const Room kOpen{.number = 8, .title = "open"};
const std::vector<Room> kFirstPage = {kLocked, kOpen};
const std::vector<Room> kMovedPage = {Room{.number = 40, .title = "forty"},
                                      Room{.number = 41, .title = "forty-one", .locked = true}};
constexpr const char* kPassword = "pw";

// The buttons that leave the page or ask for another: never on under a dialog. Buttons 9 and 10 scroll
// the chat log and follow the log's answers there too.
constexpr int kLeavingButtons[] = {GWaitMode::kButtonLobby,     GWaitMode::kButtonShop,      GWaitMode::kButtonCreate,
                                   GWaitMode::kButtonPrevPage,  GWaitMode::kButtonNextPage,  GWaitMode::kButtonRoomList,
                                   GWaitMode::kButtonPrevUsers, GWaitMode::kButtonNextUsers, GWaitMode::kButtonUserList,
                                   GWaitMode::kButtonServer};

// Frames the client sent and the test has not read yet.
std::atomic<int> g_unread{0};
void CountSent(FrameDirection direction, std::uint16_t)
{
    if (direction == FrameDirection::Sent) ++g_unread;
}

enum class Input { CtrlC, CreateClick, LockedRoomClick, OpenRoomClick, PageClick, ListClick, Esc, Enter };
constexpr Input kInputs[] = {Input::CtrlC,     Input::CreateClick, Input::LockedRoomClick, Input::OpenRoomClick,
                             Input::PageClick, Input::ListClick,   Input::Esc,             Input::Enter};
const char* Name(Input input)
{
    constexpr const char* kNames[] = {"Ctrl+C", "create click", "locked-room click", "open-room click",
                                      "page click", "full-list click", "Esc", "Enter"};
    return kNames[static_cast<int>(input)];
}

enum class Close {
    Nothing,          // no dialog and nothing pending
    Escape,
    EmptyTitle,       // Enter, Enter with no title
    FilteredTitle,    // a title the word filter rejects
    RefusedCreate,
    RefusedLockedCreate,   // a room with a password: the refusal's message shows, Esc takes it away
    AcceptedCreate,
    EmptyPassword,
    RefusedJoin,           // after the password, or after a click on an open room
    RoomFull,              // a refusal with its message, which Esc takes away
    AcceptedJoin,
};
const char* Name(Close close)
{
    constexpr const char* kNames[] = {"nothing",         "Esc",           "empty title",    "filtered title",
                                      "refused create",  "refused create with a password", "accepted create",
                                      "empty password",  "refused join",  "room full",      "accepted join"};
    return kNames[static_cast<int>(close)];
}

class WaitDialogsTest : public WaitRoomTest {
protected:
    void SetUp() override
    {
        SetFrameTraceHook(CountSent);
        WaitRoomTest::SetUp();
        g_unread = 0;   // the entry's frames are read already
        LoggedIn();
        Sent();
    }
    void TearDown() override
    {
        WaitRoomTest::TearDown();
        SetFrameTraceHook(nullptr);
    }

    // Every frame sent since the last call, as the server reads them.
    std::vector<PeerFrame> Sent()
    {
        std::vector<PeerFrame> frames;
        for (; g_unread > 0; --g_unread) {
            auto frame = NextSent(10000);
            if (!frame) {
                ADD_FAILURE() << "a frame sent did not arrive";
                g_unread = 0;
                break;
            }
            frames.push_back(std::move(*frame));
        }
        return frames;
    }
    std::vector<std::uint16_t> SentIds()
    {
        std::vector<std::uint16_t> ids;
        for (const PeerFrame& frame : Sent()) ids.push_back(frame.id);
        return ids;
    }

    // A fresh visit of the waiting room on the first page, the pointer resting on the locked room.
    void Begin()
    {
        App().m_iPendingMode = 0;
        App().m_iReloginPhase = 0;
        Data().m_wRoomPage = 0;
        Enter(kModeLobby);
        Enter(kModeWait);
        ShowPage(kFirstPage);
        Sent();
        MovePointer(RoomX(0), RoomY(0));
        Updates(1);
        ASSERT_EQ(Wait().m_iHoverRoom, 0);
    }

    static int RoomX(int room) { return (room % 2) * 248 + 100; }
    static int RoomY(int room) { return (room / 2) * 51 + 100; }
    void MovePointer(int x, int y) { App().OnWindowMessage(platform::WM_MOUSEMOVE, 0, platform::MakeMouseLParam(x, y)); }
    // The pointer moves to (x, y) and the left button goes down and up there.
    void ClickAt(int x, int y)
    {
        MovePointer(x, y);
        App().OnWindowMessage(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y));
        App().OnWindowMessage(platform::WM_LBUTTONUP, 0, platform::MakeMouseLParam(x, y));
    }
    // A click on a button: the screen sees the mouse go down there, and the release posts the button's click
    // as the button list does for a button that can be pressed (these tests draw no pictures to hit).
    void ClickButton(int id, int x, int y)
    {
        const bool pressable = !App().m_pDialogs->IsOpen() && Buttons().IsEnabled(id);
        ClickAt(x, y);
        if (pressable) App().m_pEvents->Post(kUiEventClick, id, 0);
    }
    void Press(int key)
    {
        Key(platform::WM_KEYDOWN, key);
        Key(platform::WM_KEYUP, key);
    }

    void Apply(Input input)
    {
        switch (input) {
        case Input::CtrlC: CtrlKeyUp('C'); break;
        case Input::CreateClick: ClickButton(GWaitMode::kButtonCreate, 92 + 8, 452 + 8); break;
        case Input::LockedRoomClick: ClickAt(RoomX(0), RoomY(0)); break;
        case Input::OpenRoomClick: ClickAt(RoomX(1), RoomY(1)); break;
        case Input::PageClick: ClickButton(GWaitMode::kButtonNextPage, 467 + 5, 231 + 5); break;
        case Input::ListClick: ClickButton(GWaitMode::kButtonRoomList, 183 + 8, 452 + 8); break;
        case Input::Esc: Press(platform::VK_ESCAPE); break;
        case Input::Enter: Press(platform::VK_RETURN); break;
        }
    }

    // Checks the joins among `frames`: each names a room that was clicked, with the password typed for it.
    void CheckJoins(const std::vector<PeerFrame>& frames, const std::set<std::uint16_t>& clicked)
    {
        for (const PeerFrame& frame : frames) {
            if (frame.id != C_WAIT_JOINROOM) continue;
            ASSERT_GE(frame.body.size(), 2u);
            const std::uint16_t number = static_cast<std::uint16_t>(frame.body[0] << 8 | frame.body[1]);
            EXPECT_TRUE(clicked.count(number)) << "the join names room " << number;
            const char* password = number == kLocked.number ? kPassword : "";
            EXPECT_TRUE(StartsWithThenZeros(frame.body, Join({{frame.body[0], frame.body[1]}, Field(password, 12)})))
                << "room " << number << " with the password typed for it";
            ++m_joins;
        }
    }

    // Under an open dialog no button that leaves the page is on.
    void ExpectNothingLeavesUnderTheDialog(const char* when)
    {
        if (!Wait().m_bCreateDialog && !Wait().m_bPasswordDialog) return;
        for (const int id : kLeavingButtons) EXPECT_FALSE(Buttons().IsEnabled(id)) << "button " << id << " " << when;
    }

    // The server answers the page and list requests among `frames` with the moved page.
    void AnswerPageRequests(const std::vector<PeerFrame>& frames)
    {
        for (const PeerFrame& frame : frames) {
            if (frame.id == C_WAIT_ROOMLIST) ShowPage(kMovedPage);
            if (frame.id == C_WAIT_LOOKWAIT) Deliver(S_WAIT_LOOKWAIT, gamepeer::AllRoomsBody(kMovedPage));
            ExpectNothingLeavesUnderTheDialog("after an answer");
        }
    }

    std::vector<Close> WaysToClose()
    {
        if (Wait().m_bCreateDialog)
            return {Close::Escape,        Close::EmptyTitle,          Close::FilteredTitle,
                    Close::RefusedCreate, Close::RefusedLockedCreate, Close::AcceptedCreate};
        if (Wait().m_bPasswordDialog)
            return {Close::Escape, Close::EmptyPassword, Close::RefusedJoin, Close::RoomFull, Close::AcceptedJoin};
        if (Wait().m_bJoinPending) return {Close::RefusedJoin, Close::RoomFull, Close::AcceptedJoin};
        return {Close::Nothing};
    }

    // Types into the focused field and presses Enter.
    void EnterInField(const char* text)
    {
        App().m_pEdit->SetText(text);
        Key(platform::WM_KEYDOWN, platform::VK_RETURN);
    }

    // Closes the open dialog (or ends the pending join) that way. True when the screen stays.
    bool CloseBy(Close close, const std::set<std::uint16_t>& clicked)
    {
        const auto answer = [&](std::uint16_t id, std::vector<std::uint8_t> body) {
            CheckJoins(Sent(), clicked);
            Deliver(id, body);
        };
        switch (close) {
        case Close::Nothing: break;
        case Close::Escape: Press(platform::VK_ESCAPE); Updates(1); break;
        case Close::EmptyTitle:
        case Close::FilteredTitle:
        case Close::RefusedCreate:
        case Close::RefusedLockedCreate:
        case Close::AcceptedCreate:
            EnterInField(close == Close::EmptyTitle ? "" : close == Close::FilteredTitle ? "fuck off" : "Our room");
            EnterInField(close == Close::RefusedLockedCreate ? "secret" : "");
            Updates(1);
            if (close == Close::AcceptedCreate)
                answer(S_WAIT_MAKEROOM, {0, 4});
            else if (close != Close::EmptyTitle && close != Close::FilteredTitle)
                answer(S_WAIT_MAKEROOM, {0xFF, 0xFF});
            break;
        case Close::EmptyPassword: EnterInField(""); Updates(1); break;
        case Close::RefusedJoin:
        case Close::RoomFull:
        case Close::AcceptedJoin:
            if (Wait().m_bPasswordDialog) {
                EnterInField(kPassword);
                Updates(1);
            }
            answer(S_WAIT_JOINROOM,
                   {static_cast<std::uint8_t>(close == Close::RefusedJoin ? 0xFF : close == Close::RoomFull ? 0xFE : 2)});
            break;
        }
        if (close == Close::RefusedLockedCreate || close == Close::RoomFull) {
            EXPECT_TRUE(App().m_pDialogs->IsOpen()) << "the refusal's message";
            Press(platform::VK_ESCAPE);
            Updates(1);
        }
        CheckJoins(Sent(), clicked);
        if (close == Close::AcceptedCreate || close == Close::AcceptedJoin) {
            EXPECT_EQ(App().m_iPendingMode, kModeRoom) << "into the room";
            return false;
        }
        return true;
    }

    // The page answers the pointer (a room under it is lit, a click joins it), the chat line and Ctrl+X.
    void ExpectUsablePage()
    {
        GWaitMode& wait = Wait();
        EXPECT_EQ(wait.m_bCreateDialog, 0);
        EXPECT_EQ(wait.m_bPasswordDialog, 0);
        EXPECT_EQ(App().m_pTextFields->FindField(GWaitMode::kFieldTitle), nullptr);
        EXPECT_EQ(App().m_pTextFields->FindField(GWaitMode::kFieldPassword), nullptr);
        EXPECT_FALSE(App().m_pDialogs->IsOpen());
        EXPECT_EQ(App().m_pEdit->m_nLimit, GWaitMode::kInputLimit);
        for (const int id : kLeavingButtons) EXPECT_TRUE(Buttons().IsEnabled(id)) << "button " << id;

        int open = -1;
        for (int room = 0; room < GWaitMode::kPageRooms && open < 0; ++room)
            if (Data().m_abyRoomState[room] == 0 && !Data().m_abyRoomLocked[room]) open = room;
        ASSERT_GE(open, 0);
        MovePointer(RoomX(open), RoomY(open));
        Updates(1);
        EXPECT_EQ(wait.m_iHoverRoom, open) << "the room under the pointer is lit";
        ClickAt(RoomX(open), RoomY(open));
        const auto joins = Sent();
        ASSERT_EQ(joins.size(), 1u) << "a click on the open room joins it";
        EXPECT_EQ(joins[0].id, C_WAIT_JOINROOM);
        EXPECT_TRUE(StartsWithThenZeros(joins[0].body, Join({{0, static_cast<std::uint8_t>(Data().m_awRoomNumber[open])},
                                                             Field("", 12)})));
        Deliver(S_WAIT_JOINROOM, {0xFF});

        Say("hello");
        EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_CHAT})) << "the chat line";
        CtrlKeyUp('X');
        Updates(1);
        EXPECT_EQ(SentIds(), (std::vector<std::uint16_t>{C_WAIT_LOBY})) << "Ctrl+X";
        EXPECT_EQ(App().m_iPendingMode, kModeLobby);
    }

    int m_joins = 0;
};

// Every ordered pair of inputs in one step, then every way the dialog it leaves open closes (or the join it
// sent ends); under the dialog the server answers the page requests of the step with another page, and the
// relogin reaches its answer phase.
TEST_P(WaitDialogsTest, EveryPairOfInputsInOneStepThenEveryWayOfClosing)
{
    for (const Input first : kInputs)
        for (const Input second : kInputs) {
            std::size_t ways = 1;
            for (std::size_t way = 0; way < ways; ++way) {
                SCOPED_TRACE(testing::Message() << Name(first) << " + " << Name(second) << ", close " << way);
                Begin();
                std::set<std::uint16_t> clicked;
                for (const Input input : {first, second}) {
                    Apply(input);
                    if (input == Input::LockedRoomClick) clicked.insert(kLocked.number);
                    if (input == Input::OpenRoomClick) clicked.insert(kOpen.number);
                }
                Updates(1);
                EXPECT_LE(Wait().m_bCreateDialog + Wait().m_bPasswordDialog, 1) << "at most one dialog";
                ExpectNothingLeavesUnderTheDialog("after the step");
                const auto sent = Sent();
                CheckJoins(sent, clicked);
                AnswerPageRequests(sent);
                App().m_iReloginPhase = 2;
                Updates(1);
                ExpectNothingLeavesUnderTheDialog("after the relogin's phase 2");

                const std::vector<Close> closes = WaysToClose();
                ways = closes.size();
                SCOPED_TRACE(Name(closes[way]));
                if (CloseBy(closes[way], clicked)) ExpectUsablePage();
            }
        }
    EXPECT_GT(m_joins, 0) << "the table joins rooms";
}

// Ctrl+C (its key-up queues a click of the create button) and a click on a locked room in one step: only the
// password dialog opens, and the page stays in use after it closes.
TEST_P(WaitDialogsTest, CtrlCAndALockedRoomsClickInOneStepOpenOnlyThePasswordDialog)
{
    for (const bool ctrlFirst : {true, false}) {
        SCOPED_TRACE(ctrlFirst ? "Ctrl+C first" : "the click first");
        Begin();
        if (ctrlFirst) CtrlKeyUp('C');
        ClickAt(RoomX(0), RoomY(0));
        if (!ctrlFirst) CtrlKeyUp('C');
        Updates(1);
        EXPECT_EQ(Wait().m_bPasswordDialog, 1);
        ASSERT_EQ(Wait().m_bCreateDialog, 0) << "no create dialog over the password dialog";
        EXPECT_EQ(Wait().m_bLeaving, 0);
        Press(platform::VK_ESCAPE);
        Updates(1);
        EXPECT_EQ(Wait().m_bPasswordDialog, 0);

        // Ctrl+C now opens the create dialog, and an empty title closes it.
        CtrlKeyUp('C');
        Updates(1);
        ASSERT_EQ(Wait().m_bCreateDialog, 1);
        EnterInField("");
        EnterInField("");
        Updates(1);
        ExpectUsablePage();
    }
}

// A click on the next page button waits in the queue when a click on locked room 3 opens its password
// dialog: no page is asked for under the dialog, and the join names room 3 with its password even when a
// page arrives that shows room 40 at the clicked place.
TEST_P(WaitDialogsTest, JoinFromThePasswordDialogNamesTheClickedRoomWhateverThePageShowsByThen)
{
    Begin();
    ClickButton(GWaitMode::kButtonNextPage, 467 + 5, 231 + 5);
    ClickAt(RoomX(0), RoomY(0));
    Updates(1);
    ASSERT_EQ(Wait().m_bPasswordDialog, 1);
    EXPECT_TRUE(Sent().empty()) << "no page request under the dialog";
    ShowPage(kMovedPage);
    ASSERT_EQ(Data().m_awRoomNumber[0], 40);
    EnterInField(kPassword);
    Updates(1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, C_WAIT_JOINROOM);
    EXPECT_TRUE(StartsWithThenZeros(sent[0].body, Join({{0, 3}, Field(kPassword, 12)})));
    EXPECT_EQ(Data().m_wRoomNumber, 3);
    EXPECT_STREQ(Data().m_szRoomTitleIn, "locked");
    // A lost request goes out again for the same room.
    Deliver(S_CHAT_ENTER, {0});
    const auto again = Sent();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(StartsWithThenZeros(again[0].body, {0, 3}));
}

// A click joins the room it is made on, though the pointer rested on another place at the last step; a click
// on a button joins nothing.
TEST_P(WaitDialogsTest, AClickJoinsTheRoomUnderItNotTheOneLitAtTheLastStep)
{
    struct Row {
        const char* name;
        int rest;                 // room the pointer rests on at the last step
        int click;                // room clicked in the next step, -1: the create button
        std::uint16_t joined;     // room the join names, 0: no join
    };
    const Row rows[] = {
        {"open room after resting on the locked one", 0, 1, kOpen.number},
        {"locked room after resting on the open one", 1, 0, kLocked.number},
        {"create button after resting on the open one", 1, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Begin();
        MovePointer(RoomX(row.rest), RoomY(row.rest));
        Updates(1);
        ASSERT_EQ(Wait().m_iHoverRoom, row.rest);
        if (row.click < 0)
            ClickButton(GWaitMode::kButtonCreate, 92 + 8, 452 + 8);
        else
            ClickAt(RoomX(row.click), RoomY(row.click));
        if (row.joined == kLocked.number) {
            ASSERT_EQ(Wait().m_bPasswordDialog, 1);
            EXPECT_EQ(Wait().m_iHoverRoom, row.click) << "the room the password is for is lit";
            EnterInField(kPassword);
        }
        Updates(1);
        const auto sent = Sent();
        if (row.joined == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(Wait().m_bCreateDialog, 1);
            EXPECT_EQ(Wait().m_bPasswordDialog, 0);
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(StartsWithThenZeros(
            sent[0].body,
            Join({{0, static_cast<std::uint8_t>(row.joined)}, Field(row.joined == kLocked.number ? kPassword : "", 12)})));
        Deliver(S_WAIT_JOINROOM, {0xFF});
    }
}

// The relogin's phase 2 becomes 3 under either dialog without turning the server button on; a click of it
// queued then does not leave, and the dialog's close gives the button back.
TEST_P(WaitDialogsTest, ReloginPhaseTwoLeavesTheServerButtonOffUnderEitherDialog)
{
    for (const bool create : {true, false}) {
        SCOPED_TRACE(create ? "create dialog" : "password dialog");
        Begin();
        if (create)
            CtrlKeyUp('C');
        else
            ClickAt(RoomX(0), RoomY(0));
        Updates(1);
        ASSERT_EQ(create ? Wait().m_bCreateDialog : Wait().m_bPasswordDialog, 1);
        App().m_iReloginPhase = 2;
        Updates(1);
        EXPECT_EQ(App().m_iReloginPhase, 3);
        EXPECT_FALSE(Buttons().IsEnabled(GWaitMode::kButtonServer));
        App().m_pEvents->Post(kUiEventClick, GWaitMode::kButtonServer, 0);
        Updates(1);
        EXPECT_EQ(App().m_iPendingMode, 0) << "no way to the server selection with the dialog up";

        Press(platform::VK_ESCAPE);
        Updates(1);
        EXPECT_TRUE(Buttons().IsEnabled(GWaitMode::kButtonServer)) << "back by its rule";
        ClickButton(GWaitMode::kButtonServer, 8, 452 + 8);
        Updates(1);
        EXPECT_EQ(App().m_iPendingMode, kModeServer);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WaitDialogsTest, testing::ValuesIn(kBothProfiles));

}  // namespace
