// What the game server tells the waiting room: chat, whispers, guild lines and command replies for the
// log; room and user lists; and the answers to its create, join, shop and lobby requests.
#include <algorithm>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/net/body_reader.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/screens/server_name.h"
#include "client/screens/wait_mode.h"
#include "client/screens/chat_kick.h"
#include "client/screens/ime_window.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/wait_login.h"
#include "client/screens/wait_texts.h"

namespace {

constexpr int kDialogRefused = 360;
constexpr int kDialogCreateRefused = 361;
constexpr int kDialogRoomFull = 362;
// The join answer is one signed byte shared by slots and refusals: zero and up is a slot number,
// so the refusal codes have to be negative. OnJoinRoom tells them apart by range and by these
// values.
constexpr std::int8_t kJoinRefused = -1;
constexpr std::int8_t kJoinRoomFull = -2;
constexpr std::int8_t kJoinClosed = -100;
constexpr std::uint8_t kCommandError = 'E';
constexpr std::uint8_t kEnterRefused = 1;
constexpr std::uint16_t kNotFound = 0xFFFF;
constexpr std::int32_t kShopRefused = -1;
// A guild record is a fixed-width name followed by a 16-bit room number, the two fields
// OnFindGuild reads in its loop.
constexpr std::size_t kGuildRecordSize = kWireNameSize + 2;

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }
CPushButtonList& Buttons() { return *g_pApp->m_pButtons; }


}  // namespace

// A case that breaks has been handled and goes on to LogButtonsTail; a case that returns skips it,
// which covers dropped messages, unknown ids and a refused join that still waits for a new page.
void GWaitMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    // From here on a positive size means a readable body. A size of zero may come with a null
    // pointer, so a case that looks at the bytes directly checks the size first.
    if (size < 0 || (size > 0 && !body)) return;
    CGameApp& app = App();
    CServerData& data = Data();
    const int language = app.m_pGameData->m_iLanguage;
    // Every message announcing a single byte is dropped without it.
    const bool hasByte = size >= 1;

    switch (id) {
    case S_LGIN_SYSTEXT:
        if (!hasByte) return;
        AddChatLine(body[0] == 0 ? std::string_view(WaitReportAcceptedText(language))
                                 : std::string_view(WaitString(language, kWaitTextRequestFailed)),
                    kStatusColour);
        break;
    case S_WAIT_LOBY:
        if (!hasByte) return;
        // A zero answer needs no action: both senders of C_WAIT_LOBY, the lobby button and
        // EnterJoinedRoom, request their mode change without waiting for it.
        if (body[0] != 0) {
            OpenPictureDialog(kDialogRefused);
            RoomButtonsBack();
        }
        break;
    case S_WAIT_CHAT:
        if (!OnWaitChat(size, body)) return;
        break;
    case S_WAIT_COMMAND:
    case S_PLAY_COMMAND:
        if (!hasByte) return;
        // The first byte decides. An 'E' shows the fixed error text; with any other value the
        // whole body, that byte included, is the line to show.
        if (body[0] == kCommandError)
            AddStatus(kWaitTextBadCommand);
        else
            AddChatLine(reinterpret_cast<const char*>(body), kReplyColour, size);
        break;
    case S_WAIT_SCHAT: OnWhisper(size, body); break;
    case S_WAIT_GUILDCHAT:
        if (size == 0 || size > kMaxReceivedLine) return;
        AddChatLine(reinterpret_cast<const char*>(body), kGuildColour, size);
        DebugPrint("S_WAIT_GUILDCHAT : size : %d \n", size);
        break;
    case S_WAIT_USERLIST:
        // Arms the user list button again, whose click is ignored while a list is still being
        // waited for.
        m_bUserListAsked = 0;
        data.ParseUserList(body, static_cast<std::size_t>(size));
        break;
    case S_WAIT_LOGIN:
        if (OnWaitLogin(app, body, size) < 0) return;
        break;
    case S_WAIT_FINDUSER: {
        CBodyReader reader(body, static_cast<std::size_t>(size));
        // An empty body is an answer in its own right, meaning the user was not found, so it is
        // sorted out before the read that would count it as a failure. A body of one byte is too
        // short for a room number and is dropped.
        if (size == 0) {
            AddFormatted(kStatusColour, WaitString(language, kWaitTextNotOnServer),
                         JoinedServerName(data).c_str());
            break;
        }
        const std::uint16_t room = reader.ReadU16();
        if (reader.Failed()) return;
        // Room numbers count from 0 on the wire and from 1 on the screen, so 0 is shown as room 1.
        AddFormatted(kStatusColour, WaitString(language, kWaitTextInRoom), room + 1);
        break;
    }
    case S_WAIT_FINDBUDDY: OnFindBuddy(size, body); break;
    case S_WAIT_FINDGUILD:
    case S_WAIT_FINDGUILDNAME: OnFindGuild(size, body); break;
    case S_WAIT_MAKEROOM:
        if (!OnMakeRoom(size, body)) return;
        break;
    case S_WAIT_JOINROOM:
        if (!OnJoinRoom(size, body)) return;
        break;
    case S_WAIT_ROOMLIST: OnRoomList(size, body); break;
    case S_WAIT_ROOMUPDATE: data.ParseRoomUpdate(body, static_cast<std::size_t>(size)); break;
    case S_WAIT_ROOMSTATE: {
        CBodyReader reader(body, static_cast<std::size_t>(size));
        const std::uint16_t number = reader.ReadU16();
        const std::uint8_t state = reader.ReadU8();
        if (reader.Failed()) return;
        // The page holds just some of the server's rooms. A negative index means the room is not
        // on it, and the new state is dropped.
        if (const int room = data.FindPageRoom(number); room >= 0) data.m_abyRoomState[room] = state;
        break;
    }
    case S_WAIT_ROOMMEMBER: data.ParseRoomMember(body, static_cast<std::size_t>(size)); break;
    case S_WAIT_ROOMCOUNT: {
        CBodyReader reader(body, static_cast<std::size_t>(size));
        const std::uint16_t number = reader.ReadU16();
        const std::uint8_t flags = reader.ReadU8();
        const std::uint8_t players = reader.ReadU8();
        if (reader.Failed()) return;
        if (const int room = data.FindPageRoom(number); room >= 0) {
            data.m_abyRoomFlags[room] = flags;
            // Caps the count at kRoomMembers, so a larger number on the wire never reaches the
            // page data.
            data.m_abyRoomPlayers[room] = std::min<std::uint8_t>(players, CServerData::kRoomMembers);
        }
        break;
    }
    case S_WAIT_ROOMDETAIL:
        // SendJoin and OnCreateDialogDone clear m_bRoomActions, so a detail that arrives after a
        // join or create request is ignored and cannot switch the buttons on again. Otherwise the
        // answer enlarges the room the pointer rested on.
        if (m_bRoomActions) {
            RoomButtonsBack();
            data.ParseRoomDetail(body, static_cast<std::size_t>(size));
            m_iSelectedRoom = m_iDetailRoom;
        }
        break;
    case S_WAIT_LOOKWAIT:
        // The click that asked for this list has already set m_iLookPage to 0, so the view opens
        // on its first page. With no rooms the page view stays, and in both cases the buttons
        // return because the click switched them off.
        if (data.ParseAllRooms(body, static_cast<std::size_t>(size)) > 0) {
            m_bLookWait = 1;
            data.ShowRoomPage(m_iLookPage);
        } else {
            m_bLookWait = 0;
        }
        RoomButtonsBack();
        break;
    case S_CHAT_ENTER: {
        if (!hasByte) return;
        if (body[0] == kEnterRefused) {
            app.FailToErrorScreen(kErrorEntryRefused);
            break;
        }
        // The server lost the request: it goes out again with its first field alone.
        CMessage& message = *app.m_pMessage;
        // Tells which request is being repeated: OnCreateDialogDone sets the flag and SendJoin
        // clears it. The field is taken from CServerData, where both methods stored it before
        // sending.
        if (app.m_bRoomCreatePending) {
            message.SetMessage(C_WAIT_MAKEROOM);
            message.Body().PutText(data.m_szRoomTitleIn, kRoomTitleBytes);
        } else {
            message.SetMessage(C_WAIT_JOINROOM);
            message.Body().PutU16(data.m_wRoomNumber);
        }
        message.SendMessage1(0, 1);
        break;
    }
    case S_WAIT_SHOP:
        if (!OnShopAnswer(size, body)) return;
        break;
    default: return;
    }
    // DisableRoomButtons also switches the log arrows off, so a message handled while a request is
    // still out gives scrolling back at this point.
    LogButtonsTail();
}

// Returns false just for a frame that ReadWaitChat ignores. A closing line or another frame
// without text to show counts as handled, so ProcessMessage still goes on to the log buttons.
bool GWaitMode::OnWaitChat(int size, const std::uint8_t* body)
{
    DebugPrint("S_WAIT_CHAT \n");
    const ChatFrame frame = ReadWaitChat(body, static_cast<std::size_t>(size), Data().m_szMyName);
    if (frame == ChatFrame::Ignored) return false;
    DebugPrint("data:%d \n", size);
    DebugPrint("data+1:%.*s \n", size - 1, reinterpret_cast<const char*>(body) + 1);
    // The server closes a client by sending it a line that names it; nothing is shown.
    if (frame == ChatFrame::KickSelf) App().m_bClosing = 1;
    if (frame != ChatFrame::Line) return true;
    const char* text = reinterpret_cast<const char*>(body);
    Data().AddChatHistory(text, size);
    if (AddChatLine(text, kWhite, size) && m_iChatScroll < kNewestScroll) {
        // Scrolled up: the view follows its lines as the log moves up under it.
        m_iChatScroll = std::max(m_iChatScroll - 1, 0);
        // At 0 there is nothing further up, so the up arrow goes off. The down arrow goes on
        // because the view is now above the newest line.
        Buttons().Enable(kButtonLogUp, m_iChatScroll > 0 ? 1 : 0);
        Buttons().Enable(kButtonLogDown, 1);
    }
    return true;
}

void GWaitMode::OnWhisper(int size, const std::uint8_t* body)
{
    // A whisper brings the log back to its newest line, while ordinary chat leaves a scrolled view
    // where it is.
    m_iChatScroll = kNewestScroll;
    const char* text = reinterpret_cast<const char*>(body);
    // Bytes 1-12 name the sender ("[%-12s] %s"); a line too short to hold them names nobody.
    if (size >= 1 + static_cast<int>(kWireNameSize)) {
        char sender[kNameBufferSize] = {};
        std::memcpy(sender, text + 1, kWireNameSize);
        // The name is padded with spaces to its fixed width, and turning them into terminators
        // cuts it at the first one: "Bob" followed by nine spaces is stored as "Bob".
        for (char& c : sender)
            if (c == ' ') c = '\0';
        Data().PushWhisperSender(sender);
    }
    AddChatLine(text, kWhisperColour, size);
    Data().AddChatHistory(text, size);
}

void GWaitMode::OnFindBuddy(int size, const std::uint8_t* body)
{
    const int language = App().m_pGameData->m_iLanguage;
    CBodyReader reader(body, static_cast<std::size_t>(size));
    // The answer carries no names, just one room number for each buddy in the order of
    // m_aszBuddies. That list must therefore be unchanged since the request. A short body ends the
    // loop early, and the closing line is shown all the same.
    for (int i = 0; i < m_iBuddyCount && i < kBuddies; ++i) {
        const std::uint16_t room = reader.ReadU16();
        if (reader.Failed()) break;
        // Tested before the number is raised for display, or a buddy who was not found would be
        // shown in room 65536.
        if (room == kNotFound) continue;
        AddFormatted(kStatusColour, WaitString(language, kWaitTextUserInRoom), m_aszBuddies[i], room + 1);
    }
    AddStatus(kWaitTextBuddySearchDone);
}

void GWaitMode::OnFindGuild(int size, const std::uint8_t* body)
{
    const int language = App().m_pGameData->m_iLanguage;
    CBodyReader reader(body, static_cast<std::size_t>(size));
    const int count = reader.ReadU8();
    // The records the body holds, however many the count announces.
    const int held = static_cast<int>(std::min<std::size_t>(count, reader.Remaining() / kGuildRecordSize));
    // With 12-byte names a record takes 14 bytes, so a count of 5 with 30 bytes left gives 2
    // lines, and the last 2 bytes are not read.
    for (int i = 0; i < held; ++i) {
        char name[kNameBufferSize];
        reader.ReadText(name);
        const std::uint16_t room = reader.ReadU16();
        AddFormatted(kReplyColour, WaitString(language, kWaitTextUserInRoom), name, room + 1);
    }
    AddStatus(kWaitTextGuildSearchDone);
}

bool GWaitMode::OnMakeRoom(int size, const std::uint8_t* body)
{
    CBodyReader reader(body, static_cast<std::size_t>(size));
    // Read as signed, because a negative number is the refusal; a granted room lies between 0 and
    // 32767.
    const std::int16_t number = reader.ReadI16();
    if (reader.Failed()) return false;
    CServerData& data = Data();
    data.m_wRoomNumber = static_cast<std::uint16_t>(number);
    if (number >= 0) {
        EnterJoinedRoom();
        data.m_bTitleEdit = 0;
        return true;
    }
    // A refusal undoes what OnCreateDialogDone left behind: actions are allowed again, and
    // m_bCreateDialog, which stayed set while the request was out, is cleared before
    // RoomButtonsBack, since that does nothing while a dialog counts as open.
    m_bRoomActions = 1;
    if (data.m_szRoomPassword[0] != '\0') OpenPictureDialog(kDialogCreateRefused);
    m_bCreateDialog = 0;
    RestoreFilterButtons();
    RoomButtonsBack();
    App().m_pEdit->SetLimit(kInputLimit);
    return true;
}

bool GWaitMode::OnJoinRoom(int size, const std::uint8_t* body)
{
    CBodyReader reader(body, static_cast<std::size_t>(size));
    const std::int8_t slot = reader.ReadI8();
    if (reader.Failed()) return false;
    CServerData& data = Data();
    data.m_bMyReady = 0;
    // A slot the room cannot hold is a refusal like the server's own codes.
    const bool joined = slot >= 0 && slot < CServerData::kSlots;
    // Leaves m_iMySlot with a usable slot or one of the three known refusal codes. An answer such
    // as 120 or -7 becomes kJoinRefused.
    data.m_iMySlot = joined || slot == kJoinRefused || slot == kJoinRoomFull || slot == kJoinClosed ? slot : kJoinRefused;
    if (joined) {
        EnterJoinedRoom();
        data.ComputeTeamPrizes();
        // EnterJoinedRoom has just sent C_WAIT_LOBY through the same message object, so the status
        // request goes out second.
        App().m_pMessage->SetMessage(C_CHAT_STATUS);
        App().m_pMessage->SendMessage1(0, 0);
        data.m_bTitleEdit = 1;
        return true;
    }

    // Lets the pointer pick rooms again, which RoomHoverAllowed forbids while a join is pending.
    m_bJoinPending = 0;
    m_bRoomActions = 1;
    if (slot == kJoinRoomFull) OpenPictureDialog(kDialogRoomFull);
    // The join is over, so the password dialog it came from closes, even while the buttons wait for a page.
    m_bPasswordDialog = 0;
    RestoreFilterButtons();
    App().m_pEdit->SetLimit(kInputLimit);
    // In the view of all rooms the refused room is taken off the list and the page is drawn again.
    // A page whose first box is empty counts as emptied.
    if (m_bLookWait) {
        data.RemoveRoom(data.m_wRoomNumber);
        const bool shown = data.ShowRoomPage(m_iLookPage) && data.m_abyRoomState[0] != CServerData::kRoomStateEmpty;
        // An emptied page goes back to the page view, unless there is no page before the stored one.
        if (!shown && data.m_wRoomPage > 0) {
            SendRoomList(data.m_wRoomPage - 1);
            // OnRoomList brings the buttons back when it finds this flag. Returning false keeps
            // ProcessMessage from switching the log arrows on before that page arrives.
            m_bPagePending = 1;
            DisableRoomButtons();
            return false;
        }
    }
    RoomButtonsBack();
    return true;
}

// Common end of a granted create and a granted join. The room number or slot is stored by the
// caller before this asks for the room screen.
void GWaitMode::EnterJoinedRoom()
{
    CGameApp& app = App();
    app.m_iReadyReminder = kReadyReminderTicks;
    app.m_pMessage->SetMessage(C_WAIT_LOBY);
    app.m_pMessage->SendMessage1(0, 0);
    app.RequestMode(kModeRoom);
}

void GWaitMode::OnRoomList(int size, const std::uint8_t* body)
{
    CServerData& data = Data();
    // An empty or unreadable page keeps the shown page and its number.
    if (size > 0 && data.ParseRoomPage(body, static_cast<std::size_t>(size)))
        data.m_wRoomPage = static_cast<std::uint16_t>(m_iRequestPage);
    // Any room list answer ends the view of all rooms, which is how the room list button leads
    // back from it.
    m_bLookWait = 0;
    // The buttons return just for a request that switched them off. The list asked for on entry
    // sets no flag, so its answer leaves them alone.
    if (m_bPagePending) {
        m_bPagePending = 0;
        RoomButtonsBack();
    }
}

bool GWaitMode::OnShopAnswer(int size, const std::uint8_t* body)
{
    CBodyReader reader(body, static_cast<std::size_t>(size));
    const std::int32_t money = reader.ReadI32();
    if (reader.Failed()) return false;
    // One signed number carries both answers: -1 refuses, anything else is the money to enter the
    // shop with.
    if (money == kShopRefused) {
        // StartLeaving set this flag when the shop was asked for. If it stayed set after a
        // refusal, the shop and create buttons would do nothing.
        m_bLeaving = 0;
        OpenPictureDialog(kDialogRefused);
        RoomButtonsBack();
        return true;
    }
    ParkImeWindow(App(), kImeParkRoom);
    Data().SetMoney(money);
    App().m_bShopFromRoom = 0;
    App().RequestMode(kModeShop);
    return true;
}
