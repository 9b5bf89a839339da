// The waiting room's entry and exit, its per-tick update and its buttons, dialogs and requests.
#include "client/screens/wait_mode.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/text_field.h"
#include "client/data/mini_notice.h"
#include "client/data/word_filter.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/render/display.h"
#include "client/screens/button_table.h"
#include "client/screens/chat_prefix.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/server_name.h"
#include "client/screens/wait_texts.h"
#include "platform/random.h"

namespace {

constexpr int kInfoPictures = 900;
constexpr int kScreenPictures = 1000;
constexpr int kInfoFramesPerPicture = 4;
constexpr int kFilters = 3;
constexpr int kHoverSound = 2;
constexpr int kJoinSound = 3;
constexpr int kDialogStays = -1;
constexpr int kDialogNoLogin = 363;
constexpr int kCaretPicture = 1003;
// These three tables run in step with the button ids from kButtonLimit4 up: the same index gives a
// button's place, its picture and the player limit it stands for.
constexpr int kRoomLimits[3] = {4, 6, 8};
constexpr int kLimitButtonX[3] = {220, 245, 270};
constexpr int kLimitButtonY = 215;
constexpr int kLimitButtonPicture[3] = {1052, 1055, 1058};
constexpr int kFilterButtonX = 295, kFilterButtonY = 242;
constexpr int kFilterButtonPicture[kFilters] = {1085, 1089, 1093};

// Room boxes of the page: two columns of three rows.
constexpr int kRoomColumnStep = 248, kRoomRowStep = 51;
constexpr int kRoomBoxLeft = 11, kRoomBoxRight = 256, kRoomBoxTop = 78, kRoomBoxBottom = 125;
// Lower edge of the enlarged box of a selected room, measured from the room's own row, so it
// reaches over the rows below.
constexpr int kDetailBoxBottom = 246;

// User list area.
constexpr int kUserAreaLeft = 520, kUserAreaRight = 620, kUserAreaTop = 82, kUserAreaBottom = 222;
constexpr int kUserRowStep = 29, kUserNameTop = 79, kUserNameHeight = 15;
constexpr std::uint8_t kNoUser = 255;

// Entry order of the screen's buttons.
constexpr ButtonSpec kEntryButtons[] = {
    {GWaitMode::kButtonLobby, 572, 452, 1008, 4, 5, kWaitTipExit},
    {GWaitMode::kButtonShop, 480, 452, 1012, 0, 1, kWaitTipShop},
    {GWaitMode::kButtonCreate, 92, 452, 1004, 0, 1, kWaitTipCreate},
    {GWaitMode::kButtonServer, 0, 452, 1039, 0, 1, kWaitTipServer},
    {GWaitMode::kButtonRoomList, 183, 452, 1016, 2, 3, kWaitTipRoomList},
    {GWaitMode::kButtonNextFilter, 287, 235, 1081, 2, 3, nullptr},
    {GWaitMode::kButtonPrevPage, 432, 231, 1020, 2, 3, nullptr},
    {GWaitMode::kButtonNextPage, 467, 231, 1024, 2, 3, nullptr},
    {GWaitMode::kButtonPrevUsers, 521, 228, 1044, 2, 3, nullptr},
    {GWaitMode::kButtonNextUsers, 596, 228, 1048, 2, 3, nullptr},
    {GWaitMode::kButtonUserList, 561, 229, 1067, 2, 3, nullptr},
    {GWaitMode::kButtonLogUp, 600, 282, 1031, 2, 3, nullptr},
    {GWaitMode::kButtonLogDown, 600, 377, 1035, 2, 3, nullptr},
};

// These buttons go off and on together around a request. TakesClick uses the same list to refuse
// clicks under a dialog, so an id added here is affected in both ways.
constexpr int kRoomButtons[] = {GWaitMode::kButtonLobby,    GWaitMode::kButtonShop,      GWaitMode::kButtonCreate,
                                GWaitMode::kButtonPrevPage, GWaitMode::kButtonNextPage,  GWaitMode::kButtonPrevUsers,
                                GWaitMode::kButtonNextUsers, GWaitMode::kButtonUserList, GWaitMode::kButtonRoomList};

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }
CPushButtonList& Buttons() { return *g_pApp->m_pButtons; }

// Adds the entry button `id` again.
void AddEntryButton(int id)
{
    // Place, pictures and tip come from the entry table, so a button put back later matches the
    // one added on entry. An id that is not in the table adds nothing.
    for (const ButtonSpec& b : kEntryButtons)
        if (b.id == id) AddButton(b);
}

int ChatFilter() { return App().m_pGameData->m_byChatFilter; }

bool InsideRoomBox(int room, int x, int y, int bottom)
{
    // Rooms run left to right, then down. Room 3 is column 1, row 1, so its offsets are 248 and
    // 51; with the normal bottom of 125 it takes x from 260 to 503 and y from 130 to 175, the
    // edges themselves being outside.
    const int x0 = (room % 2) * kRoomColumnStep, y0 = (room / 2) * kRoomRowStep;
    return x > x0 + kRoomBoxLeft && x < x0 + kRoomBoxRight && y > y0 + kRoomBoxTop && y < y0 + bottom;
}

}  // namespace

// Runs on each visit to the screen. The object keeps its fields between visits, so whatever must
// not carry over from the last one is reset here; the room page number lives in CServerData and is
// kept on purpose.
void GWaitMode::SetGameMode()
{
    CGameApp& app = App();
    CServerData& data = Data();
    data.m_iScreenTimer = kScreenTimerTicks;
    m_iChannel = FindWaitChannel(JoinedServerListName(data).c_str());

    // The loader's result is multiplied by four frames each, so a result of 10 gives 40 frames.
    app.m_iInfoFrames = kInfoFramesPerPicture * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo11.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Wait!!.i16");
    // Without a readable colour table the display keeps the palette it has.
    if (app.m_pGraphics->LoadColorTable("Wait!!.pal"))
        app.m_pDisplay->SetPalette(reinterpret_cast<const std::uint8_t*>(app.m_pGraphics->m_aPalette.data()));

    // The buttons have to exist before the next two steps set their state. The log opens at its
    // newest line, so there is nothing to scroll down to.
    AddButtons(kEntryButtons);
    Buttons().Enable(kButtonLogDown, 0);
    EnableServerButton();

    m_MacroTiming.Reset();
    std::memset(m_aChatLog, 0, sizeof m_aChatLog);
    std::memset(m_aiChatColour, 0, sizeof m_aiChatColour);
    m_iBlink = 0;
    m_iUserPage = 0;
    m_bCreateDialog = 0;
    m_bPasswordDialog = 0;
    // A join that led into a room leaves the flag set; a new visit starts with none pending.
    m_bJoinPending = 0;
    m_iChatScroll = kNewestScroll;
    m_iHoverRoom = -1;
    // The page number outlives the visit, so coming back from a room or the shop asks for the page
    // shown before.
    m_iRequestPage = data.m_wRoomPage;
    m_bPagePending = 0;

    SendRoomList(m_iRequestPage);
    // The old names go before the request, so the list stays empty until the answer fills it.
    data.ClearUserList();
    data.m_iUserCount = 0;
    SendUserList();

    app.m_pEdit->ClearText();
    app.m_pEdit->SetLimit(kInputLimit);
    m_bPrefixArmed = 1;
    std::memset(m_szInput, 0, sizeof m_szInput);
    m_iMacroCooldown = 0;
    std::memset(m_szHoverUser, 0, sizeof m_szHoverUser);
    std::memset(m_szHoverSpare, 0, sizeof m_szHoverSpare);
    m_iSelectedRoom = -1;
    m_iDetailRoom = -1;
    m_iDetailTicks = -1;
    m_bRoomActions = 1;
    // Reset after the request above, so the user list button can be used even while that first
    // list is on its way.
    m_bUserListAsked = 0;
    m_bFilterHidden = 0;
    m_bLeaving = 0;
    m_iTankPicture = platform::Random() % kTankPictures;
    app.m_iMasterCountdown = kMasterCountdownTicks;
}

void GWaitMode::EndGameMode()
{
    Data().ClearUserList();
    LeaveScreenWidgets({kInfoPictures, kScreenPictures});
}

// ---- buttons ----

void GWaitMode::EnableServerButton()
{
    // Off during relogin phase 1 and with login code 2. The rule is kept in one place because each
    // return of the buttons has to apply it again.
    const bool on = App().m_iReloginPhase != 1 && Data().m_wLoginCode != 2;
    Buttons().Enable(kButtonServer, on ? 1 : 0);
}

// Gate for the shop and create buttons. True means m_bLeaving is now set and blocks both until a
// refusal, the end of the create dialog or a new visit clears it. A missing login answer is
// reported with a dialog; the other two refusals are silent.
bool GWaitMode::StartLeaving()
{
    if (m_bLeaving) return false;
    if (!App().m_bGameLoginOk) {
        OpenPictureDialog(kDialogNoLogin, kDialogStays);
        return false;
    }
    if (!m_bRoomActions) return false;
    // Leaving only counts once the action is under way, so a refused or never sent one blocks nothing.
    m_bLeaving = 1;
    return true;
}

// Called when a request goes out whose answer must come before the next action. RoomButtonsBack is
// the counterpart, and a path that ends without it leaves the screen's buttons dead.
void GWaitMode::DisableRoomButtons()
{
    for (const int id : kRoomButtons) Buttons().Enable(id, 0);
    Buttons().Enable(kButtonLogUp, 0);
    Buttons().Enable(kButtonLogDown, 0);
    Buttons().Enable(kButtonServer, 0);
}

// Switches arrows on but never off, so it can be called after any message. At scroll 0 just the
// down arrow comes on, at kNewestScroll just the up arrow.
void GWaitMode::LogButtonsTail()
{
    if (m_iChatScroll > 0) Buttons().Enable(kButtonLogUp, 1);
    if (m_iChatScroll < kNewestScroll) Buttons().Enable(kButtonLogDown, 1);
}

void GWaitMode::RoomButtonsBack()
{
    // An answer to a request that went out before a dialog opened leaves the buttons off under it; the
    // dialog's close brings them back.
    if (DialogOpen()) return;
    for (const int id : kRoomButtons) Buttons().Enable(id, 1);
    EnableServerButton();
    LogButtonsTail();
}

void GWaitMode::RemoveFilterButtons()
{
    // Walks all ids from the next-filter button to the last filter button, so those ids must stay
    // consecutive with no other button between them. One filter button at most is shown, so some
    // of the ids have nothing to remove.
    for (int id = kButtonNextFilter; id <= kButtonFilter0 + kFilters - 1; ++id) Buttons().RemoveButton(id);
    m_bFilterHidden = 1;
}

void GWaitMode::RestoreFilterButtons()
{
    // The flag makes a second call do nothing. That happens after a refused create: CloseDialogs
    // has already put the buttons back when OnMakeRoom calls this again.
    if (!m_bFilterHidden) return;
    AddEntryButton(kButtonNextFilter);
    const int filter = ChatFilter();
    // A stored filter of 3 or more has no picture in the table and gets no button.
    if (filter < kFilters)
        Buttons().AddButton(kButtonFilter0 + filter, kFilterButtonX, kFilterButtonY, kFilterButtonPicture[filter],
                            kHoverSound, kJoinSound, nullptr);
    m_bFilterHidden = 0;
}

void GWaitMode::ScrollLog(int delta)
{
    // The position stays between 0, the oldest view, and kNewestScroll. At either end the arrow
    // that could go no further is switched off.
    m_iChatScroll = std::clamp(m_iChatScroll + delta, 0, kNewestScroll);
    Buttons().Enable(kButtonLogUp, m_iChatScroll > 0 ? 1 : 0);
    Buttons().Enable(kButtonLogDown, m_iChatScroll < kNewestScroll ? 1 : 0);
}

void GWaitMode::OnFilterButton(int id)
{
    std::uint8_t& filter = App().m_pGameData->m_byChatFilter;
    if (id == kButtonNextFilter) {
        filter = static_cast<std::uint8_t>((filter + 1) % kFilters);
    } else {
        // The shown button moves on to the next filter's.
        const int next = (id - kButtonFilter0 + 1) % kFilters;
        Buttons().RemoveButton(id);
        Buttons().AddButton(kButtonFilter0 + next, kFilterButtonX, kFilterButtonY, kFilterButtonPicture[next], kHoverSound,
                            kJoinSound, nullptr);
        filter = static_cast<std::uint8_t>(next);
    }
    // The explaining texts follow one another in filter order from kWaitTextFilterInfo, so the
    // filter value picks the text directly.
    AddStatus(kWaitTextFilterInfo + filter, kWarningColour);
}

// Reached after StartLeaving has set m_bLeaving. OnCreateDialogDone and the escape branch of
// OnUiEvent are the two ways out, and both clear it.
void GWaitMode::OpenCreateDialog()
{
    CGameApp& app = App();
    m_iSelectedRoom = -1;
    // A detail due now, or asked for on this very tick, would answer under the dialog: it is dropped as a
    // click on the page drops it, and the rest on a room starts again once the dialog has closed.
    m_iDetailTicks = -1;
    m_iDetailRoom = -1;
    m_bCreateDialog = 1;
    m_iBlink = 0;
    RemoveFilterButtons();

    // The greeting line of the options is the default title; a greeting too long for a title is cleared.
    char* greeting = app.m_pGameData->m_aOptionText[0];
    const std::size_t rowSize = sizeof app.m_pGameData->m_aOptionText[0];
    // The stored option itself is cleared, not just the copy made for the dialog, so the long
    // greeting is gone from the options data too.
    if (FieldLength(greeting, rowSize) > static_cast<std::size_t>(kRoomTitleBytes)) std::memset(greeting, 0, rowSize);
    char title[kRoomTitleBytes + 1] = {};
    // The row may be filled to its end without a terminator. The copy is therefore bounded by the
    // field length and by one less than the buffer, whose last byte stays zero.
    std::memcpy(title, greeting, std::min(FieldLength(greeting, rowSize), sizeof title - 1));

    app.m_pTextFields->AddField(kFieldTitle, 178, 146, 1071, kCaretPicture, kRoomTitleBytes, 0);
    app.m_pTextFields->AddField(kFieldPassword, 179, 190, 1072, kCaretPicture, kPasswordBytes, 1);
    app.m_pTextFields->SetText(kFieldTitle, title);
    app.m_pTextFields->Focus(kFieldTitle);
    DisableRoomButtons();
    for (int i = 0; i < 3; ++i)
        Buttons().AddButton(kButtonLimit4 + i, kLimitButtonX[i], kLimitButtonY, kLimitButtonPicture[i], kHoverSound,
                            kJoinSound, nullptr);
    // The latched button and m_iRoomLimit must agree: the third button stands for 8 players, which
    // is what is sent if none of the three is clicked.
    Buttons().SetState(kButtonLimit4 + 2, CPushButton::kLatched);
    m_iRoomLimit = kRoomLimits[2];
}

// Removes the widgets of both dialogs, whichever was open. It leaves m_bCreateDialog and
// m_bPasswordDialog alone, so the caller clears them, and does so before RoomButtonsBack if the
// buttons are to return.
void GWaitMode::CloseDialogs()
{
    CGameApp& app = App();
    app.m_pTextFields->RemoveField(kFieldTitle);
    app.m_pTextFields->RemoveField(kFieldPassword);
    for (int i = 0; i < 3; ++i) Buttons().RemoveButton(kButtonLimit4 + i);
    RestoreFilterButtons();
    // The fields limited the edit line to their own lengths.
    app.m_pEdit->SetLimit(kInputLimit);
}

void GWaitMode::OnCreateDialogDone()
{
    CGameApp& app = App();
    CServerData& data = Data();
    char title[kRoomTitleBytes + 1] = {};
    // Both texts are read first, because CloseDialogs removes the fields that hold them.
    app.m_pTextFields->GetText(kFieldTitle, title, sizeof title);
    app.m_pTextFields->GetText(kFieldPassword, data.m_szRoomPassword, sizeof data.m_szRoomPassword);
    CloseDialogs();
    m_bLeaving = 0;

    // An empty title or one the word filter rejects ends the dialog without a request, so the
    // buttons return at once instead of waiting for an answer.
    if (title[0] == '\0' || CheckAbuse(title)) {
        m_bCreateDialog = 0;
        RoomButtonsBack();
        ClearInput();
        return;
    }
    std::memset(data.m_szRoomTitleIn, 0, sizeof data.m_szRoomTitleIn);
    // Kept beyond this call because S_CHAT_ENTER may ask for the request again and takes the title
    // from here. The copy includes the terminator.
    std::memcpy(data.m_szRoomTitleIn, title, sizeof title);
    // The room is set up as if granted before the server has answered. A grant then just has to
    // add the number.
    data.EnterRoom(m_iRoomLimit);
    data.m_bIAmMaster = 1;
    app.m_bRoomCreatePending = 1;
    data.m_bJoinedRoom = 1;
    CMessage& message = *app.m_pMessage;
    message.SetMessage(C_WAIT_MAKEROOM);
    message.Body().PutText(title, kRoomTitleBytes);
    message.Body().PutU8(static_cast<std::uint8_t>(m_iRoomLimit));
    message.Body().PutText(data.m_szRoomPassword, kPasswordBytes);
    message.SendMessage1(0, 1);
    // Takes over from m_bLeaving as the block on shop, create and server until OnMakeRoom reports
    // a refusal. m_bCreateDialog stays set for the same time.
    m_bRoomActions = 0;
}

void GWaitMode::OnPasswordDialogDone()
{
    CGameApp& app = App();
    CServerData& data = Data();
    // Read before the field is removed. The password stays in CServerData, where SendJoin picks it
    // up.
    app.m_pTextFields->GetText(kFieldPassword, data.m_szRoomPassword, sizeof data.m_szRoomPassword);
    app.m_pTextFields->RemoveField(kFieldPassword);
    // No password means the player gave up the join, so nothing is sent and the dialog is closed
    // completely. With a password, m_bPasswordDialog stays set until OnJoinRoom clears it on a
    // refusal.
    if (data.m_szRoomPassword[0] == '\0') {
        m_bPasswordDialog = 0;
        CloseDialogs();
        RoomButtonsBack();
        ClearInput();
        return;
    }
    // The password was typed for the room that was clicked, wherever the page has moved since.
    SendJoin(m_wPasswordRoom);
}

// Sends whatever m_szRoomPassword holds, so the caller has to fill or clear it first. The number
// is the server's room number, not a place on the page.
void GWaitMode::SendJoin(std::uint16_t number)
{
    CGameApp& app = App();
    CServerData& data = Data();
    m_bRoomActions = 0;
    app.m_pSound->PlayEffect(kJoinSound, 0);
    // From now on S_CHAT_ENTER repeats the join and not an earlier create.
    app.m_bRoomCreatePending = 0;
    m_bJoinPending = 1;
    data.m_bJoinedRoom = 1;
    data.EnterRoom(m_iRoomLimit);
    data.m_bIAmMaster = 0;
    data.m_wRoomNumber = number;
    CMessage& message = *app.m_pMessage;
    message.SetMessage(C_WAIT_JOINROOM);
    message.Body().PutU16(data.m_wRoomNumber);
    message.Body().PutText(data.m_szRoomPassword, kPasswordBytes);
    message.SendMessage1(0, 1);
    // The box under the pointer is forgotten, and hovering stays off while m_bJoinPending is set,
    // so no room is marked until the answer.
    m_iHoverRoom = -1;
    m_iSelectedRoom = -1;
}

bool GWaitMode::TakesClick(int id) const
{
    // A click can wait in the queue while its button is removed, for instance by an event handled
    // just before it. Such a click is dropped.
    if (!Buttons().FindButton(id)) return false;
    if (!DialogOpen()) return true;
    // A click queued in the step a dialog opened (a hot key's, or the mouse's) would open the other dialog,
    // ask for another page under this one or leave the screen with it up.
    return id != kButtonServer && std::find(std::begin(kRoomButtons), std::end(kRoomButtons), id) == std::end(kRoomButtons);
}

void GWaitMode::OnUiEvent(int kind, int id)
{
    CGameApp& app = App();
    CServerData& data = Data();
    if (kind == kUiEventFieldsDone) {
        // The finished fields belong to the dialog whose flag is set, and with neither set the
        // event is ignored.
        if (m_bCreateDialog)
            OnCreateDialogDone();
        else if (m_bPasswordDialog)
            OnPasswordDialogDone();
        return;
    }
    if (kind == kUiEventFieldEscape) {
        if (!m_bCreateDialog && !m_bPasswordDialog) return;
        // Just the create dialog came through StartLeaving, so just its escape gives the flag
        // back.
        if (m_bCreateDialog) m_bLeaving = 0;
        m_bCreateDialog = 0;
        m_bPasswordDialog = 0;
        CloseDialogs();
        ClearInput();
        // Comes after both flags are cleared, since the buttons stay off for as long as
        // DialogOpen() holds.
        RoomButtonsBack();
        return;
    }
    if (kind != kUiEventClick || !TakesClick(id)) return;

    switch (id) {
    case kButtonLobby: {
        // Leaving for the lobby does not pass StartLeaving, so it works without a login answer and
        // during a room action. The mode is requested at once, while the shop waits for
        // OnShopAnswer.
        m_bLeaving = 1;
        app.m_pMessage->SetMessage(C_WAIT_LOBY);
        app.m_pMessage->SendMessage1(0, 0);
        DisableRoomButtons();
        app.RequestMode(kModeLobby);
        break;
    }
    case kButtonShop:
        if (StartLeaving()) {
            app.m_pMessage->SetMessage(C_WAIT_SHOP);
            app.m_pMessage->SendMessage1(0, 0);
            DisableRoomButtons();
        }
        break;
    case kButtonCreate:
        if (StartLeaving()) OpenCreateDialog();
        break;
    case kButtonPrevPage:
    case kButtonNextPage: {
        const int step = id == kButtonPrevPage ? -1 : 1;
        if (m_bLookWait) {
            // The whole list is already here in this view, so paging sends nothing. The page
            // number moves only if ShowRoomPage accepts the new page, which keeps it in range at
            // both ends.
            if (data.ShowRoomPage(m_iLookPage + step)) m_iLookPage += step;
            break;
        }
        const int page = data.m_wRoomPage + step;
        // The number travels as 16 bits. Going back from page 0 gives -1, which would be sent as
        // 65535.
        if (page < 0 || page > 0xFFFF) break;
        SendRoomList(page);
        // Remembered apart from m_wRoomPage, which OnRoomList changes just when the page could be
        // read. After an empty answer the shown page and its number still match.
        m_iRequestPage = page;
        m_bPagePending = 1;
        DisableRoomButtons();
        break;
    }
    case kButtonRoomList:
        if (!app.m_bGameLoginOk) {
            OpenPictureDialog(kDialogNoLogin, kDialogStays);
        } else if (m_bLookWait) {
            DebugPrint("LookWAIT!!\n");
            // Here the button leads back to the page view: it asks for the stored page, and
            // m_bLookWait goes off when the answer arrives.
            SendRoomList(data.m_wRoomPage);
        } else {
            DisableRoomButtons();
            app.m_pMessage->SetMessage(C_WAIT_LOOKWAIT);
            app.m_pMessage->SendMessage1(0, 1);
            // Set before the answer, since S_WAIT_LOOKWAIT opens the list on this page.
            m_iLookPage = 0;
        }
        break;
    case kButtonPrevUsers:
        if (m_iUserPage > 0) --m_iUserPage;
        break;
    case kButtonNextUsers:
        // Pages count from 0. With five names to a page and 12 users, 12 / 5 gives 2 as the last
        // page.
        if (m_iUserPage < data.m_iUserCount / kUsersPerPage) ++m_iUserPage;
        break;
    case kButtonLogUp: ScrollLog(-1); break;
    case kButtonLogDown: ScrollLog(1); break;
    case kButtonServer:
        if (m_bRoomActions) {
            DisableRoomButtons();
            app.RequestMode(kModeServer);
        }
        break;
    case kButtonLimit4:
    case kButtonLimit4 + 1:
    case kButtonLimit4 + 2:
        // The three buttons act as one choice: latching the clicked one sets the others back to
        // normal.
        for (int i = 0; i < 3; ++i)
            Buttons().SetState(kButtonLimit4 + i, kButtonLimit4 + i == id ? CPushButton::kLatched : CPushButton::kNormal);
        m_iRoomLimit = kRoomLimits[id - kButtonLimit4];
        break;
    case kButtonUserList:
        // One list request at a time: further clicks do nothing until S_WAIT_USERLIST clears the
        // flag.
        if (m_bUserListAsked) break;
        m_bUserListAsked = 1;
        data.ClearUserList();
        data.m_iUserCount = 0;
        SendUserList();
        break;
    case kButtonNextFilter:
    case kButtonFilter0:
    case kButtonFilter0 + 1:
    case kButtonFilter0 + 2: OnFilterButton(id); break;
    default: break;
    }
}

// ---- requests ----

void GWaitMode::SendRoomList(int page)
{
    // Just sends. Whether the buttons wait for the answer, and which page number it will be stored
    // under, is up to the caller.
    CMessage& message = *App().m_pMessage;
    message.SetMessage(C_WAIT_ROOMLIST);
    message.Body().PutU16(static_cast<std::uint16_t>(page));
    message.SendMessage1(0, 0);
}

void GWaitMode::SendUserList()
{
    App().m_pMessage->SetMessage(C_WAIT_USERLIST);
    App().m_pMessage->SendMessage1(0, 0);
}

// ---- update ----

void GWaitMode::Update()
{
    // Runs from 0 to 19 and starts over, a cycle of 20 ticks.
    m_iBlink = (m_iBlink + 1) % 20;
    if (m_iMacroCooldown > 0) --m_iMacroCooldown;
    // Runs before the pointer is looked at, so a detail that is due goes to the room found on the
    // tick before.
    UpdateDetail();

    CGameApp& app = App();
    if (RoomHoverAllowed())
        UpdateRoomHover();
    else if (!m_bPasswordDialog)
        m_iHoverRoom = -1;
    UpdateUserHover();
    if (!m_bCreateDialog && m_bPrefixArmed) CompleteTarget();

    // Held scroll buttons repeat.
    if (const CPushButton* held = Buttons().m_pPressed;
        held && (held->m_nSub == kButtonLogUp || held->m_nSub == kButtonLogDown) && Buttons().IsEnabled(held->m_nSub))
        app.m_pEvents->Post(kUiEventClick, held->m_nSub, 0);

    // Emptied after the step above, so the repeat of a held arrow scrolls on this same tick.
    CUiEventQueue& events = *app.m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        const int kind = event->m_nKind, id = event->m_nId;
        // Kind and id are copied out and the event is removed before it is handled, so nothing
        // reads it once it has left the queue and a handler may post new ones.
        events.Remove(event);
        OnUiEvent(kind, id);
    }
    AddNotices();
}

void GWaitMode::UpdateDetail()
{
    CGameApp& app = App();
    // The counter has three states: -1 is idle, a positive value counts down, and 0 means the
    // request is due on this tick. It goes back to idle first, so a rest on a room asks just once.
    if (m_iDetailTicks == 0) {
        m_iDetailTicks = -1;
        // The buttons wait for the detail's answer, so they go off only when the request goes out: the
        // pointer may have left the rooms on the very tick the rest ended, and then nothing is asked.
        if (m_iDetailRoom >= 0 && m_iDetailRoom < kPageRooms) {
            // Switching the buttons off also stops UpdateRoomHover, so m_iDetailRoom keeps naming
            // the room asked about while the answer is on its way.
            DisableRoomButtons();
            CMessage& message = *app.m_pMessage;
            message.SetMessage(C_WAIT_ROOMDETAIL);
            message.Body().PutU16(Data().m_awRoomNumber[m_iDetailRoom]);
            message.SendMessage1(0, 0);
        }
    }
    // Phase 2 is seen once and moved on to 3, so the server button is switched on a single time
    // here.
    if (app.m_iReloginPhase == 2) {
        app.m_iReloginPhase = 3;
        // Not under a dialog: its close brings the button back by its rule.
        if (!DialogOpen()) Buttons().Enable(kButtonServer, 1);
    }
    // The rest counts just while the create button is on, that is, with no request out. From 2 it
    // goes to 1, then 0, and the third call sends the request. An enlarged room closes while the
    // count runs.
    if (m_iDetailTicks > 0 && Buttons().IsEnabled(kButtonCreate) && m_iDetailRoom != -1) {
        m_iSelectedRoom = -1;
        --m_iDetailTicks;
    }
}

bool GWaitMode::RoomHoverAllowed() const
{
    // The lobby and shop buttons stand for the whole group that DisableRoomButtons switches off,
    // so rooms do not react while an answer is awaited.
    return !m_bCreateDialog && !App().m_pDialogs->IsOpen() && !m_bJoinPending && Buttons().IsEnabled(kButtonLobby) &&
           Buttons().IsEnabled(kButtonShop);
}

void GWaitMode::RoomsAt(int x, int y, int& joinable, int& detail) const
{
    const CServerData& data = Data();
    joinable = detail = -1;
    // An enlarged room covers the rows below it, so the pointer is tested against its tall box
    // alone. Any state except empty makes it joinable here, while the page view asks for state 0.
    if (m_iSelectedRoom >= 0 && m_iSelectedRoom < kPageRooms) {
        const int room = m_iSelectedRoom;
        if (InsideRoomBox(room, x, y, kDetailBoxBottom) && data.m_abyRoomState[room] != CServerData::kRoomStateEmpty)
            joinable = detail = room;
        return;
    }
    // The normal boxes leave gaps and do not overlap, x 12 to 255 beside 260 to 503, so at most
    // one room matches.
    for (int room = 0; room < kPageRooms; ++room) {
        if (!InsideRoomBox(room, x, y, kRoomBoxBottom)) continue;
        if (data.m_abyRoomState[room] == 0) joinable = room;
        if (data.m_abyRoomState[room] != CServerData::kRoomStateEmpty) detail = room;
    }
}

void GWaitMode::UpdateRoomHover()
{
    int hover = -1, candidate = -1;
    RoomsAt(App().m_pCursor->m_iX, App().m_pCursor->m_iY, hover, candidate);
    // Sounds on moving onto a room, not on each tick spent there or on leaving.
    if (hover != m_iHoverRoom && hover != -1) App().m_pSound->PlayEffect(kHoverSound, 0);
    m_iHoverRoom = hover;

    // A new room starts the rest from the beginning. Staying on the same one leaves the counter
    // alone, so after its request it remains at -1 and is not sent again.
    if ((candidate != -1 && candidate != m_iDetailRoom) || !Buttons().IsEnabled(kButtonCreate))
        m_iDetailTicks = kDetailDelayTicks;
    if (candidate == -1) m_iSelectedRoom = -1;
    // Stored last, because the test above compares the room under the pointer with the one from
    // the tick before.
    m_iDetailRoom = candidate;
}

void GWaitMode::UpdateUserHover()
{
    const int x = App().m_pCursor->m_iX, y = App().m_pCursor->m_iY;
    if (x <= kUserAreaLeft || x >= kUserAreaRight || y <= kUserAreaTop || y >= kUserAreaBottom) {
        std::memset(m_szHoverUser, 0, sizeof m_szHoverUser);
        return;
    }
    CUserNode user;
    // Row plus page offset gives the list index. At y 120 the row is (120 - 82) / 29 = 1; on page
    // 2, with five names to a page, that is user 11.
    Data().GetUser((y - kUserAreaTop) / kUserRowStep + kUsersPerPage * m_iUserPage, user);
    if (user.byFlag == kNoUser) {
        std::memset(m_szHoverUser, 0, sizeof m_szHoverUser);
        return;
    }
    // A row is 29 high and the name takes its first 15, counted from 79. At y 120, 41 % 29 = 12
    // hits the name; at y 130, 51 % 29 = 22 does not, and the name found earlier stays.
    if ((y - kUserNameTop) % kUserRowStep < kUserNameHeight && user.szName[0] != '\0')
        std::memcpy(m_szHoverUser, user.szName, sizeof m_szHoverUser);
}

void GWaitMode::CompleteTarget()
{
    // Disarmed once a prefix has been completed, so the check does not run on the same input on
    // each tick.
    if (CompleteChatPrefix(*App().m_pEdit, Data())) m_bPrefixArmed = 0;
}

void GWaitMode::AddNotices()
{
    int count = 0;
    const char* lines[CMiniNotice::kMaxLines] = {};
    std::uint16_t colours[CMiniNotice::kMaxLines] = {};
    if (!g_MiniNotice.NextWaitNotice(count, lines, colours)) return;
    // The count is held to the size of the arrays, and an entry without text is skipped.
    for (int i = 0; i < count && i < CMiniNotice::kMaxLines; ++i)
        if (lines[i]) AddChatLine(lines[i], colours[i], static_cast<int>(std::strlen(lines[i])));
}
