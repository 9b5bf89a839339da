// The shop inside the headless application: the item rings, buying and selling, the leave request and
// its money limit, the screen timer of a visit from the room, the server's answers and the drawing.
#include <cstring>
#include <string>

#include "client/base/game_settings.h"
#include "client/net/message.h"
#include "client/screens/shop_items.h"
#include "client/screens/shop_mode.h"
#include "client/variant/build_profile.h"
#include "platform/window.h"
#include "tests/screens/picture_probe.h"
#include "tests/screens/screen_fixture.h"
#include "tests/screens/screen_keys.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace {

// Prices of the generated item table: item i costs 100 + 50 i.
int PriceOf(int item) { return 100 + 50 * item; }

// A grid cell's centre: column c, row k.
platform::LPARAM Cell(int column, int row)
{
    // (63, 88) is the top left corner of the first item picture and 103 by 84 the distance to the
    // next. Cell(1, 1) gives (206, 208).
    return platform::MakeMouseLParam(63 + 103 * column + 40, 88 + 84 * row + 36);
}
// The slot pictures start at x 232, 60 apart, with their top at 384. Slot 2 gives (377, 420).
platform::LPARAM OwnSlot(int slot) { return platform::MakeMouseLParam(232 + 60 * slot + 25, 420); }

// The body a leave request carries: the money change, then the four slot bytes.
std::vector<std::uint8_t> LeaveBody(std::int32_t change, std::array<std::uint8_t, 4> slots)
{
    // The shifts work on the unsigned value, so a negative change becomes its two's complement,
    // high byte first: -100000 is 0xFFFE7960 and goes out as FF FE 79 60.
    const auto c = static_cast<std::uint32_t>(change);
    return {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c), slots[0], slots[1], slots[2], slots[3]};
}

// Items and slots are numbered differently: a slot holds the item number plus one, and 0 means
// empty. Item 9 is thus found as 10 in a slot.
class ShopTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The item table with its prices is read when the application is made.
        ASSERT_TRUE(datagen::WriteGameDataFiles(m_dir.path(), datagen::DefaultGameDataSet()));
        ScreenTest::SetUp();
    }

    GShopMode& Shop() { return Screen<GShopMode>(kModeShop); }
    CServerData& Data() { return *App().m_pServerData; }

    // Enters the shop with this money and these slots, from the room or from the waiting room.
    void EnterShop(int money, bool fromRoom, int timer = 1200, std::array<int, 4> slots = {})
    {
        // Money, slots and timer must be in place before Enter. Entry clears slot values that are
        // no item id, adjusts the timer and fixes the money against which the leave request counts
        // its change.
        Data().SetMoney(money);
        std::copy(slots.begin(), slots.end(), Data().m_aiItemSlot);
        Data().m_iScreenTimer = timer;
        // The origin decides how the visit runs: from the room the timer counts down and the leave
        // is C_SHOP_CHAT, from the waiting room it is held at 100 and the leave is C_SHOP_WAIT.
        App().m_bShopFromRoom = fromRoom ? 1 : 0;
        Enter(kModeShop);
    }

    void Mouse(std::uint32_t message, platform::LPARAM at) { App().OnWindowMessage(message, 0, at); }
    // A click of a button as the button list reports it, taken by the next update.
    void Click(int button)
    {
        // The update that takes the click also costs a tick of the screen timer when the visit
        // comes from the room.
        App().m_pEvents->Post(kUiEventClick, button, 0);
        Updates(1);
    }
    bool DialogShows(int picture) const
    {
        // Top() gives null when no dialog is open, which counts as not shown.
        const CMsgDialog* top = g_pApp->m_pDialogs->Top();
        return top && top->m_nPicture == picture;
    }
    // The leave request the client sent, as the server reads it (padding of the cipher cut off).
    std::optional<PeerFrame> Leave()
    {
        auto frame = NextSent();
        // A body shorter than eight bytes is left as it is, so it fails the comparison with
        // LeaveBody instead of being filled up.
        if (frame && frame->body.size() > 8) frame->body.resize(8);
        return frame;
    }
};

// A page is the ring position shown in a column's top row, and the rows below continue past the
// end. Column 1 has items 8 to 14, so page 6 shows 14, 8 and 9.
TEST_P(ShopTest, ColumnsShowThreeEntriesOfTheirRingAndTurnBothWays)
{
    EnterShop(0, false);
    App().m_aiShopPage[0] = 6;
    App().m_aiShopPage[1] = 6;
    const struct {
        int column;
        std::array<int, 3> items;
    } rows[] = {{0, {5, 6, 7}}, {1, {14, 8, 9}}, {2, {15, 16, 17}}, {3, {18, 34, 19}}};
    for (const auto& row : rows) {
        for (int k = 0; k < 3; ++k) {
            Mouse(platform::WM_LBUTTONDOWN, Cell(row.column, k));
            EXPECT_EQ(Shop().m_iShopItem, row.items[static_cast<std::size_t>(k)])
                << "column " << row.column << " row " << k;
        }
    }
    // The last press of the loop was column 3, row 2, so the price is that of item 19: 100 + 50 *
    // 19 = 1050.
    EXPECT_EQ(*Shop().m_piPrice, PriceOf(19));

    Click(GShopMode::kForwardButtons + 1);   // 6 -> 0 (seven entries)
    EXPECT_EQ(App().m_aiShopPage[1], 0);
    Click(GShopMode::kBackButtons + 1);      // and back
    EXPECT_EQ(App().m_aiShopPage[1], 6);
    Click(GShopMode::kBackButtons + 2);      // 0 -> 7 (eight entries)
    EXPECT_EQ(App().m_aiShopPage[2], 7);
    Mouse(platform::WM_LBUTTONDOWN, Cell(2, 0));
    // The last entry of column 2 is item 32 although the ring starts with 15, so an item number
    // cannot be worked out from the page.
    EXPECT_EQ(Shop().m_iShopItem, 32);
}

// Item 9 costs 550. The third row has 499, too little by 51, and the last row gets the same dialog
// for want of a selection, despite its 1000.
TEST_P(ShopTest, BuyingFillsTheFirstEmptySlotOrSaysWhyNot)
{
    const struct {
        const char* name;
        int money;
        std::array<int, 4> slots;
        bool select;
        int dialog;                  // 0: bought
        std::array<int, 4> after;
    } rows[] = {
        {"bought into the first empty slot", 1000, {5, 0, 7, 0}, true, 0, {5, 10, 7, 0}},
        {"slots full", 1000, {1, 2, 3, 4}, true, GShopMode::kDialogSlotsFull, {1, 2, 3, 4}},
        {"too little money", PriceOf(8) - 1, {}, true, GShopMode::kDialogNoMoney, {}},
        {"nothing selected", 1000, {}, false, GShopMode::kDialogNoMoney, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EnterShop(row.money, false, 1200, row.slots);
        // The pages belong to the application and outlive a visit; with page 0, the second cell of
        // column 1 is item 9.
        App().m_aiShopPage[1] = 0;
        if (row.select) Mouse(platform::WM_LBUTTONDOWN, Cell(1, 1));   // item 9
        Click(GShopMode::kBuyButton);
        EXPECT_EQ(std::vector<int>(Data().m_aiItemSlot, Data().m_aiItemSlot + 4),
                  std::vector<int>(row.after.begin(), row.after.end()));
        if (row.dialog) {
            EXPECT_TRUE(DialogShows(row.dialog));
            EXPECT_EQ(Data().GetMoney(), row.money);
        } else {
            EXPECT_FALSE(App().m_pDialogs->IsOpen());
            EXPECT_EQ(Data().GetMoney(), row.money - PriceOf(9));
        }
        // Leaving the shop makes the next row enter it afresh, and an old dialog would satisfy or
        // spoil that row's check.
        App().SwitchMode(kModeLogo);
        App().m_pDialogs->ClearItems();
    }
}

TEST_P(ShopTest, ListedAccountBuysWithoutPaying)
{
    // The settings are global to the process and are put back at the end. The ASSERT below returns
    // before anything has been replaced.
    const GameSettings saved = CurrentSettings();
    std::vector<std::string> messages;
    GameSettings settings = ParseSettings("listed_names = boss,keeper\n", "test", &messages);
    ASSERT_TRUE(messages.empty());
    // The settings of the run but the name list.
    GameSettings mixed = saved;
    // The names and listedScramble come from one parse and are taken over together.
    mixed.listedNames = settings.listedNames;
    mixed.listedScramble = settings.listedScramble;
    SetCurrentSettings(mixed);
    // The account name has to be stored before the purchase that is checked against the list.
    std::strcpy(Data().m_szMyId, "keeper");

    EnterShop(500, false);
    Mouse(platform::WM_LBUTTONDOWN, Cell(0, 0));   // item 0, 100
    Click(GShopMode::kBuyButton);
    EXPECT_EQ(Data().m_aiItemSlot[0], 1);
    EXPECT_EQ(Data().GetMoney(), 500);
    SetCurrentSettings(saved);
}

// The selling price equals the buying price, so 2000 goes to 950 and back. The leave request then
// carries a change of 0 and the slots as they were on entry.
TEST_P(ShopTest, BuyingAndSellingAnItemIsFree)
{
    // Tests that compare the body of the leave request call this first; those that look just at
    // its id do without.
    SyncCipher(9);
    EnterShop(2000, false, 1200, {0, 0, 12, 0});
    App().m_aiShopPage[3] = 0;
    Mouse(platform::WM_LBUTTONDOWN, Cell(3, 2));   // item 19
    Click(GShopMode::kBuyButton);
    ASSERT_EQ(Data().m_aiItemSlot[0], 20);
    EXPECT_EQ(Data().GetMoney(), 2000 - PriceOf(19));

    Mouse(platform::WM_LBUTTONDOWN, OwnSlot(0));
    EXPECT_EQ(Shop().m_iOwnSlot, 0);
    EXPECT_EQ(*Shop().m_piPrice, PriceOf(19));
    // Choosing an own item switches the screen from buying to selling, so the buy button goes off.
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GShopMode::kBuyButton));
    Click(GShopMode::kSellButton);
    EXPECT_EQ(Data().m_aiItemSlot[0], 0);
    EXPECT_EQ(Data().GetMoney(), 2000);
    EXPECT_EQ(Shop().m_iOwnSlot, -1);

    Click(GShopMode::kLeaveButton);
    const auto leave = Leave();
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->id, C_SHOP_WAIT);
    EXPECT_EQ(leave->body, LeaveBody(0, {0, 0, 12, 0}));
    // The request is out and the shop waits for the answer; the leave button stays off so that it
    // is not sent twice.
    EXPECT_EQ(Shop().m_bLeavingShop, 1);
    EXPECT_FALSE(App().m_pButtons->IsEnabled(GShopMode::kLeaveButton));
}

// A double click reaches the program as a press followed by the double-click message, so the press
// selects and the second message acts. Item 1 costs 150 and the sale returns it.
TEST_P(ShopTest, DoubleClicksBuyAndSell)
{
    EnterShop(1000, false);
    Mouse(platform::WM_LBUTTONDOWN, Cell(0, 1));   // item 1
    Mouse(platform::WM_LBUTTONDBLCLK, Cell(0, 1));
    Updates(1);
    EXPECT_EQ(Data().m_aiItemSlot[0], 2);
    Mouse(platform::WM_LBUTTONDOWN, OwnSlot(0));
    Mouse(platform::WM_LBUTTONDBLCLK, OwnSlot(0));
    Updates(1);
    EXPECT_EQ(Data().m_aiItemSlot[0], 0);
    EXPECT_EQ(Data().GetMoney(), 1000);
}

TEST_P(ShopTest, MoneyChangeOfMoreThan100000GivesErrorFour)
{
    // The limit itself is still allowed in both directions, and one more is refused.
    for (const int change : {100000, -100000, 100001, -100001}) {
        SCOPED_TRACE(change);
        SyncCipher(3);
        // Starting from 200000 keeps the money positive for the negative changes: -100001 leaves
        // 99999.
        EnterShop(200000, true, 1200, {3, 0, 0, 0});
        Data().SetMoney(200000 + change);
        // The passes with too large a change leave an error pending, which the next pass would
        // otherwise take for its own.
        App().m_iPendingMode = 0;
        App().m_iErrorCode = 0;
        Click(GShopMode::kLeaveButton);
        if (std::abs(change) <= 100000) {
            const auto leave = Leave();
            ASSERT_TRUE(leave);
            EXPECT_EQ(leave->id, C_SHOP_CHAT);
            EXPECT_EQ(leave->body, LeaveBody(change, {3, 0, 0, 0}));
            EXPECT_EQ(App().m_iPendingMode, 0);
        } else {
            // The refused change is not sent at all; the client goes to the error screen by
            // itself.
            EXPECT_TRUE(SentIds(50).empty());
            EXPECT_EQ(App().m_iPendingMode, kModeError);
            EXPECT_EQ(App().m_iErrorCode, kErrorEntryRefused);
        }
        App().SwitchMode(kModeLogo);
    }
}

// The first program goes through FailToErrorScreen (connections closed, an earlier pending error kept);
// the second enters the error screen directly (connections open, the pending code replaced).
TEST_P(ShopTest, ErrorFourTakesTheProgramsOwnRoad)
{
    EnterShop(0, false);
    // The visit began with 0, so the money now held is the whole change, one above the limit.
    Data().SetMoney(100001);
    // Another error is on its way already.
    App().m_iPendingMode = kModeError;
    App().m_iErrorCode = kErrorConnectionLost;
    Click(GShopMode::kLeaveButton);
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, GetParam()->directErrorEntry ? kErrorEntryRefused : kErrorConnectionLost);
}

TEST_P(ShopTest, SecondProgramsDirectEntryLeavesTheConnectionOpen)
{
    EnterShop(0, true, 5);
    Data().SetMoney(-100001);
    Click(GShopMode::kLeaveButton);
    ASSERT_EQ(App().m_iPendingMode, kModeError);
    PeerFrame frame;
    std::string error;
    // TimedOut means an open connection on which nothing came, Closed that the client ended it. In
    // both cases no leave request was sent.
    const auto read = m_peer.ReadFrame(100, frame, error);
    EXPECT_EQ(read, GetParam()->directErrorEntry ? PeerConnection::Read::TimedOut : PeerConnection::Read::Closed);
}

// The visit's own leave at timer 0 with too large a change: the error screen is asked for once, so its
// fade runs to the end and the screen switches.
TEST_P(ShopTest, TimerRunOutWithTooLargeAChangeReachesTheErrorScreen)
{
    EnterShop(0, true, 3);
    Data().SetMoney(500000);
    // Whole application ticks are needed here, as the fade and the change of screen are not part
    // of the shop's own update. The 40 ticks are two seconds of virtual time.
    for (int tick = 0; tick < 40 && App().m_iMode != kModeError; ++tick) TickAfter(CGameApp::kStepMs);
    EXPECT_EQ(App().m_iMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorEntryRefused);
}

// From the room, a timer of -50 is raised to 0 and ends the visit with the first update, while
// -150 is left alone and does not. From the waiting room both start values become 100.
TEST_P(ShopTest, ScreenTimerOfTheVisit)
{
    const struct {
        const char* name;
        bool fromRoom;
        int timer;
        int updatesToLeave;     // -1: stays open
        int timerAfterEntry;
    } rows[] = {
        {"room, timer -50 is used up: leaves at once", true, -50, 1, 0},
        {"room, 3 ticks left", true, 3, 3, 3},
        {"room, -150 stays and never leaves", true, -150, -1, -150},
        {"waiting room: held at 100", false, -50, -1, 100},
        {"waiting room: held at 100 from 1200", false, 1200, -1, 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EnterShop(0, row.fromRoom, row.timer);
        EXPECT_EQ(Data().m_iScreenTimer, row.timerAfterEntry);
        int left = -1;
        // 30 updates are enough to tell: the visits that end do so by the third, and `left` stays
        // -1 for the others.
        for (int update = 1; update <= 30 && left < 0; ++update) {
            Updates(1);
            if (Shop().m_bLeavingShop) left = update;
        }
        EXPECT_EQ(left, row.updatesToLeave);
        if (left > 0) {
            EXPECT_EQ(Data().m_iScreenTimer, -1) << "the timer stands at -1 on leaving";
            const auto leave = Leave();
            ASSERT_TRUE(leave);
            // The rows that leave by the timer all come from the room.
            EXPECT_EQ(leave->id, C_SHOP_CHAT);
        }
        // Takes what is still on the connection, so that the next row does not read a request of
        // this one.
        AllSent(20);
        App().SwitchMode(kModeLogo);
    }
}

TEST_P(ShopTest, VisitFromTheRoomEndsAfterSixtySecondsOfClock)
{
    EnterShop(0, true, 1200);
    // 1200 ticks of 50 ms would be the same 60 s, but two updates hardly touch the timer, so here
    // it is the clock that ends the visit.
    platform::AdvanceVirtualClock(60 * 1000);
    Updates(1);
    EXPECT_EQ(Shop().m_bLeavingShop, 0) << "60 s are allowed";
    platform::AdvanceVirtualClock(1000);
    Updates(1);
    EXPECT_EQ(Shop().m_bLeavingShop, 1);
    EXPECT_EQ(Data().m_iScreenTimer, -1);
}

// The visit's clock is the game's monotonic one: its 32-bit wrap is no jump back that ends the visit,
// and the 60 s still count across it.
TEST_P(ShopTest, VisitClockCountsOnAcrossTheClockWrap)
{
    // Set before the entry, which notes the time. 1000 ms later the 32-bit value has wrapped to
    // 499, far below the start, although one second has passed.
    platform::UseVirtualClock(0xFFFFFFFFu - 500);
    EnterShop(0, true, 1200);
    platform::AdvanceVirtualClock(1000);
    Updates(1);
    EXPECT_EQ(Shop().m_bLeavingShop, 0);
    // Together with the second before the wrap this makes 61 s, past the 60 allowed.
    platform::AdvanceVirtualClock(60 * 1000);
    Updates(1);
    EXPECT_EQ(Shop().m_bLeavingShop, 1);
}

TEST_P(ShopTest, ClicksActOnlyWhileTheTimerIsAboveOne)
{
    // The press on the cell runs no update, so the two clicks meet the timer at 2 and at 1.
    EnterShop(1000, true, 3);
    Mouse(platform::WM_LBUTTONDOWN, Cell(0, 0));
    Click(GShopMode::kBuyButton);          // timer 2 after this update: acts
    EXPECT_EQ(Data().m_aiItemSlot[0], 1);
    Click(GShopMode::kForwardButtons);     // timer 1: does not
    EXPECT_EQ(App().m_aiShopPage[0], 0);
}

TEST_P(ShopTest, UnansweredLeaveFromTheRoomClosesTheConnection)
{
    EnterShop(0, true, 2);
    Updates(2);                  // leaves at timer 0, which then stands at -1
    ASSERT_EQ(Data().m_iScreenTimer, -1);
    ASSERT_TRUE(NextSent());
    Updates(200);                // -201
    PeerFrame frame;
    std::string error;
    EXPECT_EQ(m_peer.ReadFrame(100, frame, error), PeerConnection::Read::TimedOut) << "still open at -201";
    // The limit is tested before the timer is counted down: the update that starts at -200 still
    // goes on to -201, and the one after it closes.
    Updates(1);                  // below -200 at the start of this update
    EXPECT_EQ(m_peer.ReadFrame(1000, frame, error), PeerConnection::Read::Closed);
}

TEST_P(ShopTest, AnswersOfTheServer)
{
    // Accepted return to the room.
    EnterShop(0, true);
    // Set so that the accepted return can be seen to clear it.
    Data().m_bJoinedRoom = 1;
    Deliver(S_SHOP_CHAT, {0});
    EXPECT_EQ(App().m_iPendingMode, kModeRoom);
    EXPECT_EQ(Data().m_bJoinedRoom, 0);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_CHAT_STATUS});

    // Refusals: dialog 382 and the leave group on again.
    for (const auto& [id, code] : {std::pair{S_SHOP_CHAT, 1}, std::pair{S_SHOP_WAIT, 7}}) {
        App().m_iPendingMode = 0;
        EnterShop(0, id == S_SHOP_CHAT);
        Click(GShopMode::kLeaveButton);
        AllSent(20);
        Deliver(id, {static_cast<std::uint8_t>(code)});
        EXPECT_TRUE(DialogShows(GShopMode::kDialogRefused));
        for (int b = 1; b <= 7; ++b) EXPECT_TRUE(App().m_pButtons->IsEnabled(b)) << b;
        EXPECT_EQ(App().m_iPendingMode, 0);
        // A second request proves that the refusal also ended the waiting state; buttons that
        // merely look enabled would not show that.
        Click(GShopMode::kLeaveButton);   // and the leave may be tried again
        EXPECT_EQ(SentIds().size(), 1u);
        App().SwitchMode(kModeLogo);
    }

    EnterShop(0, false);
    Deliver(S_SHOP_WAIT, {0});
    EXPECT_EQ(App().m_iPendingMode, kModeWait);

    App().m_iPendingMode = 0;
    // An empty body must not be read as code 0, which would count as accepted.
    Deliver(S_SHOP_WAIT, {});    // no code: dropped
    Deliver(S_SHOP_CHAT, {});
    EXPECT_EQ(App().m_iPendingMode, 0);

    Deliver(S_CHAT_WAIT, {});
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_LOBY_WAIT});
    EXPECT_EQ(App().m_iPendingMode, kModeWait);

    App().m_iPendingMode = 0;
    Deliver(S_CHAT_START, {});
    Deliver(S_CHAT_START, {0, 1, 0});   // short start data: dropped
    EXPECT_EQ(App().m_iPendingMode, 0);
    // Seven bytes are enough for the start data where three were not, and the 3 becomes the stage.
    Deliver(S_CHAT_START, {0, 3, 0, 0, 0, 0, 0});
    EXPECT_EQ(App().m_iPendingMode, kModeLoading);
    EXPECT_EQ(Data().m_wStage, 3);
}

// A frame is a kick by its length and by the name in it. In the waiting room the name stands at
// byte 13 of 25, in the room at byte 2 of 14; other lengths leave the program running even with
// the right name.
TEST_P(ShopTest, KickFormsOfTheChatFramesCloseTheProgram)
{
    std::strcpy(Data().m_szMyName, "me");
    // Zeros fill the rest of the body, so the name is ended by the byte after it.
    auto named = [](std::size_t at, std::size_t size, const char* name) {
        std::vector<std::uint8_t> body(size, 0);
        std::memcpy(body.data() + at, name, std::strlen(name));
        return body;
    };
    const struct {
        const char* name;
        std::uint16_t id;
        std::vector<std::uint8_t> body;
        int closing;
    } rows[] = {
        {"waiting-room kick of me", S_WAIT_CHAT, named(13, 25, "me"), 1},
        {"waiting-room kick of another", S_WAIT_CHAT, named(13, 25, "you"), 0},
        {"waiting-room kick cut short", S_WAIT_CHAT, named(13, 20, "me"), 0},
        {"waiting-room body of 128 bytes", S_WAIT_CHAT, named(13, 128, "me"), 0},
        {"room kick of me", S_CHAT_CHATTING, named(2, 14, "me"), 1},
        {"room body of 70 bytes", S_CHAT_CHATTING, named(2, 70, "me"), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EnterShop(0, false);
        // Cleared before the frame and again after the check, so that a kick in one row does not
        // count for the next.
        App().m_bClosing = 0;
        Deliver(row.id, row.body);
        EXPECT_EQ(App().m_bClosing, row.closing);
        App().m_bClosing = 0;
        App().SwitchMode(kModeLogo);
    }
}

TEST_P(ShopTest, DescriptionGrowsTwoBytesATickAndWraps)
{
    EnterShop(0, false);
    // The greeting "需要什么帮忙?" is six two-byte characters and a question mark.
    Updates(6);
    // Six updates of two bytes fill the row, which takes new characters up to column 12. The
    // question mark of the seventh update therefore opens the second row.
    EXPECT_EQ(strnlen(Shop().m_szItemText[0], 30), 12u);
    EXPECT_STREQ(Shop().m_szItemText[1], "");
    Updates(1);
    EXPECT_EQ(strnlen(Shop().m_szItemText[0], 30), 12u);
    EXPECT_STREQ(Shop().m_szItemText[1], "?");

    // A two-byte character that starts at column 11 is placed whole: a row of 13 bytes.
    Shop().WrapItemText(31, 1000);
    // Five single bytes and three pairs reach column 11, and the fourth pair still starts inside
    // the row: 5 + 8 = 13 bytes.
    EXPECT_EQ(std::string(Shop().m_szItemText[2]), std::string("s Bow\xa3\xa9\xb9\xa5\xbb\xf7\xba\xf3"));
    // Half a character is not shown.
    Shop().WrapItemText(0, 13);
    // The 13th byte is the first half of a pair and is held back until the second half is due as
    // well.
    EXPECT_EQ(strnlen(Shop().m_szItemText[0], 30), 12u);
    EXPECT_STREQ(Shop().m_szItemText[1], "");
    // Only real descriptions.
    Shop().WrapItemText(37, 1000);
    EXPECT_STREQ(Shop().m_szItemText[0], "");

    // A selection starts its own description from the beginning.
    Mouse(platform::WM_LBUTTONDOWN, Cell(0, 0));
    // One update shows two bytes, so the count started again at 0 when the item was chosen.
    Updates(1);
    EXPECT_EQ(std::string(Shop().m_szItemText[0]), std::string(shop::ItemDescription(3, 0).substr(0, 2)));
}

TEST_P(ShopTest, SlotWithoutAnItemIdIsEmptyInTheShop)
{
    SyncCipher(5);
    // 200 and -3 lie outside the ids and become 0. 36 is the last one and stays; it stands for
    // item 35 at 100 + 50 * 35 = 1850.
    EnterShop(1000, false, 1200, {200, 7, -3, 36});
    EXPECT_EQ(std::vector<int>(Data().m_aiItemSlot, Data().m_aiItemSlot + 4), (std::vector<int>{0, 7, 0, 36}));
    Mouse(platform::WM_LBUTTONDOWN, OwnSlot(0));
    // A press on a slot emptied this way selects nothing.
    EXPECT_EQ(Shop().m_iOwnSlot, -1);
    Mouse(platform::WM_LBUTTONDOWN, OwnSlot(3));
    EXPECT_EQ(Shop().m_iOwnSlot, 3);
    EXPECT_EQ(*Shop().m_piPrice, PriceOf(35));
    Click(GShopMode::kLeaveButton);
    const auto leave = Leave();
    ASSERT_TRUE(leave);
    // The two cleared slots go to the server as 0, not with the values they had before the entry.
    EXPECT_EQ(leave->body, LeaveBody(0, {0, 7, 0, 36}));
}

TEST_P(ShopTest, CtrlXLeaves)
{
    EnterShop(0, false);
    // Pressing and releasing the letter without Ctrl must not leave; the next update would send
    // the request.
    screentest::Keys(*m_window, {{"X", true}, {"X", false}});
    Updates(1);
    EXPECT_TRUE(SentIds(50).empty()) << "X alone does nothing";
    screentest::PressCtrlX(*m_window);
    Updates(1);
    EXPECT_EQ(SentIds(), std::vector<std::uint16_t>{C_SHOP_WAIT});
}

TEST_P(ShopTest, DrawPutsItemsSlotsAndDigitsInTheirPlaces)
{
    EnterShop(4321, false, 1200, {0, 0, 36, 0});
    CGraphicsManager& g = *App().m_pGraphics;
    // Gives the pictures of these ranges a look the composed frame can tell apart, so PictureAt
    // can name the one at a point, or 0 for none.
    screentest::ProbePictures(g, {{1000, 1052}, {2000, 2035}, {3000, 3035}});
    App().m_aiShopPage[1] = 6;
    Mouse(platform::WM_LBUTTONDOWN, Cell(1, 1));   // item 8, price 500
    Shop().Draw();
    const screentest::ComposedFrame frame(g);

    EXPECT_EQ(frame.PictureAt(0, 0), 1000);
    // Item pictures of the grid are 2000 plus the item number, those of the own slots 3000 plus
    // it. Slot id 36 is item 35 and so picture 3035.
    EXPECT_EQ(frame.PictureAt(63 + 103, 88), 2014) << "column 1, row 0: item 14";
    EXPECT_EQ(frame.PictureAt(63 + 103, 88 + 84), 2008);
    // The selection frame starts one pixel left of and above the item picture, which leaves this
    // point to the frame.
    EXPECT_EQ(frame.PictureAt(62 + 103, 87 + 84), 1017) << "the frame of the selection";
    EXPECT_EQ(frame.PictureAt(62 + 103, 87), 0) << "no frame on other items";
    EXPECT_EQ(frame.PictureAt(63 + 103 * 3, 88 + 84 * 2), 2019);
    EXPECT_EQ(frame.PictureAt(232 + 120, 384), 3035) << "slot 2 holds item id 36";
    EXPECT_EQ(frame.PictureAt(232, 384), 0);
    // Money "      4321" and the buying price "       500".
    EXPECT_EQ(frame.PictureAt(38 + 8 * 5, 407), 0) << "blanks are skipped";
    // Numbers stand right-aligned in ten places of 8 pixels, so the 4 of 4321 is in place 6. A
    // digit's picture is a base plus its character code: 971 + 52 = 1023 here.
    EXPECT_EQ(frame.PictureAt(38 + 8 * 6, 407), 971 + '4');
    EXPECT_EQ(frame.PictureAt(38 + 8 * 9, 407), 971 + '1');
    // The buying price has a base of its own, 991; a selling price uses 981 in the same places.
    EXPECT_EQ(frame.PictureAt(128 + 8 * 7, 407), 991 + '5');
    EXPECT_EQ(frame.PictureAt(128 + 8 * 9, 407), 991 + '0');

    Mouse(platform::WM_LBUTTONDOWN, OwnSlot(2));
    Shop().Draw();
    // A second frame is needed: the first one holds what was drawn before the own slot was chosen.
    const screentest::ComposedFrame selling(g);
    EXPECT_EQ(selling.PictureAt(231 + 120, 383), 1018);
    // Selling item 35 at 1850: the selling digits.
    EXPECT_EQ(selling.PictureAt(128 + 8 * 6, 407), 981 + '1');
    EXPECT_EQ(selling.PictureAt(62 + 103, 87 + 84), 0) << "the grid selection is gone";
}

// No name function is given, so the two runs are told apart by index and not by program name.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ShopTest, testing::ValuesIn(kBothProfiles));

}  // namespace
