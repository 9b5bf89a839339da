/*
 * Runs server selection as a state machine driven by messages, window input and repeated Update
 * calls. SetGameMode asks a broker for the list, OnServerList stores the rows in the shared server
 * data, and Update then runs a probe pass whose results DrawRows shows. A click on the row
 * UpdateHover last found connects to that server; on later visits the login replies then lead
 * through two steps to the waiting room. Probe callbacks write straight into the shared rows, so
 * CleanupProbes must run before those rows are replaced.
 */
#include "client/screens/server_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/app/game_app.h"
#include "client/app/startup.h"
#include "client/base/debug_print.h"
#include "client/base/make_color.h"
#include "client/base/text_field.h"
#include "client/net/broker_address.h"
#include "client/net/delay_thread.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/net/recv_thread.h"
#include "client/net/socket.h"
#include "client/screens/button_table.h"
#include "client/screens/login_reply.h"
#include "client/screens/self_update.h"
#include "client/screens/screen_widgets.h"
#include "client/screens/server_list.h"
#include "client/screens/server_name.h"
#include "client/screens/wait_login.h"
#include "client/variant/build_profile.h"
#include "platform/random.h"
#include "platform/window.h"

int g_iPrevServerIndex = -1;

namespace {

using namespace server_list;

constexpr int kInfoPictures = 900;
constexpr int kScreenPictures = 1000;
constexpr int kAnimationPicture = 1044;
constexpr int kAnimationFrames = 13;
constexpr int kHeaderPicture = 1087;
constexpr int kFullBrightness = 100;
constexpr std::uint16_t kContentDepth = 10000;
constexpr std::uint8_t kListRequest = 3;
constexpr int kNormalMapCount = 13;
constexpr int kClassicMapCount = 17;

// The notice strip: scrolled from the right edge to its text's end, clipped to its box.
constexpr int kNoticeStartX = 519;
// The box is 392 pixels wide and doubles as the clip rectangle in Draw; its right edge equals
// kNoticeStartX, so a notice starts just out of sight.
constexpr int kNoticeLeft = 127, kNoticeRight = 519, kNoticeTop = 120, kNoticeBottom = 135;
constexpr int kNoticeStep = 2;
constexpr int kGlyphAdvance = 6;
// Counted in drawn frames: the notice's green rises for 12 of them and falls for the other 12.
constexpr int kGlowPeriod = 24;

constexpr int kRowNameX = 67, kRowMarkX = 59, kRowStatusX = 160, kRowBarsX = 240;
constexpr int kBarStep = 6, kBarWidth = 5, kBarHeight = 12;
constexpr int kFooterX = 560, kFooterY = 126;

// Buttons: id, position, picture, hover and click sounds, tooltip ("退出" exit, "刷新" refresh).
constexpr ButtonSpec kButtons[] = {
    {GServerMode::kScrollUpButton, 571, 191, 1001, 2, 3, nullptr},
    {GServerMode::kScrollDownButton, 571, 344, 1005, 2, 3, nullptr},
    {GServerMode::kExitButton, 572, 452, 1009, 4, 5, "\xcd\xcb\xb3\xf6"},
    {GServerMode::kRefreshButton, 480, 452, 1013, 0, 1, "\xcb\xa2\xd0\xc2"},
};

// Dialog pictures: broker connection failed, server full or refused, refused (result 3), refused.
constexpr int kBrokerFailedDialog = 320;
constexpr int kServerFullDialog = 322;
constexpr int kRefusedDialog = 310;
constexpr int kOtherRefusalDialog = 331;

// Results of the later visit's login.
constexpr std::uint8_t kLoginInUse = 1;
constexpr std::uint8_t kLoginRefused = 3;
constexpr std::uint8_t kLoginServerBusy = 156;

CGameApp& App() { return *g_pApp; }
CServerData& Data() { return *g_pApp->m_pServerData; }

// The broker channel's receive thread (quiet: a broken broker connection reports nothing).
std::unique_ptr<CRecvThread> NewBrokerThread()
{
    // The thread borrows the broker socket and the application's error flag, so both must outlive
    // it; EndGameMode drops the thread when the screen is left.
    CGameApp& app = App();
    return std::make_unique<CRecvThread>(app.m_hWnd->Queue(), app.m_pSocketBroker.get(), 1, &app.m_bSocketError);
}

int TextLength(const char* text) { return static_cast<int>(::strnlen(text, GServerMode::kNoticeSize)); }

}  // namespace

GServerMode::GServerMode() = default;

GServerMode::~GServerMode() { CleanupProbes(); }

// Gives an index that is valid for the per-zone arrays, with zone 0 standing in for an
// out-of-range g_iZone. The raw g_iZone is still what GetBrokerAddress receives and what
// m_iJoinedZone records.
int GServerMode::CurrentZone() const { return g_iZone >= 0 && g_iZone < CServerData::kZones ? g_iZone : 0; }

// Counts occupied slots, so a probe that has already answered is still included until
// CleanupProbes empties its slot.
int GServerMode::ProbesRunning() const
{
    return static_cast<int>(std::count_if(m_apProbes.begin(), m_apProbes.end(), [](const auto& p) { return p != nullptr; }));
}

// Covers every row of the zone, not just the listed ones, so rows that a longer list fills later
// do not carry an old result.
void GServerMode::ResetProbeResults()
{
    for (CServerRow& row : Data().m_aServerRows[CurrentZone()]) {
        row.byAnswered = 0;
        row.iProbeResult = kProbeChecking;
    }
}

void GServerMode::SendListRequest(int channel)
{
    CMessage& message = *App().m_pMessage;
    message.SetMessage(C_BROKER_TIME);
    message.Body().PutU8(kListRequest);
    message.SendMessage1(channel, 0);
}

// The id also selects the body layout: C_WAIT_LOGIN takes the game login form, while C_LGIN_LOGIN2
// and C_LGIN_KILL share the plain login form. Both are filled from the stored id and password.
void GServerMode::SendLogin(std::uint16_t id)
{
    const CServerData& data = Data();
    CMessage& message = *App().m_pMessage;
    message.SetMessage(id);
    AppendLoginBody(g_PacketCipher, message.Body(), id == C_WAIT_LOGIN ? LoginKind::GameLogin : LoginKind::Login,
                    data.m_szMyId, data.m_szMyPassword);
    message.SendMessage1(0, 0);
}

// Called by whichever of the two login replies arrives second. Moving to kLoginStepsDone first
// means a repeated reply matches neither waiting step and sends no second request.
void GServerMode::SendLobyWaitOnce()
{
    m_iLoginSteps = kLoginStepsDone;
    App().m_pMessage->SetMessage(C_LOBY_WAIT);
    App().m_pMessage->SendMessage1(0, 0);
}

// Can be called again after StopBrokerThread, because that call keeps the thread object and this
// one reuses it. The connection is made before the thread starts, so the thread has something to
// receive from. False means there is no broker address or the connection failed, and callers then
// send no list request.
bool GServerMode::ConnectBrokerChannel()
{
    CGameApp& app = App();
    char address[kBrokerAddressSize] = {};
    int port = 0;
    if (!GetBrokerAddress(g_iZone, address, &port)) return false;
    if (!app.m_pBrokerThread) app.m_pBrokerThread = NewBrokerThread();
    if (!app.m_pBrokerThread->Connect(address, port)) return false;
    if (!app.m_pBrokerThread->IsRunning() && app.m_pBrokerThread->Start()) app.m_pBrokerThread->SetRunning(1);
    return true;
}

void GServerMode::StopBrokerThread()
{
    CGameApp& app = App();
    if (!app.m_pBrokerThread) return;
    // The broker's answer is in: its connection goes with the thread. When the thread itself is handing
    // over the frame being handled, Join cancels that hand-over instead of waiting for it.
    app.m_pSocketBroker->Close();
    app.m_pBrokerThread->Join();
}

// Entry resets the join, probe and scroll state, since the object keeps its fields between visits.
// The first visit requests the list on channel 0; later visits open the separate broker channel
// and use channel 2, falling back to the waiting room when that fails.
void GServerMode::SetGameMode()
{
    CGameApp& app = App();
    CServerData& data = Data();
    app.m_pGraphics->SetBrightness(kFullBrightness);
    RunSelfUpdate();

    m_bRetryJoin = 0;
    app.m_iInfoFrames = 4 * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Server.i16");
    m_bListReady = 0;
    std::fill(std::begin(data.m_aiRefreshEnabled), std::end(data.m_aiRefreshEnabled), 1);

    StopBrokerThread();
    app.m_pBrokerThread = NewBrokerThread();

    ResetProbeResults();
    const bool firstVisit = app.m_bNeedLogin != 0;
    if (firstVisit) {
        SendListRequest(0);
        m_iProbeState = -1;
    } else if (ConnectBrokerChannel()) {
        SendListRequest(2);
        m_iProbeState = -1;
    } else {
        data.ClearRoomList();
        app.RequestMode(kModeWait);
    }

    m_iHoverRow = -1;
    // The flag and the text survive leaving the screen, so a notice that has already arrived is
    // not requested again on the next visit.
    if (!m_bNoticeReady) {
        app.m_pMessage->SetMessage(C_BROKER_NOTICE);
        app.m_pMessage->SendMessage1(0, 0);
    }

    CleanupProbes();
    m_iScrollRow = 0;
    std::fill(std::begin(data.m_aiAnsweredCount), std::end(data.m_aiAnsweredCount), 0);
    AddButtons(kButtons);
    // Refresh stays off until Update sees the finished list; enabling it earlier would let a
    // second request overtake the first.
    app.m_pButtons->Enable(kScrollUpButton, 0);
    app.m_pButtons->Enable(kScrollDownButton, !firstVisit && data.m_aiServerCount[CurrentZone()] > kRowsPerColumn);
    app.m_pButtons->Enable(kRefreshButton, 0);

    m_iLoginResendTicks = -1;
    m_bJoining = 0;
    m_bSwallowClick = 0;
    m_iLoginSteps = kNoLoginStep;
    m_iNoticeX = kNoticeStartX;
    m_iEntryZone = g_iZone;
    m_iFrame = 0;
    DebugPrint("Server-SetGameMode \n");
}

// Probes go first because they write into the shared rows; the broker thread is stopped before its
// object is destroyed.
void GServerMode::EndGameMode()
{
    CGameApp& app = App();
    CleanupProbes();
    StopBrokerThread();
    app.m_pBrokerThread.reset();
    LeaveScreenWidgets({kInfoPictures, kScreenPictures});
}

// Empty slots are skipped, so it may be called repeatedly, as the destructor does after
// EndGameMode. Each probe is stopped before it is freed because its callback holds a pointer to a
// server row.
void GServerMode::CleanupProbes()
{
    for (auto& probe : m_apProbes) {
        if (!probe) continue;
        probe->Stop();
        probe.reset();
    }
}

void GServerMode::ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body)
{
    switch (id) {
    case S_BROKER_TIME: OnServerList(body, size); break;
    case S_BROKER_NOTICE: OnNoticeText(body, size); break;
    case S_LGIN_LOGIN2: OnLoginResult(body, size); break;
    case S_WAIT_LOGIN: OnWaitLogin(body, size); break;
    case S_LOBY_WAIT: OnLobyWait(body, size); break;
    default: break;   // S_LGIN_CHECK and the rest are not this screen's
    }
}

// Stores the rows and leaves the probing to Update: state 0 makes the next RunProbePass start the
// probes, using the delays written to m_aiRowDelay here. An empty body is ignored, so the screen
// goes on waiting in state -1.
void GServerMode::OnServerList(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    StopBrokerThread();
    // A second list replaces the first: its probes go before the rows change under them.
    CleanupProbes();
    CServerData& data = Data();
    const int zone = CurrentZone();
    const int count = ReadServerList(body, static_cast<std::size_t>(size), data.m_aServerRows[zone],
                                     m_aiRowDelay.data(), kRows);
    data.m_aiServerCount[zone] = count;
    m_iProbeState = 0;
    m_iProbeTicks = kProbeTicks;
    App().m_pButtons->Enable(kScrollDownButton, count > kVisibleRows);
}

void GServerMode::FormatNoticeText(const std::uint8_t* body, int size)
{
    FormatNotice(body, size > 0 ? static_cast<std::size_t>(size) : 0, m_szNotice, sizeof m_szNotice);
}

// The end position assumes 6 pixels per byte. A text of 100 bytes gives 127 - 600 = -473, the x at
// which its end reaches the left edge of the box.
void GServerMode::OnNoticeText(const std::uint8_t* body, int size)
{
    FormatNoticeText(body, size);
    m_bNoticeReady = 1;
    m_iNoticeMinX = kNoticeLeft - kGlyphAdvance * TextLength(m_szNotice);
}

// Puts the previous row index back so the joined mark returns to it, and clears m_bJoining so that
// UpdateHover finds rows again. The swallow flag makes OnServerClick consume the next click, which
// would otherwise also pick a row beneath the dialog.
void GServerMode::RefuseJoin(int dialogPicture, bool retry)
{
    CServerData& data = Data();
    data.m_iServerIndex = g_iPrevServerIndex;
    m_bJoining = 0;
    m_bSwallowClick = 1;
    OpenPictureDialog(dialogPicture);
    App().m_pButtons->Enable(kRefreshButton, data.m_aiRefreshEnabled[CurrentZone()]);
    if (retry) m_bRetryJoin = 1;
}

// Handles the reply to the C_LGIN_LOGIN2 that JoinProcess sends on later visits. Acceptance sends
// the game login and advances m_iLoginSteps; the lobby request waits until both replies are in. In
// either order the steps end at 3: 0, 2, 3 when this reply comes first and 0, 1, 3 when
// OnWaitLogin's does.
void GServerMode::OnLoginResult(const std::uint8_t* body, int size)
{
    CLoginReply reply;
    if (!ParseLoginReply(body, static_cast<std::size_t>(size), LoginReplyForm::Short, reply)) return;
    switch (reply.byResult) {
    case kLoginAccepted:
        // A reply for another account joins nothing: it is refused before the game login goes out.
        if (!LoginReplyEchoesId(reply, Data().m_szMyId)) {
            RefuseJoin(kOtherRefusalDialog, true);
            return;
        }
        SendLogin(C_WAIT_LOGIN);
        StoreLoginReply(reply, LoginReplyForm::Short, Data());
        if (m_iLoginSteps == kGameLoginFirst)
            SendLobyWaitOnce();
        else if (m_iLoginSteps == kNoLoginStep)
            m_iLoginSteps = kLoginFirst;
        break;
    case kLoginInUse:
        DebugPrint("C_LGIN_KILL Server!!");
        SendLogin(C_LGIN_KILL);
        // The login is not repeated at once: Update counts these 20 ticks down and then sends it
        // again, leaving the server time to act on the kill request.
        m_iLoginResendTicks = kLoginResendTicks;
        break;
    case kLoginServerBusy: RefuseJoin(kServerFullDialog, false); break;
    case kLoginRefused: RefuseJoin(kRefusedDialog, true); break;
    default: RefuseJoin(kOtherRefusalDialog, true); break;
    }
}

void GServerMode::OnWaitLogin(const std::uint8_t* body, int size)
{
    if (size < 1) return;
    CGameApp& app = App();
    // The second program enters the error screen directly, its connections left open.
    if (body[0] != 0 && Profile().directErrorEntry) {
        app.EnterErrorDirect(kErrorLoginRefused);
        return;
    }
    // The leading :: is needed because this method hides the shared function of the same name. A
    // nonzero return ends the handling here, and the login steps do not advance.
    if (::OnWaitLogin(app, body, size) != 0) return;
    if (m_iLoginSteps == kLoginFirst)
        SendLobyWaitOnce();
    else if (m_iLoginSteps == kNoLoginStep)
        m_iLoginSteps = kGameLoginFirst;
}

// Last step of a later visit's join. A nonzero first byte is ignored and the screen stays as it
// is.
void GServerMode::OnLobyWait(const std::uint8_t* body, int size)
{
    if (size < 1 || body[0] != 0) return;
    App().RequestMode(kModeWait);
    Data().ClearRoomList();
}

// Reads m_iServerIndex, so the caller must set it first. The port is the base plus a random
// remainder, which spreads clients over the row's ports: with 4 ports a random value of 6 gives
// base + 2. The first visit goes on to the login screen; later visits log in directly, and
// OnLoginResult takes the answer.
void GServerMode::JoinProcess()
{
    DebugPrint("JoinProcess Fuction Called \n");
    CGameApp& app = App();
    const int index = Data().m_iServerIndex;
    if (index < 0 || index >= kRows) return;
    const CServerRow& row = Data().m_aServerRows[CurrentZone()][index];
    char address[kBrokerAddressSize];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", row.abyAddress[0], row.abyAddress[1], row.abyAddress[2],
                  row.abyAddress[3]);
    // A row without ports gives its base port rather than a division by zero.
    const int port = row.wPortBase + (row.byPortCount > 0 ? platform::Random() % row.byPortCount : 0);
    if (!app.m_pRecvThread->Connect(address, port)) {
        app.m_iErrorCode = kErrorNoBroker;
        app.SwitchMode(kModeError);
        return;
    }
    if (app.m_bNeedLogin)
        app.RequestMode(kModeLogin);
    else
        SendLogin(C_LGIN_LOGIN2);
}

// Acts on m_iHoverRow from the last Update instead of testing the pointer itself, so the limits
// UpdateHover applies hold for clicks too.
void GServerMode::OnServerClick()
{
    if (m_bSwallowClick) {
        m_bSwallowClick = 0;
        return;
    }
    if (m_iHoverRow < 0 || m_iHoverRow >= kRows || m_bJoining) return;
    CGameApp& app = App();
    CServerData& data = Data();
    const int zone = CurrentZone();
    const int index = m_iHoverRow;
    const CServerRow& row = data.m_aServerRows[zone][index];
    if (Profile().serverNameFilter) {
        if (!IsOwnVersionServer(row.szName)) return;
        if (IsClassicServer(row.szName) && !g_bClassicFiles) return;
    }
    // Clicking the joined server again just returns to the waiting room without reconnecting.
    // After a refusal the index names the old row although the connection has already moved to the
    // refusing server, so m_bRetryJoin forces a real join.
    if (data.m_iServerIndex == index && data.m_iJoinedZone == g_iZone && !m_bRetryJoin) {
        app.m_pButtons->Enable(kExitButton, 1);
        app.m_pButtons->Enable(kRefreshButton, 0);
        data.ClearRoomList();
        app.RequestMode(kModeWait);
        return;
    }
    // The two load limits act at different points. A load of 100 stops here with nothing but a
    // dialog, while 95 passes, clears the retry flag and records the previous row before the busy
    // check below stops it.
    if (row.wLoad >= kFullLoad) {
        OpenPictureDialog(kServerFullDialog);
        return;
    }
    m_bRetryJoin = 0;
    app.m_pButtons->Enable(kExitButton, 1);
    app.m_pButtons->Enable(kRefreshButton, 0);
    m_bListReady = 1;
    // Must be saved before m_iServerIndex is overwritten below, since RefuseJoin restores the
    // index from it.
    g_iPrevServerIndex = data.m_iServerIndex;
    if (row.wLoad >= kBusyLoad) {
        OpenPictureDialog(kServerFullDialog);
        app.m_pButtons->Enable(kRefreshButton, data.m_aiRefreshEnabled[zone]);
        app.m_pButtons->Enable(kExitButton, 1);
        return;
    }
    const bool classic = IsClassicServer(row.szName);
    data.m_iServerIndex = index;
    JoinProcess();
    if (app.m_bNeedLogin) app.CheckServerChanged();
    m_bJoining = 1;
    data.m_iJoinedZone = g_iZone;
    g_bClassicServer = classic;
    app.m_pGameData->m_iMapCount = classic ? kClassicMapCount : kNormalMapCount;
}

// State 0 starts the probes and moves to 1; each later call in state 1 uses up one of 160 ticks
// and tallies the rows. The pass ends when every row is accounted for or the ticks run out, and
// the state then becomes the row count, which Update and UpdateHover compare against.
void GServerMode::RunProbePass()
{
    CServerData& data = Data();
    const int zone = CurrentZone();
    const int count = std::clamp(data.m_aiServerCount[zone], 0, static_cast<int>(kRows));
    auto& rows = data.m_aServerRows[zone];
    if (m_iProbeState == 1 && m_iProbeTicks > 0) {
        --m_iProbeTicks;
        int answered = 0, settled = 0;
        // A row adds to at most one tally: answered needs an open row with a positive result,
        // settled a closed row or a timeout. With 5 rows, 3 answers, 1 closed and 1 timed out make
        // 3 + 2 = 5 and end the pass early.
        for (int i = 0; i < count; ++i) {
            const int result = ProbeResultSeen(rows[i]);
            if (result > 0 && rows[i].byOpen) ++answered;
            if (rows[i].byOpen == 0 || result == kProbeTimedOut) ++settled;
        }
        data.m_aiAnsweredCount[zone] = answered;
        if (answered + settled == count) {
            m_iProbeTicks = -1;
            m_iProbeState = count;
            CleanupProbes();
        } else if (m_iProbeTicks == 0) {
            m_iProbeTicks = -1;
            m_iProbeState = count;
            // The probes stop first, so no late answer changes a row once the pass is over.
            CleanupProbes();
            for (int i = 0; i < count; ++i)
                if (ProbeResultSeen(rows[i]) == kProbeChecking) rows[i].iProbeResult = kProbeTimedOut;
        }
    } else if (m_iProbeState == 0) {
        m_iProbeState = 1;
        for (int i = 0; i < count; ++i) {
            CServerRow* row = &rows[i];
            // The callback keeps a pointer into the shared row array, which is why the probes must
            // be stopped before a new list is written there.
            auto probe = std::make_unique<CDelayThread>(row->byOpen, m_aiRowDelay[static_cast<std::size_t>(i)], row->wLoad, i,
                                                        [row](int, int result) {
                                                            if (result != CDelayThread::kTimedOut) row->byAnswered = 1;
                                                            row->iProbeResult = result;
                                                        });
            // A probe that fails to start is dropped and never reports; if its row is still marked
            // as checking at the deadline, it becomes timed out.
            if (probe->Start()) m_apProbes[static_cast<std::size_t>(i)] = std::move(probe);
        }
    }
}

// Starts from no row each time, so a pointer that has left the list or a join in progress clears
// the highlight.
void GServerMode::UpdateHover()
{
    CGameApp& app = App();
    const CServerData& data = Data();
    const int zone = CurrentZone();
    const int count = data.m_aiServerCount[zone];
    m_iHoverRow = -1;
    if (m_iProbeState != count || m_bJoining) return;
    const int row = RowAtPoint(app.m_pCursor->m_iX, app.m_pCursor->m_iY, m_iScrollRow);
    // RowAtPoint knows nothing of the list's length, so the index is checked against the array
    // before the row is read; IsPickableRow then checks it against the count.
    if (row >= 0 && row < kRows && IsPickableRow(data.m_aServerRows[zone][row], row, count)) m_iHoverRow = row;
}

// Uses just the sign of its argument and moves one row per call. With 30 servers and 24 visible
// rows the last position is 6: reaching it makes 6 + 24 >= 30 and turns the down button off.
void GServerMode::ScrollBy(int rows)
{
    CPushButtonList& buttons = *App().m_pButtons;
    const int count = Data().m_aiServerCount[CurrentZone()];
    if (rows < 0) {
        if (m_iScrollRow <= 0) return;
        --m_iScrollRow;
        buttons.Enable(kScrollDownButton, 1);
        if (m_iScrollRow == 0) buttons.Enable(kScrollUpButton, 0);
    } else {
        if (m_iScrollRow + kVisibleRows >= count) return;
        ++m_iScrollRow;
        buttons.Enable(kScrollUpButton, 1);
        if (m_iScrollRow + kVisibleRows >= count) buttons.Enable(kScrollDownButton, 0);
    }
}

// Connects before touching anything, so a failure leaves the current list and its probes in place.
// Probes are stopped before the results are reset, or a late answer could mark a row of the new
// request.
void GServerMode::Refresh()
{
    CGameApp& app = App();
    CServerData& data = Data();
    if (!ConnectBrokerChannel()) {
        OpenPictureDialog(kBrokerFailedDialog);
        return;
    }
    CleanupProbes();
    const int zone = CurrentZone();
    ResetProbeResults();
    SendListRequest(2);
    m_iProbeState = -1;
    m_iScrollRow = 0;
    m_bListReady = 0;
    data.m_aiServerCount[zone] = 0;
    data.m_aiAnsweredCount[zone] = 0;
    // Keeps Refresh off after the new list arrives too, because Update enables the button from
    // this flag; SetGameMode sets it back to 1 on the next entry.
    data.m_aiRefreshEnabled[zone] = 0;
    app.m_pButtons->Enable(kScrollUpButton, 0);
    app.m_pButtons->Enable(kScrollDownButton, 0);
    app.m_pButtons->Enable(kRefreshButton, 0);
    app.m_pButtons->Enable(kExitButton, 1);
}

void GServerMode::RunButtons()
{
    CGameApp& app = App();
    CUiEventQueue& events = *app.m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        // Kind and id are copied out because the event is not to be used after Remove.
        const int kind = event->m_nKind, id = event->m_nId;
        events.Remove(event);
        if (kind != kUiEventClick) continue;
        switch (id) {
        case kScrollUpButton: ScrollBy(-1); break;
        case kScrollDownButton: ScrollBy(1); break;
        case kExitButton:
            // On the first visit there is no waiting room to return to, so exit closes the
            // program. Later visits go back and restore the zone that was current on entry.
            if (app.m_bNeedLogin) {
                app.m_bClosing = 1;
            } else {
                Data().ClearRoomList();
                app.RequestMode(kModeWait);
                g_iZone = m_iEntryZone;
            }
            break;
        case kRefreshButton: Refresh(); break;
        default: break;
        }
    }
}

// The order matters: the probe pass may finish the list, which the hover test then relies on, and
// the buttons run last so that clicks posted here are handled in the same call.
void GServerMode::Update()
{
    CGameApp& app = App();
    if (m_bNoticeReady) {
        m_iNoticeX -= kNoticeStep;
        // Wraps once the text has passed its end position. For an end of -473 and 2 pixels a step,
        // that is the 497th step from 519.
        if (m_iNoticeX < m_iNoticeMinX) {
            m_iNoticeX = kNoticeStartX;
            m_iNoticeMinX = kNoticeLeft - kGlyphAdvance * TextLength(m_szNotice);
        }
    }
    ++m_iFrame;
    RunProbePass();

    const int zone = CurrentZone();
    // m_bListReady makes this run once per list. While a request is pending the state is -1, which
    // no row count equals.
    if (m_iProbeState == Data().m_aiServerCount[zone] && !m_bListReady) {
        app.m_pButtons->Enable(kExitButton, 1);
        app.m_pButtons->Enable(kRefreshButton, Data().m_aiRefreshEnabled[zone]);
        m_bListReady = 1;
    }
    UpdateHover();

    // A held scroll button posts a click on every update, so the list keeps moving one row per
    // update until the button is released or disabled.
    for (const int button : {kScrollUpButton, kScrollDownButton})
        if (app.m_pButtons->GetState(button) == CPushButton::kPressed && app.m_pButtons->IsEnabled(button))
            app.m_pEvents->Post(kUiEventClick, button, 0);

    // From 20, the twentieth update reaches 0 and sends the login once; the next one moves the
    // counter to -1, where it rests.
    if (m_iLoginResendTicks != -1 && --m_iLoginResendTicks == 0) SendLogin(C_LGIN_LOGIN2);
    RunButtons();
}

// Keys and the wheel post button clicks that RunButtons handles in the next Update, so they obey
// the buttons' enabled state. A wheel message moves one row whatever its delta.
void GServerMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM)
{
    switch (message) {
    case platform::WM_KEYDOWN:
        if (wParam == platform::VK_UP) PostClickIfEnabled(kScrollUpButton);
        if (wParam == platform::VK_DOWN) PostClickIfEnabled(kScrollDownButton);
        break;
    case platform::WM_KEYUP:
        if (wParam == 'X' && CtrlHeld()) PostClickIfEnabled(kExitButton);
        break;
    case platform::WM_LBUTTONDOWN: OnServerClick(); break;
    case platform::WM_MOUSEWHEEL: {
        const int delta = platform::WheelDelta(wParam);
        if (delta > 0) PostClickIfEnabled(kScrollUpButton);
        if (delta < 0) PostClickIfEnabled(kScrollDownButton);
        break;
    }
    default: break;
    }
}

void GServerMode::DrawRows()
{
    CGraphicsManager& g = *App().m_pGraphics;
    const CServerData& data = Data();
    const int zone = CurrentZone();
    const int count = std::clamp(data.m_aiServerCount[zone], 0, static_cast<int>(kRows));
    const bool nameFilter = Profile().serverNameFilter;
    for (int k = 0; k < kVisibleRows; ++k) {
        const int index = m_iScrollRow + k;
        if (index >= count) break;
        const CServerRow& row = data.m_aServerRows[zone][index];
        const int x0 = (k / kRowsPerColumn) * kColumnWidth;
        const int y = kFirstLineY + (k % kRowsPerColumn) * kLineHeight;
        const RowView view = ViewRow(row, index == m_iHoverRow, nameFilter);
        g.DrawText(x0 + kRowNameX, y, ShownServerName(std::string_view(row.szName, FieldLength(row.szName, CServerRow::kNameSize))).c_str(), view.colour, kContentDepth, nullptr);
        // The zone is compared as well, since the same index in another zone is a different
        // server.
        if (index == data.m_iServerIndex && zone == data.m_iJoinedZone)
            g.DrawText(x0 + kRowMarkX, y, ">", view.colour, kContentDepth, nullptr);
        g.DrawText(x0 + kRowStatusX, y, view.status.c_str(), view.colour, kContentDepth, nullptr);
        for (int b = 0; b < view.bars; ++b) {
            // Each further bar is darker in red and green: the first has 189, the eighth 189 - 140
            // = 49.
            const int shade = 189 - 20 * b;
            g.FillBox(x0 + kRowBarsX + kBarStep * b, y, kBarWidth, kBarHeight, MakeColor565(shade, shade, 249),
                      kContentDepth, nullptr);
        }
    }
}

void GServerMode::Draw()
{
    CGameApp& app = App();
    if (!app.m_bActive) return;
    CGraphicsManager& g = *app.m_pGraphics;
    g.BeginFrame(0);
    g.DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
    // The frame counter is halved, so each picture lasts two updates and the 13 pictures repeat
    // after 26.
    g.DrawPicture(kAnimationPicture + (m_iFrame / 2) % kAnimationFrames, 20, 67, kContentDepth, 0, nullptr);
    if (m_bNoticeReady) {
        g.m_iClipLeft = kNoticeLeft;
        g.m_iClipRight = kNoticeRight;
        g.m_iClipTop = kNoticeTop;
        g.m_iClipBottom = kNoticeBottom;
        m_iNoticeGlow = (m_iNoticeGlow + 1) % kGlowPeriod;
        // Folds the counter into a rise and fall: 12 gives the peak green of 12 * 11 + 100 = 232,
        // and 23 gives 1, or 111.
        const int glow = m_iNoticeGlow <= kGlowPeriod / 2 ? m_iNoticeGlow : kGlowPeriod - m_iNoticeGlow;
        g.DrawText(m_iNoticeX, kNoticeTop, m_szNotice, MakeColor565(80, glow * 11 + 100, 80), kContentDepth, nullptr);
        // The clip goes back to the whole frame, otherwise the header, rows and footer would be
        // cut to the notice box.
        g.m_iClipLeft = 0;
        g.m_iClipRight = platform::kFrameWidth;
        g.m_iClipTop = 0;
        g.m_iClipBottom = platform::kFrameHeight;
    }
    g.DrawPicture(kHeaderPicture, 114, 96, kContentDepth, 0, nullptr);
    DrawRows();
    g.DrawTextLarge(kFooterX, kFooterY, FooterText().c_str(), MakeColor565(255, 255, 255), kContentDepth, nullptr);
}

std::string GServerMode::FooterText() const
{
    const CServerData& data = Data();
    // Two 32-bit numbers of at most 11 characters, the slash and the terminator need 24 bytes, so
    // 32 suffice. Counts of 7 and 12 give " 7/12".
    char footer[32];
    std::snprintf(footer, sizeof footer, "%2d/%2d", data.m_aiAnsweredCount[CurrentZone()],
                  data.m_aiServerCount[CurrentZone()]);
    return footer;
}
