/*
 * Runs the login screen from three inputs: server messages through ProcessMessage, clicks and
 * field events through RunEvents, and key releases through OnWindowMessage. SetGameMode sends the
 * version check and leaves the entry buttons off until OnLoginApproval turns them on. A panel then
 * collects the account, and SendLogin puts it on the wire. An accepted reply is answered with a
 * second login request, C_WAIT_LOGIN, and GoToLobby runs once the lobby countdown has ended and
 * the notice has arrived, in either order. m_iPanel, the two countdowns and the id and password in
 * the server data carry the state between these steps.
 */
#include "client/screens/login_mode.h"

#include <cstdio>
#include <cstring>

#include "client/app/game_app.h"
#include "client/base/debug_print.h"
#include "client/base/make_color.h"
#include "client/data/word_filter.h"
#include "client/net/broker_address.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/net/recv_thread.h"
#include "client/screens/button_table.h"
#include "client/screens/client_version.h"
#include "client/screens/login_reply.h"
#include "client/screens/login_texts.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/server_name.h"
#include "client/screens/wait_login.h"
#include "client/variant/build_profile.h"
#include "platform/process.h"
#include "platform/random.h"
#include "client/base/game_settings.h"
#include "platform/window.h"

namespace {

// Base numbers of the picture files loaded in SetGameMode. The picture numbers further down count
// from them: 1005 lies in the 1000 bank, 2001 in the 2000 bank and 3007 in the 3000 bank.
constexpr int kInfoPictures = 900;
constexpr int kScreenPictures = 1000;
constexpr int kRetryPictures = 2000;
constexpr int kCodePictures = 3000;
constexpr int kTankPictureBase = 450;
constexpr int kAnimationPicture = 1021;
constexpr int kAnimationFrames = 8;
constexpr std::uint16_t kContentDepth = 10000;
// SetGameMode lowers the shared edit line's limit to 12, and EndGameMode puts this one back for
// the screens that follow.
constexpr int kDefaultEditLimit = 80;
// Row n of the log is drawn at y 154 + 12 * n, so the last of the 15 rows sits at 322.
constexpr int kLogX = 162, kLogY = 154, kLogLineHeight = 12;
constexpr std::size_t kMinNewIdLength = 4;   // a new id must be longer than 3 bytes

// Approval codes.
constexpr std::uint8_t kApproved = 0;
// 250 and 253 show a dialog and leave the entry buttons as they were; 254, a 255 that stays a
// refusal, and unlisted codes share the default branch, which sets the buttons.
constexpr std::uint8_t kApprovalRefusedA = 250;
constexpr std::uint8_t kApprovalRefusedB = 253;
constexpr std::uint8_t kApprovalWait = 254;
constexpr std::uint8_t kApprovalStrict = 255;
// An approval with this login code keeps the entry buttons off until the notice is confirmed.
constexpr std::uint16_t kCodeNoticeLoginCode = 2;

// Login reply codes of this screen.
constexpr std::uint8_t kReplyBusy = 255;
constexpr std::uint8_t kReplyInUse = 1;
constexpr std::uint8_t kReplyNeedsNickname = 2;
constexpr std::uint8_t kReplyRefused = 3;
constexpr std::uint8_t kReplyRefusedOther = 4;
constexpr std::uint8_t kReplyServerBusy = 156;
constexpr std::uint8_t kReplyButtons = 235;

// Dialogs: picture, seconds. The login message sheet (320-333) and this screen's own bank (3000).
constexpr int kLongDialogSeconds = 10;

// "ID 变更" (change id), "登录" (log in), "退出" (exit), "开启新帐号" (open a new account).
constexpr ButtonSpec kExitButtonSpec = {GLoginMode::kExitButton, 572, 452, 1001, 4, 5, "\xcd\xcb\xb3\xf6"};
constexpr ButtonSpec kLoginButtonSpec = {GLoginMode::kLoginButton, 0, 452, 1005, 0, 1, "\xb5\xc7\xc2\xbc"};
constexpr ButtonSpec kIdChangeButtonSpec = {GLoginMode::kIdChangeButton, 92, 452, 1009, 0, 1,
                                            "ID \xb1\xe4\xb8\xfc"};
constexpr ButtonSpec kSignupButtonSpec = {GLoginMode::kSignupButton, 480, 452, 1017, 4, 5,
                                          "\xbf\xaa\xc6\xf4\xd0\xc2\xd5\xca\xba\xc5"};
constexpr ButtonSpec kRetryButtonSpec = {GLoginMode::kRetryButton, 236, 277, 2001, 0, 1, nullptr};
constexpr ButtonSpec kCancelRetryButtonSpec = {GLoginMode::kCancelRetryButton, 343, 277, 2005, 0, 1, nullptr};
constexpr ButtonSpec kNoticeOkButtonSpec = {GLoginMode::kNoticeOkButton, 274, 357, 3007, 4, 5, nullptr};
constexpr ButtonSpec kCodeButtonASpec = {GLoginMode::kCodeButtonA, 207, 298, 3007, 4, 5, nullptr};
constexpr ButtonSpec kCodeButtonBSpec = {GLoginMode::kCodeButtonB, 340, 298, 3011, 4, 5, nullptr};

// `id` is the number by which GetText, Focus and RemoveField find the field again: 0 is the id, 1
// the password, 2 the new id. The panel code uses these numbers directly, so a change here must be
// made there too.
struct FieldSpec {
    int id, x, y, picture, password;
};
constexpr int kCaretPicture = 1016;
constexpr FieldSpec kLoginFields[] = {{0, 270, 170, 1029, 0}, {1, 270, 221, 1030, 1}};
// Created in this order: id, new id, password.
constexpr FieldSpec kIdChangeFields[] = {{0, 255, 170, 1013, 0}, {2, 255, 232, 1015, 0}, {1, 255, 201, 1014, 1}};

// These three follow g_pApp afresh on each call and do not test it, so this screen's code may run
// only while the app object and the data behind it exist.
CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }
int Language() { return g_pApp->m_pGameData->m_iLanguage; }


void AddField(const FieldSpec& f)
{
    App().m_pTextFields->AddField(f.id, f.x, f.y, f.picture, kCaretPicture, GLoginMode::kFieldLimit, f.password);
}

// The dialog a refused login reply shows (0: the reply is not a plain refusal).
int RefusalDialog(std::uint8_t code)
{
    // The result 0 also covers codes that are not listed, not just the accepted one;
    // OnGetLginLoginMsg goes on to its id test for them.
    switch (code) {
    case kReplyRefused: return 310;
    case kReplyRefusedOther: return 331;
    case kReplyServerBusy: return 322;
    case 236: return 3000;
    case 234: return 3001;
    case 233: return 3002;
    case 232: return 3003;
    case 231: return 3004;
    default: return 0;
    }
}

// The nickname answer's dialog (0: accepted).
int NicknameDialog(std::uint8_t code)
{
    // Unlisted codes count as accepted, not only 0. The numbers are separate from the login
    // reply's: 156 gives dialog 320 here but 322 there.
    switch (code) {
    case 253: return 328;
    case 254: return 323;
    case 255: return 327;
    case 156: return 320;
    default: return 0;
    }
}

}  // namespace

void GLoginMode::SetGameMode()
{
    CGameApp& app = App();
    app.m_iInfoFrames = 4 * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Login!.i16");
    // The retry buttons' and the login-code pictures are this client's own files.
    app.m_pGraphics->LoadPictureFile(kRetryPictures, "LoginRetry!.i16");
    app.m_pGraphics->LoadPictureFile(kCodePictures, "LoginCode!.i16");

    for (const ButtonSpec& b : {kExitButtonSpec, kLoginButtonSpec, kIdChangeButtonSpec, kSignupButtonSpec}) AddButton(b);
    EnableEntryButtons(0);

    // The log must be empty before the first AddLogLine below, because a second visit to the
    // screen would otherwise go on under the old lines.
    std::memset(m_aszLog, 0, sizeof m_aszLog);
    m_iLogCount = 0;
    m_iPanel = kNoPanel;
    app.m_pEdit->SetLimit(kFieldLimit);

    // Twice the log width, so that a cut made by snprintf at 119 bytes falls beyond the 59 that
    // AddLogLine keeps, and the visible cut is the one that respects characters.
    char line[kLogWidth * 2];
    std::snprintf(line, sizeof line, LoginText(Language(), kLoginTextVersion), static_cast<int>(ClientVersionWord()));
    AddLogLine(line);
    AddLogLine(LoginText(Language(), kLoginTextChecking));
    AddLogLine("");

    const std::string server = JoinedServerName(Data());
    // The server's name is only ever an argument of the format; a long line is cut by AddLogLine.
    char serverLine[kLogWidth + CServerRow::kNameSize + 64];
    std::snprintf(serverLine, sizeof serverLine, LoginText(Language(), kLoginTextServer), server.c_str());
    AddLogLine(serverLine);
    AddLogLine(LoginText(Language(), kLoginTextConnecting));

    // The message object is shared, so the order matters: choose the id, fill the body, send.
    // SendLogin keeps the same order.
    app.m_pMessage->SetMessage(C_LGIN_CHECK);
    app.m_pMessage->Body().PutU16(ClientVersionWord());
    app.m_pMessage->SendMessage1(0, 0);

    // -1 means a countdown is not running; Update tests for it before counting down.
    m_iRetryCountdown = -1;
    m_iLobbyCountdown = -1;
    m_bRetryPanel = 0;
    m_bNoticeReceived = 0;
    m_bCodeNotice = 0;
    m_iBusyRefusals = 0;
    m_bLoggedIn = 0;
    m_iAnimFrame = 0;
    // Gives 0 to 12, so Draw picks one of the pictures 450 to 462 and keeps it for the whole
    // visit.
    m_iTankPicture = platform::Random() % kTankPictures;
}

// Hands the shared edit line back empty and with its usual limit. Only this screen's own copies of
// the typed texts are wiped; the id and password in the server data stay for later logins.
void GLoginMode::EndGameMode()
{
    CGameApp& app = App();
    app.m_pEdit->SetLimit(kDefaultEditLimit);
    app.m_pEdit->ClearText();
    LeaveScreenWidgets({kInfoPictures, kScreenPictures, kRetryPictures, kCodePictures});
    WipePanelTexts();
}

void GLoginMode::WipePanelTexts()
{
    std::memset(m_szPanelId, 0, sizeof m_szPanelId);
    std::memset(m_szPanelPassword, 0, sizeof m_szPanelPassword);
    std::memset(m_szPanelNewId, 0, sizeof m_szPanelNewId);
}

void GLoginMode::AddLogLine(const char* text)
{
    if (m_iLogCount >= kLogLines) {
        // Moves rows 1 to 14 up by one, 14 * 60 = 840 bytes, and the new text then goes into row
        // 14. The areas overlap, which is why this is memmove and not memcpy.
        std::memmove(m_aszLog[0], m_aszLog[1], sizeof m_aszLog - sizeof m_aszLog[0]);
        m_iLogCount = kLogLines - 1;
    }
    // A null text is logged as an empty line, so the count still goes up by one.
    CopyTextCut(m_aszLog[m_iLogCount], kLogWidth, text ? text : "", text ? std::strlen(text) : 0);
    ++m_iLogCount;
}

void GLoginMode::LogWelcome()
{
    AddLogLine(LoginText(Language(), kLoginTextWelcome1));
    AddLogLine("");
    AddLogLine(LoginText(Language(), kLoginTextWelcome2));
    AddLogLine(LoginText(Language(), kLoginTextWelcome3));
    AddLogLine("");
}

// Exit and sign-up are not touched here, so the player can still leave while the entry buttons are
// off.
void GLoginMode::EnableEntryButtons(int on)
{
    App().m_pButtons->Enable(kIdChangeButton, on);
    App().m_pButtons->Enable(kLoginButton, on);
}

// Sends a login body under any of four ids: login, kill, nickname or C_WAIT_LOGIN. A non-null
// newName adds the new name to the body.
void GLoginMode::SendLogin(std::uint16_t id, const char* loginId, const char* password, const char* newName)
{
    CMessage& message = *App().m_pMessage;
    message.SetMessage(id);
    // The kind follows from the message id alone, so the kill and nickname requests are built as
    // LoginKind::Login.
    const LoginKind kind = id == C_WAIT_LOGIN ? LoginKind::GameLogin : LoginKind::Login;
    if (newName) {
        const std::string_view name(newName);
        AppendLoginBody(g_PacketCipher, message.Body(), kind, loginId, password, &name);
    } else {
        AppendLoginBody(g_PacketCipher, message.Body(), kind, loginId, password);
    }
    // This screen's login request ends in one more byte.
    if (id == C_LGIN_LOGIN2) message.Body().PutU8(0);
    message.SendMessage1(0, 0);
}

// Clears m_bNeedLogin, the flag OnExitButton reads to choose between closing the game and going
// back to the server list.
void GLoginMode::GoToLobby()
{
    App().RequestMode(kModeLobby);
    App().m_bNeedLogin = 0;
}

void GLoginMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    // Both approval messages have one layout and one handler. The size is passed on unchecked, so
    // the handlers here that index the body must test it first.
    switch (id) {
    case S_LGIN_APPROVE:
    case S_LGIN_CHECK: OnLoginApproval(body, size); break;
    case S_LGIN_LOGIN2: OnGetLginLoginMsg(body, size); break;
    case S_LGIN_NOTICE: OnLoginNotice(body, size); break;
    case S_LGIN_NICKNAME: OnNicknameResult(body, size); break;
    case S_LOBY_CONFIRM: OnLobyConfirm(body, size); break;
    case S_WAIT_LOGIN: OnWaitLogin(App(), body, size); break;
    default: break;
    }
}

void GLoginMode::OnLoginApproval(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    std::uint8_t code = body[0];
    // Without the strict checks a 255 is an approval.
    if (code == kApprovalStrict && !g_bEnforceChecks) code = kApproved;
    // A 255 rewritten above takes the kApproved branch like a real 0 and so needs its login code
    // as well; one left as 255 goes to the default branch and shows dialog 321.
    switch (code) {
    case kApprovalRefusedA: OpenPictureDialog(333); return;
    case kApprovalRefusedB: OpenPictureDialog(329); return;
    case kApproved: {
        // An approval carries its login code; one without it is dropped.
        if (size < 3) return;
        // High byte first: the body bytes 0, 1, 44 are an approval with login code 1 * 256 + 44 =
        // 300.
        const std::uint16_t loginCode = static_cast<std::uint16_t>(body[1] << 8 | body[2]);
        Data().m_wLoginCode = loginCode;
        // Here the approval is only half done: OnNoticeOk later turns the entry buttons on and
        // logs the welcome, just as the other branch does at once.
        if (loginCode == kCodeNoticeLoginCode) {
            m_bCodeNotice = 1;
            AddButton(kNoticeOkButtonSpec);
        } else {
            EnableEntryButtons(1);
            LogWelcome();
        }
        return;
    }
    default:
        // 254 shares dialog 329 with code 253 but keeps it up for ten seconds. A code that is
        // neither 254 nor 255 opens no dialog and only sets the buttons.
        if (code == kApprovalWait) OpenPictureDialog(329, kLongDialogSeconds);
        if (code == kApprovalStrict) OpenPictureDialog(321);
        EnableEntryButtons(g_bLockAfterRefusal ? 0 : 1);
        return;
    }
}

void GLoginMode::OnGetLginLoginMsg(const std::uint8_t* body, int size)
{
    CServerData& data = Data();
    CLoginReply reply;
    // A negative size becomes 0 and fails in the parser; cast directly it would turn into a huge
    // length.
    if (!ParseLoginReply(body, size > 0 ? static_cast<std::size_t>(size) : 0, LoginReplyForm::Full, reply)) return;
    const std::uint8_t code = reply.byResult;
    switch (code) {
    case kReplyBusy:
        // The count is reset only in SetGameMode, so it covers the whole visit: the third busy
        // reply fails to the error screen even if other replies came in between.
        if (++m_iBusyRefusals >= kBusyRefusalsToFail) App().FailToErrorScreen(kErrorLoginFailed);
        OpenPictureDialog(323);
        EnableEntryButtons(1);
        return;
    case kReplyInUse:
        OpenPictureDialog(324);
        // The panel's fields are gone by now, but its buffers still hold the typed account, since
        // they are wiped only in EndGameMode. No login follows by itself; the player has to log in
        // again.
        SendLogin(C_LGIN_KILL, m_szPanelId, m_szPanelPassword);
        EnableEntryButtons(1);
        return;
    case kReplyNeedsNickname:
        // The account's own id is offered as the new name. If it is accepted, OnNicknameResult
        // sends the login again.
        SendLogin(C_LGIN_NICKNAME, data.m_szMyId, data.m_szMyPassword, data.m_szMyId);
        return;
    case kReplyButtons:
        AddButton(kCodeButtonASpec);
        AddButton(kCodeButtonBSpec);
        return;
    default: break;
    }
    // An unlisted code, say 77, gets past this test like 0 does. The parser leaves the id empty
    // for it, so the echo test below drops it whenever the own id is not empty.
    if (const int dialog = RefusalDialog(code)) {
        OpenPictureDialog(dialog);
        // Only this refusal offers a retry: after 100 updates the two retry buttons appear.
        if (code == kReplyServerBusy) m_iRetryCountdown = kRetryTicks;
        EnableEntryButtons(1);
        return;
    }

    // Accepted. A reply for another account is not ours: nothing of it is kept and the screen waits on.
    if (!LoginReplyEchoesId(reply, data.m_szMyId)) return;
    // Must be set before a notice is handled, because OnLoginNotice drops what comes while it is
    // 0.
    m_bLoggedIn = 1;
    StoreLoginReply(reply, LoginReplyForm::Full, data);
    AddLogLine(LoginText(Language(), kLoginTextInitialising));
    // With 1 the countdown ends in the next Update. It must not start at 0: Update counts down
    // before it compares, so 0 would become -1 and pass for stopped without the end step having
    // run.
    m_iLobbyCountdown = App().CheckServerChanged() ? 60 : 1;
    m_iPanel = kNoPanel;
    // Same account as the first login, this time as LoginKind::GameLogin.
    SendLogin(C_WAIT_LOGIN, data.m_szMyId, data.m_szMyPassword);
}

void GLoginMode::OnLoginNotice(const std::uint8_t* body, int size)
{
    if (!m_bLoggedIn) return;
    Data().LoadNoticeBoard(reinterpret_cast<const char*>(body), size);
    m_bNoticeReceived = 1;
    // -1 here means the countdown ended before the notice came, so nothing else would start the
    // move to the lobby. While it still runs, Update makes the move.
    if (m_iLobbyCountdown == -1) GoToLobby();
}

void GLoginMode::OnNicknameResult(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    if (const int dialog = NicknameDialog(body[0])) {
        OpenPictureDialog(dialog);
        EnableEntryButtons(1);
        return;
    }
    AddLogLine(LoginText(Language(), kLoginTextReconnecting));
    m_iPanel = kNoPanel;
    // Logs in with the id stored in the server data, which after an id change is the one from the
    // panel's first field, not the new id.
    SendLogin(C_LGIN_LOGIN2, Data().m_szMyId, Data().m_szMyPassword);
}

void GLoginMode::OnLobyConfirm(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    // 1 is the refusal; other values lead to the lobby.
    if (body[0] == 1) {
        EnableEntryButtons(1);
        App().FailToErrorScreen(kErrorConfirmRefused);
        return;
    }
    App().RequestMode(kModeLobby);
}

void GLoginMode::Update()
{
    ++m_iAnimFrame;
    // The decrement happens only while the countdown runs. From 100 it reaches 0 in the hundredth
    // Update, and setting -1 then keeps the buttons from being added again.
    if (m_iRetryCountdown != -1 && --m_iRetryCountdown == 0) {
        m_iRetryCountdown = -1;
        m_bRetryPanel = 1;
        AddButton(kRetryButtonSpec);
        AddButton(kCancelRetryButtonSpec);
    }
    if (m_iLobbyCountdown != -1 && --m_iLobbyCountdown == 0) {
        m_iLobbyCountdown = -1;
        // Without the notice the countdown just stops, and OnLoginNotice goes to the lobby when
        // the notice arrives.
        if (m_bNoticeReceived) GoToLobby();
    }
    RunEvents();
}

void GLoginMode::RunEvents()
{
    CUiEventQueue& events = *App().m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        // Kind and id are copied out first, because the event must not be read once it has been
        // removed. Removing it before its handler runs also means each pass takes one event off
        // the queue, whichever branch it takes.
        const int kind = event->m_nKind, id = event->m_nId;
        events.Remove(event);
        if (kind == kUiEventFieldsDone) {
            // A completed login sets m_iPanel to kNoPanel, so the second test does not fire for
            // the same event. An incomplete one leaves the login panel open.
            if (m_iPanel == kLoginPanel) SendLoginFromPanel();
            if (m_iPanel == kIdChangePanel) SendIdChangeFromPanel();
            continue;
        }
        if (kind == kUiEventFieldEscape) {
            ClosePanel();
            continue;
        }
        if (kind != kUiEventClick) continue;
        switch (id) {
        case kIdChangeButton: OnIdChangeButton(); break;
        case kLoginButton: OnLoginButton(); break;
        case kExitButton: OnExitButton(); break;
        case kSignupButton: OnSignupButton(); break;
        case kRetryButton: OnRetryButton(); break;
        case kCancelRetryButton: OnCancelRetryButton(); break;
        case kNoticeOkButton: OnNoticeOk(); break;
        default: break;   // 20, 21 and the rest do nothing
        }
    }
}

void GLoginMode::OnIdChangeButton()
{
    // One panel at a time: both panels use the field numbers 0 and 1, so opening a second would
    // add those fields twice.
    if (m_iPanel != kNoPanel) return;
    EnableEntryButtons(0);
    for (const FieldSpec& f : kIdChangeFields) AddField(f);
    App().m_pTextFields->Focus(0);
    m_iPanel = kIdChangePanel;
}

void GLoginMode::OnLoginButton()
{
    if (m_iPanel != kNoPanel) return;
    EnableEntryButtons(0);
    if (Data().m_wLoginCode != kCodeNoticeLoginCode) {
        for (const FieldSpec& f : kLoginFields) AddField(f);
        App().m_pTextFields->Focus(0);
    }
    m_iPanel = kLoginPanel;
}

void GLoginMode::OnExitButton()
{
    CGameApp& app = App();
    // With the flag cleared, as GoToLobby leaves it, Exit ends the program instead of returning to
    // the server list.
    if (!app.m_bNeedLogin) {
        AddLogLine(LoginText(Language(), kLoginTextWait));
        app.m_bClosing = 1;
        return;
    }
    // Back to a broker on a fresh connection: the channel-0 thread reading the game server is stopped
    // before its socket goes, as ReconnectToBroker does, and starts again on the broker's.
    app.DeleteConnections();
    app.CreateConnections();
    char address[kBrokerAddressSize] = {};
    int port = 0;
    // GetBrokerAddress fills in address and port, so it has to run first; if it fails, Connect is
    // not tried, and both failures end on the same error screen.
    if (!GetBrokerAddress(g_iZone, address, &port) || !app.m_pRecvThread->Connect(address, port)) {
        app.FailToErrorScreen(kErrorNoBroker);
        return;
    }
    app.m_pRecvThread->SetReport(1);
    if (!app.m_pRecvThread->Start()) {
        app.FailToErrorScreen(kErrorThreadNotStarted);
        return;
    }
    app.m_pRecvThread->SetRunning(1);
    // Drops the index of the server just left before the server list comes up.
    Data().m_iServerIndex = -1;
    app.RequestMode(kModeServer);
}

void GLoginMode::OnSignupButton()
{
    // The second program has no sign-up address: the empty one opens nothing.
    platform::OpenLink(Profile().signupAddress ? CurrentSettings().signupUrl : std::string());
}

void GLoginMode::OnRetryButton()
{
    m_bRetryPanel = 0;
    App().m_pButtons->RemoveButton(kRetryButton);
    App().m_pButtons->RemoveButton(kCancelRetryButton);
    // Repeats the login from the server data, since the panel that supplied the account was closed
    // when the first request went out.
    SendLogin(C_LGIN_LOGIN2, Data().m_szMyId, Data().m_szMyPassword);
}

void GLoginMode::OnCancelRetryButton()
{
    m_bRetryPanel = 0;
    App().m_pButtons->RemoveButton(kRetryButton);
    App().m_pButtons->RemoveButton(kCancelRetryButton);
    EnableEntryButtons(1);
}

// Finishes the approval that OnLoginApproval left waiting. It is reached from the button and from
// the Enter and Escape keys, which test m_bCodeNotice first so that the welcome is not logged
// twice.
void GLoginMode::OnNoticeOk()
{
    m_bCodeNotice = 0;
    App().m_pButtons->RemoveButton(kNoticeOkButton);
    EnableEntryButtons(1);
    LogWelcome();
}

void GLoginMode::RemovePanelFields()
{
    // Serves both panels, though only the id change panel creates field 2.
    for (const int id : {0, 1, 2}) App().m_pTextFields->RemoveField(id);
    // The hidden edit line held what was typed last, the password among it.
    App().m_pEdit->ClearText();
}

// Used when the player gives up. A panel that was sent removes its fields too but leaves the entry
// buttons off until an answer turns them on.
void GLoginMode::ClosePanel()
{
    RemovePanelFields();
    EnableEntryButtons(1);
    m_iPanel = kNoPanel;
}

bool GLoginMode::ReadPanelAccount()
{
    CTextFieldList& fields = *App().m_pTextFields;
    // Both buffers are filled before either is tested, so the password is held here even when the
    // id is missing.
    fields.GetText(0, m_szPanelId, sizeof m_szPanelId);
    fields.GetText(1, m_szPanelPassword, sizeof m_szPanelPassword);
    if (!m_szPanelId[0]) {
        fields.Focus(0);
        return false;
    }
    if (!m_szPanelPassword[0]) {
        fields.Focus(1);
        return false;
    }
    return true;
}

void GLoginMode::SendLoginFromPanel()
{
    CServerData& data = Data();
    if (data.m_wLoginCode == kCodeNoticeLoginCode) return;
    const bool complete = ReadPanelAccount();
    // From here the new-id buffer holds a copy of the password, even when the panel is incomplete,
    // so it has to be wiped together with the other two.
    std::memcpy(m_szPanelNewId, m_szPanelPassword, sizeof m_szPanelNewId);
    if (!complete) return;
    // Stored before sending, because the answer is matched against m_szMyId and the follow-up
    // login reads both values from there.
    std::memcpy(data.m_szMyId, m_szPanelId, sizeof data.m_szMyId);
    std::memcpy(data.m_szMyPassword, m_szPanelPassword, sizeof data.m_szMyPassword);
    SendLogin(C_LGIN_LOGIN2, data.m_szMyId, data.m_szMyPassword);
    RemovePanelFields();
    m_iPanel = kNoPanel;
    AddLogLine(LoginText(Language(), kLoginTextWait));
}

void GLoginMode::SendIdChangeFromPanel()
{
    CServerData& data = Data();
    CTextFieldList& fields = *App().m_pTextFields;
    fields.GetText(2, m_szPanelNewId, sizeof m_szPanelNewId);
    if (!ReadPanelAccount()) return;
    // A new id of 3 bytes such as "abc" is turned down, "abcd" passes the length test. The id and
    // password are tested before it, so the focus lands on the first entry that needs attention.
    if (std::strlen(m_szPanelNewId) < kMinNewIdLength || CGameApp::FindBlank(m_szPanelNewId) ||
        CheckAbuse(m_szPanelNewId)) {
        fields.Focus(2);
        return;
    }
    // The current id is kept, not the new one; OnNicknameResult logs in with it.
    std::memcpy(data.m_szMyId, m_szPanelId, sizeof data.m_szMyId);
    std::memcpy(data.m_szMyPassword, m_szPanelPassword, sizeof data.m_szMyPassword);
    SendLogin(C_LGIN_NICKNAME, m_szPanelId, m_szPanelPassword, m_szPanelNewId);
    RemovePanelFields();
    m_iPanel = kNoPanel;
    AddLogLine(LoginText(Language(), kLoginTextWait));
}

void GLoginMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM)
{
    if (message != platform::WM_KEYUP) return;
    // Enter only confirms the notice here. A filled-in panel is sent through the
    // kUiEventFieldsDone event instead.
    if (wParam == platform::VK_RETURN) {
        if (m_bCodeNotice) OnNoticeOk();
        return;
    }
    if (wParam == platform::VK_ESCAPE) {
        // The retry buttons come first: with both showing, Escape cancels the retry, and a second
        // Escape confirms the notice.
        if (m_bRetryPanel)
            OnCancelRetryButton();
        else if (m_bCodeNotice)
            OnNoticeOk();
        return;
    }
    if (!CtrlHeld()) return;
    int button = 0;
    // Key codes of letters equal their capitals in ASCII, so these cases match with or without
    // Shift.
    switch (wParam) {
    case 'I': button = kIdChangeButton; break;
    case 'L': button = kLoginButton; break;
    case 'N': button = kSignupButton; break;
    case 'X': button = kExitButton; break;
    default: return;
    }
    PostClickIfEnabled(button);
}

void GLoginMode::Draw()
{
    CGameApp& app = App();
    if (!app.m_bActive) return;
    CGraphicsManager& g = *app.m_pGraphics;
    g.BeginFrame(0);
    g.DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
    g.DrawPicture(kTankPictureBase + m_iTankPicture, 235, 175, kContentDepth, 0, nullptr);
    // Runs through pictures 1021 to 1028. The frame number rises in Update, so the speed depends
    // on how often Update is called, not on how often the screen is drawn.
    g.DrawPicture(kAnimationPicture + m_iAnimFrame % kAnimationFrames, 75, 243, kContentDepth, 0, nullptr);
    for (int n = 0; n < kLogLines; ++n)
        g.DrawText(kLogX, kLogY + kLogLineHeight * n, m_aszLog[n], MakeColor565(255, 255, 255), kContentDepth, nullptr);
}
