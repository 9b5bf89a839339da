/*
 * Runs one shop visit from loading the pictures to the server's answer about leaving. Mouse
 * presses change the selection directly, while button clicks wait in the event queue until Update
 * hands them to HandleEvent, which buys, sells, turns a column or leaves. Purchases and sales
 * alter just the local money and slots; SendLeave then reports the difference from the money held
 * at entry together with the final slots. Update also types out the description and runs the
 * screen timer, which sends the leave itself when it reaches 0. ProcessMessage takes the answer
 * and changes the screen, so SendLeave alone does not end the visit.
 */
#include "client/screens/shop_mode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/socket.h"
#include "client/screens/back_to_room.h"
#include "client/screens/back_to_wait.h"
#include "client/screens/button_table.h"
#include "client/screens/chat_kick.h"
#include "client/screens/digit_pictures.h"
#include "client/screens/ime_window.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/shop_items.h"
#include "client/variant/build_profile.h"
#include "platform/window.h"

namespace {

constexpr int kInfoPictures = 900;
constexpr int kInfoFramesPerPicture = 4;
constexpr int kScreenPictures = 1000;
constexpr int kItemPictures = 2000;
// Item id 1 gives picture 3000, the number at which SetGameMode loads the slot pictures, and id 36
// gives 3035.
constexpr int kSlotPictures = 2999;         // + item id
constexpr int kItemFramePicture = 1017;
constexpr int kSlotFramePicture = 1018;
// '0' has character code 48, so the money digits are pictures 1019 to 1028, the sell price digits
// 1029 to 1038 and the buy price digits 1039 to 1048.
constexpr int kMoneyDigits = 971;           // + character code
constexpr int kSellPriceDigits = 981;
constexpr int kBuyPriceDigits = 991;
constexpr int kDigitColumns = 10;
constexpr int kDigitStep = 8;
constexpr int kMoneyX = 38, kPriceX = 128, kDigitsY = 407;
constexpr std::uint16_t kDepthScreen = CSpanCompositor::kDepthScreen;

// The grid: column c from x 63 + 103c to 142 + 103c, row k from y 88 + 84k to 160 + 84k (ends included).
constexpr int kGridX = 63, kGridStepX = 103, kGridWidth = 79;
// Width and height are the distance to the last pixel inside, so neighbouring cells leave a gap:
// column 0 ends at x 142 and column 1 starts at 166.
constexpr int kGridY = 88, kGridStepY = 84, kGridHeight = 72;
// Own slot i: x 232 + 60i to 282 + 60i, y 384 to 453.
constexpr int kSlotX = 232, kSlotStepX = 60, kSlotWidth = 50;
constexpr int kSlotY = 384, kSlotBottom = 453;

// The description: centred on x 548 in colour value 87, 16 rows of 16 pixels.
constexpr int kTextCentreX = 548, kTextHalfAdvance = 3;
constexpr int kTextMiddleY = 229, kTextRowHalf = 8, kTextRowStep = 16;
constexpr int kTextRowsDrawn = 16, kTextRowsCounted = 19;
constexpr std::uint16_t kTextColour = 87;

// Buttons 1-7 first: the group a leave request turns off. Tooltips "退出", "购买", "出售".
constexpr ButtonSpec kButtons[] = {
    {GShopMode::kLeaveButton, 572, 452, 1001, 4, 5, "\xcd\xcb\xb3\xf6"},
    {GShopMode::kBuyButton, 0, 452, 1005, 0, 1, "\xb9\xba\xc2\xf2"},
    {GShopMode::kSellButton, 92, 452, 1009, 0, 1, "\xb3\xf6\xca\xdb"},
    {GShopMode::kForwardButtons + 0, 115, 333, 1013, 2, 3, nullptr},
    {GShopMode::kForwardButtons + 1, 219, 333, 1013, 2, 3, nullptr},
    {GShopMode::kForwardButtons + 2, 321, 333, 1013, 2, 3, nullptr},
    {GShopMode::kForwardButtons + 3, 424, 333, 1013, 2, 3, nullptr},
    {GShopMode::kBackButtons + 0, 63, 333, 1049, 2, 3, nullptr},
    {GShopMode::kBackButtons + 1, 166, 333, 1049, 2, 3, nullptr},
    {GShopMode::kBackButtons + 2, 269, 333, 1049, 2, 3, nullptr},
    {GShopMode::kBackButtons + 3, 372, 333, 1049, 2, 3, nullptr},
};

CGameApp& App() { return *g_pApp; }
// Loops and hit tests here count to kOwnSlots and index m_aiItemSlot with the result, so the two
// sizes have to agree.
static_assert(std::extent_v<decltype(CServerData::m_aiItemSlot)> == GShopMode::kOwnSlots);
CServerData& Data() { return *g_pApp->m_pServerData; }

// Taking the first seven entries gives ids 1 to 7 because the table is in id order from 1;
// reordering it would change which buttons a leave request turns off. The back buttons 8 to 11 are
// not touched.
void EnableLeaveGroup(int on) { EnableButtons(std::span(kButtons).first(GShopMode::kLastLeaveGroupButton), on); }

// Money in 64 bits: a refund on top of money near the limit must not overflow.
int AddMoney(int money, long long amount)
{
    // The sum is formed as a long long since amount is one. Money of 2147483600 plus 100 ends at
    // 2147483647 instead of wrapping to a negative value.
    return static_cast<int>(std::clamp<long long>(money + amount, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

}  // namespace

void GShopMode::SetGameMode()
{
    CGameApp& app = App();
    CServerData& data = Data();
    app.m_iInfoFrames = kInfoFramesPerPicture * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Shop!!.i16");
    app.m_pGraphics->LoadPictureFile(kItemPictures, "ItemList!.i16");
    app.m_pGraphics->LoadPictureFile(kSlotPictures + 1, "Sitem!.i16");
    AddButtons(kButtons);

    // Nothing is selected on entry, so the price is -1 and Buy and Sell start disabled. AddButtons
    // has to come first, as the two Enable calls refer to buttons it creates.
    m_iShopItem = -1;
    m_iOwnSlot = -1;
    m_piPrice = std::make_unique<int>(-1);
    app.m_pButtons->Enable(kBuyButton, 0);
    app.m_pButtons->Enable(kSellButton, 0);

    // A slot holding no item id (a value no server data writer should have let through) is empty here,
    // and goes back to the server as empty.
    for (int& id : data.m_aiItemSlot)
        if (shop::ItemIndexOfId(id) < 0) id = 0;

    int& timer = data.m_iScreenTimer;
    // SendLeave through the timer leaves -1 behind, and a room visit counts on down from there.
    // Coming back with, say, -5 sets 0, so the first Update asks to leave at once; a positive rest
    // from the room carries on, and so does a value below -99.
    if (timer >= -99 && timer <= -1) timer = 0;
    // This comes after the correction above and overrides it: a visit from the waiting room starts
    // at 100 whatever the timer held.
    if (!app.m_bShopFromRoom) timer = kWaitingRoomTimer;

    m_bLeavingShop = 0;
    m_bErrorEntered = 0;
    // Both values start as the same money. m_iStartMoney is what the change limit is measured
    // against, m_bypOldMoney what the reported change is measured against.
    m_iStartMoney = data.GetMoney();
    m_bypOldMoney = std::make_unique<std::int32_t>(data.GetMoney());
    ClearItemText();
    m_iTextTicks = 0;
    // The clock is started before it is read, and the entry time also serves as the last tick's
    // time, so the first Update has something to compare with.
    m_Clock.Start();
    m_iClockStart = m_iClockLast = m_Clock.Seconds();
    ParkImeWindow(app, kImeParkScreen);
}

// The picture numbers must match those loaded in SetGameMode. Once the two pointers are reset,
// Price gives -1 and SetPrice does nothing.
void GShopMode::EndGameMode()
{
    m_bypOldMoney.reset();
    m_piPrice.reset();
    LeaveScreenWidgets({kInfoPictures, kScreenPictures, kItemPictures, kSlotPictures + 1});
}

// Zeroing the whole buffer also supplies the end of every row: the longest row WrapItemText makes
// is 14 bytes (Japanese, a two-byte character starting at column 12), well inside the 30
// available.
void GShopMode::ClearItemText() { std::memset(m_szItemText, 0, sizeof m_szItemText); }

// The layout is rebuilt from the first byte on each call, so a growing `shown` makes the text
// appear to be typed while the line breaks already on screen stay where they are.
void GShopMode::WrapItemText(int index, int shown)
{
    ClearItemText();
    const std::string_view text = shop::ItemDescription(App().m_pGameData->m_iLanguage, index);
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // length and show the whole text.
    const std::size_t end = std::min(text.size(), static_cast<std::size_t>(std::max(shown, 0)));
    const int width = App().m_pGameData->m_iLanguage == kLanguageJapanese ? kWrapColumnsJapanese : kWrapColumns;
    int row = 0, column = 0;
    for (std::size_t i = 0; i < end;) {
        // A byte with its high bit set is taken as the first of a two-byte character, and both
        // bytes are kept in one row.
        const std::size_t length = (static_cast<unsigned char>(text[i]) & 0x80) ? 2 : 1;
        if (i + length > end) break;   // half a character is not shown
        if (column >= width) {
            ++row;
            column = 0;
        }
        // The check follows the row change and precedes the write, so a text too long for 20 rows
        // is cut off without touching memory past the buffer.
        if (row >= kDescriptionRows) break;
        for (std::size_t b = 0; b < length; ++b) m_szItemText[row][column++] = text[i + b];
        i += length;
    }
}

bool GShopMode::MoneyChangeTooLarge() const
{
    // The subtraction is done in 64 bits so that two distant int values cannot overflow. Gains and
    // losses count alike: a change of exactly 100000 passes, 100001 does not.
    return std::llabs(static_cast<long long>(Data().GetMoney()) - m_iStartMoney) > kMaxMoneyChange;
}

void GShopMode::EnterMoneyError()
{
    // When the timer has run out, Update leaves it at 0 on this path and comes back here every
    // tick. The flag lets the first call through and is cleared again in SetGameMode.
    if (m_bErrorEntered) return;
    m_bErrorEntered = 1;
    if (Profile().directErrorEntry)
        App().EnterErrorDirect(kErrorEntryRefused);
    else
        App().FailToErrorScreen(kErrorEntryRefused);
}

void GShopMode::SetPrice(int price)
{
    if (m_piPrice) *m_piPrice = price;
}

// Button states are not changed here; a caller that drops the selection has to disable Buy or Sell
// itself.
void GShopMode::ClearSelection()
{
    m_iShopItem = -1;
    m_iOwnSlot = -1;
    SetPrice(-1);
}

// Callers check MoneyChangeTooLarge first, which is what keeps the change within 32 bits. Entering
// with 1000, buying for 300 and selling for 100 reports -200, not the new total of 800.
void GShopMode::SendLeave()
{
    CGameApp& app = App();
    CServerData& data = Data();
    const std::int32_t oldMoney = m_bypOldMoney ? *m_bypOldMoney : m_iStartMoney;
    if (!app.m_bShopFromRoom) DebugPrint("MyMoney : %d, OldMoney : %d\n", data.GetMoney(), oldMoney);
    CMessage& message = *app.m_pMessage;
    // The message id tells the server where the player is going: C_SHOP_CHAT for the room,
    // C_SHOP_WAIT for the waiting room.
    message.SetMessage(app.m_bShopFromRoom ? C_SHOP_CHAT : C_SHOP_WAIT);
    // The change is at most kMaxMoneyChange here, so it fits its 32 bits.
    message.Body().PutI32(static_cast<std::int32_t>(static_cast<long long>(data.GetMoney()) - oldMoney));
    // The slots follow the money change in slot order, one byte apiece with 0 for an empty one.
    // SetGameMode and Buy keep the ids within 0..36, so the narrowing loses nothing.
    for (const int id : data.m_aiItemSlot) message.Body().PutU8(static_cast<std::uint8_t>(id));
    message.SendMessage1(0, 1);

    EnableLeaveGroup(0);
    ClearSelection();
    // From here on grid and slot presses are ignored and Buy and Sell do nothing, so the money and
    // slots stay as they were reported. With the selection gone, the greeting is typed from its
    // start.
    m_bLeavingShop = 1;
    m_iTextTicks = 0;
    ClearItemText();
}

void GShopMode::OnLeaveRefused()
{
    OpenPictureDialog(kDialogRefused, kDialogSeconds);
    EnableLeaveGroup(1);
}

void GShopMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    CGameApp& app = App();
    CServerData& data = Data();
    // A negative size counts as an empty body, so the length checks below also cover it before
    // body[0] is read.
    const std::size_t length = size > 0 ? static_cast<std::size_t>(size) : 0;
    switch (id) {
    case S_SHOP_CHAT:
        if (length < 1) return;
        // In this answer 1 is the refusal and any other value lets the player back into the room.
        if (body[0] == 1) {
            OnLeaveRefused();
        } else {
            BackToRoom(app);
        }
        return;
    case S_SHOP_WAIT:
        if (length < 1) return;
        // The meaning is the other way round from S_SHOP_CHAT: 0 grants the leave and any other
        // value refuses it.
        if (body[0] == 0)
            app.RequestMode(kModeWait);
        else
            OnLeaveRefused();
        return;
    case S_CHAT_WAIT:
        BackToWaitingRoom(app);
        return;
    case S_CHAT_START:
        // The game can start while the player is still shopping; the loading screen is requested
        // only when the body parses.
        if (length > 0 && data.ParseGameStart(body, length)) app.RequestMode(kModeLoading);
        return;
    case S_WAIT_CHAT:
        if (ReadWaitChat(body, length, data.m_szMyName) == ChatFrame::KickSelf) app.m_bClosing = 1;
        return;
    case S_CHAT_CHATTING:
        if (ReadChatChatting(body, length, data.m_szMyName) == ChatFrame::KickSelf) app.m_bClosing = 1;
        return;
    default:
        return;
    }
}

// Boxes include both edges. The point (170, 180) lies in column 1 (166 to 245) and row 1 (172 to
// 244), so the result is the second entry shown in that column at its present ring position. A
// point in a gap gives -1.
int GShopMode::GridItemAt(int x, int y) const
{
    for (int c = 0; c < shop::kColumns; ++c) {
        const int left = kGridX + kGridStepX * c;
        if (x < left || x > left + kGridWidth) continue;
        for (int k = 0; k < shop::kRowsShown; ++k) {
            const int top = kGridY + kGridStepY * k;
            if (y >= top && y <= top + kGridHeight) return shop::ShownItem(c, App().m_aiShopPage[c], k);
        }
    }
    return -1;
}

// At y 400, x 300 falls in slot 1 (292 to 342), while x 287 lies between slots 0 and 1 and gives
// -1. The slot is returned whether or not it holds an item.
int GShopMode::OwnSlotAt(int x, int y)
{
    if (y < kSlotY || y > kSlotBottom) return -1;
    for (int i = 0; i < kOwnSlots; ++i) {
        const int left = kSlotX + kSlotStepX * i;
        if (x >= left && x <= left + kSlotWidth) return i;
    }
    return -1;
}

// Grid and own slot selections exclude each other, and Buy and Sell are switched to match. The
// tick count restarts so the new description is typed from its first character.
void GShopMode::SelectItem(int item)
{
    App().m_pButtons->Enable(kBuyButton, 1);
    App().m_pButtons->Enable(kSellButton, 0);
    m_iOwnSlot = -1;
    m_iShopItem = item;
    SetPrice(App().m_pGameData->GetItemPrice(item));
    m_iTextTicks = 0;
    ClearItemText();
}

// The slot must hold a valid item id, which the caller checks; an empty one would ask for the
// price of item -1. The tick count runs on, so the description appears as far as the ticks already
// allow.
void GShopMode::SelectOwnSlot(int slot)
{
    App().m_pButtons->Enable(kBuyButton, 0);
    App().m_pButtons->Enable(kSellButton, 1);
    m_iShopItem = -1;
    m_iOwnSlot = slot;
    SetPrice(App().m_pGameData->GetItemPrice(shop::ItemIndexOfId(Data().m_aiItemSlot[slot])));
}

void GShopMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);
    switch (message) {
    case platform::WM_KEYUP:
        // The shortcut goes through the same click event as the button, so it has no effect while
        // the leave button is disabled.
        if (wParam == 'X' && CtrlHeld()) PostClickIfEnabled(kLeaveButton);
        return;
    case platform::WM_LBUTTONDOWN: {
        if (m_bLeavingShop) return;
        if (const int item = GridItemAt(x, y); item >= 0) {
            SelectItem(item);
            return;
        }
        const int slot = OwnSlotAt(x, y);
        // Pressing an empty slot keeps the present selection.
        if (slot >= 0 && shop::ItemIndexOfId(Data().m_aiItemSlot[slot]) >= 0) SelectOwnSlot(slot);
        return;
    }
    case platform::WM_LBUTTONDBLCLK:
        // The first press of a double click has already arrived as WM_LBUTTONDOWN and made the
        // selection, so just the button click is posted here.
        if (GridItemAt(x, y) >= 0)
            PostClickIfEnabled(kBuyButton);
        else if (OwnSlotAt(x, y) >= 0)
            PostClickIfEnabled(kSellButton);
        return;
    default:
        return;
    }
}

void GShopMode::Buy()
{
    CServerData& data = Data();
    const int price = Price();
    // With no selection the price is -1, so that case ends in this dialog too. A price equal to
    // the money is accepted and leaves 0.
    if (price < 1 || price > data.GetMoney() || m_iShopItem < 0) {
        OpenPictureDialog(kDialogNoMoney, kDialogSeconds);
        return;
    }
    // Searching for 0 finds the first free slot because SetGameMode turned every invalid id into
    // 0. The selection is kept after a purchase, so another click buys the same item into the next
    // free slot.
    int* const empty = std::find(std::begin(data.m_aiItemSlot), std::end(data.m_aiItemSlot), 0);
    if (empty == std::end(data.m_aiItemSlot)) {
        OpenPictureDialog(kDialogSlotsFull, kDialogSeconds);
        return;
    }
    *empty = m_iShopItem + 1;
    // For a listed id the item is placed without taking the price, although the check above still
    // asks for enough money.
    if (!IsOwnNameListed(data.m_szMyId)) data.SetMoney(data.GetMoney() - price);
    DebugPrint("MyMoney : %d\n", data.GetMoney());
}

void GShopMode::Sell()
{
    CServerData& data = Data();
    if (m_iOwnSlot < 0) return;
    // The reference lets the slot be emptied below, so its item has to be read before that for the
    // refund.
    int& slot = data.m_aiItemSlot[m_iOwnSlot];
    const int item = shop::ItemIndexOfId(slot);
    if (item < 0) return;
    // The refund is the same price that Buy charges: an item bought for 300 and sold again leaves
    // the money change at 0.
    data.SetMoney(AddMoney(data.GetMoney(), App().m_pGameData->GetItemPrice(item)));
    DebugPrint("MyMoney : %d\n", data.GetMoney());
    slot = 0;
    App().m_pButtons->Enable(kSellButton, 0);
    ClearSelection();
    m_iTextTicks = 0;
    ClearItemText();
}

void GShopMode::HandleEvent(int id)
{
    if (id == kLeaveButton) {
        if (MoneyChangeTooLarge())
            EnterMoneyError();
        else
            SendLeave();
    } else if (id == kBuyButton) {
        if (!m_bLeavingShop) Buy();
    } else if (id == kSellButton) {
        if (!m_bLeavingShop) Sell();
    } else if (id >= kForwardButtons && id < kForwardButtons + shop::kColumns) {
        // The range test keeps c within 0..3. ColumnItems gives an empty ring for other columns,
        // and the modulus would then divide by zero.
        const int c = id - kForwardButtons;
        const int count = static_cast<int>(shop::ColumnItems(c).size());
        App().m_aiShopPage[c] = (App().m_aiShopPage[c] + 1) % count;
    } else if (id >= kBackButtons && id < kBackButtons + shop::kColumns) {
        const int c = id - kBackButtons;
        const int count = static_cast<int>(shop::ColumnItems(c).size());
        // Adding count before subtracting 1 keeps the dividend from going negative: in a ring of
        // 9, position 0 becomes 8. Positions live in the application object and SetGameMode does
        // not reset them, so they outlast a visit.
        App().m_aiShopPage[c] = (App().m_aiShopPage[c] + count - 1) % count;
    }
}

int GShopMode::ShownDescription() const
{
    if (m_iShopItem >= 0) return m_iShopItem;
    if (m_iOwnSlot >= 0) {
        const int item = shop::ItemIndexOfId(Data().m_aiItemSlot[m_iOwnSlot]);
        if (item >= 0) return item;
    }
    return shop::kGreeting;
}

void GShopMode::Update()
{
    CGameApp& app = App();
    CServerData& data = Data();

    ++m_iTextTicks;
    // Two more bytes become visible per tick, enough for one two-byte character: after 3 ticks the
    // first 6 bytes are laid out.
    WrapItemText(ShownDescription(), 2 * m_iTextTicks);

    int& timer = data.m_iScreenTimer;
    // A leave from the room that gets no answer: the connection goes, and its loss ends the visit.
    if (timer < kCloseBelowTimer) app.m_pSocketGame->Close();
    if (timer != 0) {
        // A waiting room visit stays at its value, so it has no time limit from counting; a room
        // visit loses one per tick and goes on below 0 after the leave was sent.
        if (app.m_bShopFromRoom) --timer;
        const int now = m_Clock.Seconds();
        // The tick count depends on how fast Update runs, so wall-clock time sets a second limit.
        // The timer > 0 condition keeps a leave already sent by the timer, which is below 0, from
        // being sent again.
        if (app.m_bShopFromRoom && now > m_iClockStart + kRoomVisitSeconds && timer > 0) timer = 0;
        // A clock that goes backwards ends the visit at once, for both kinds of visit.
        if (now < m_iClockLast && timer > 0) timer = 0;
        m_iClockLast = now;
    }

    // Counting from 1 to 0 and sending happen in the same tick. Setting -1 afterwards makes this a
    // single request; if a room visit gets no answer, the count reaches -201 and the socket is
    // closed.
    if (timer == 0) {
        if (MoneyChangeTooLarge()) {
            EnterMoneyError();
        } else {
            SendLeave();
            timer = -1;
        }
    }

    // Events are taken every tick; they act only while the visit lasts.
    CUiEventQueue& events = *app.m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        // Kind and id are copied because the event is removed before it is handled.
        const int kind = event->m_nKind, id = event->m_nId;
        events.Remove(event);
        // At a timer of 1 or less clicks are taken out of the queue and dropped, so nothing can be
        // bought once the leave is due.
        if (kind == kUiEventClick && timer > 1) HandleEvent(id);
    }
}

// The filled rows are centred as a block on y 229: 4 rows start at 229 - 32 = 197 and end at 261.
// A row of 12 bytes starts at x 548 - 36 = 512, each byte counting as 6 pixels wide.
void GShopMode::DrawDescription() const
{
    CGraphicsManager& graphics = *App().m_pGraphics;
    int filled = 0;
    for (const auto& row : m_szItemText)
        if (row[0]) ++filled;
    filled = std::min(filled, kTextRowsCounted);
    for (int r = 0; r < kTextRowsDrawn; ++r) {
        const int length = static_cast<int>(strnlen(m_szItemText[r], kDescriptionRowBytes));
        if (length == 0) continue;
        const int y = kTextMiddleY - kTextRowHalf * filled + kTextRowStep * r;
        graphics.DrawText(kTextCentreX - kTextHalfAdvance * length, y, m_szItemText[r], kTextColour, kDepthScreen,
                          nullptr, length);
    }
}

void GShopMode::Draw()
{
    CGameApp& app = App();
    if (!app.m_bActive) return;
    CGraphicsManager& graphics = *app.m_pGraphics;
    const CServerData& data = Data();
    graphics.BeginFrame(0);
    graphics.DrawPicture(kScreenPictures, 0, 0, kDepthBackground, 0, nullptr);

    for (int c = 0; c < shop::kColumns; ++c) {
        for (int k = 0; k < shop::kRowsShown; ++k) {
            const int item = shop::ShownItem(c, app.m_aiShopPage[c], k);
            const int x = kGridX + kGridStepX * c, y = kGridY + kGridStepY * k;
            graphics.DrawPicture(kItemPictures + item, x, y, kDepthScreen, 0, nullptr);
            // The frame starts one pixel left of and above the cell. An unselected grid has
            // m_iShopItem at -1, which matches no item shown.
            if (item == m_iShopItem) graphics.DrawPicture(kItemFramePicture, x - 1, y - 1, kDepthScreen, 0, nullptr);
        }
    }
    for (int i = 0; i < kOwnSlots; ++i) {
        const int id = data.m_aiItemSlot[i];
        if (shop::ItemIndexOfId(id) < 0) continue;
        const int x = kSlotX + kSlotStepX * i;
        graphics.DrawPicture(kSlotPictures + id, x, kSlotY, kDepthScreen, 0, nullptr);
        if (i == m_iOwnSlot) graphics.DrawPicture(kSlotFramePicture, x - 1, kSlotY - 1, kDepthScreen, 0, nullptr);
    }

    // A price of -1 means no selection and draws nothing, while 0 is drawn. A selected own slot
    // uses the sell digits, a grid item the buy digits.
    if (Price() >= 0) {
        const int digits = m_iOwnSlot >= 0 ? kSellPriceDigits : kBuyPriceDigits;
        DrawDigitPictures(graphics, Price(), kDigitColumns, digits, kPriceX, kDigitStep, kDigitsY, kDepthScreen);
    }
    DrawDigitPictures(graphics, data.GetMoney(), kDigitColumns, kMoneyDigits, kMoneyX, kDigitStep, kDigitsY,
                      kDepthScreen);
    DrawDescription();
}
