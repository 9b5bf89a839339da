/*
 * Builds, drives and tears down the client's subsystems around one current screen, m_iMode. Tick
 * is the heartbeat: it handles socket errors, runs the screen's updates for the time passed,
 * advances a relogin, draws, and then moves the fade on. A screen change is only noted in
 * m_iPendingMode by the request and error methods; Tick fades out and calls SwitchMode, which ends
 * the old screen and sets up the new one. Connections are replaced as a set, and the objects hold
 * raw pointers to one another, so the order of creation and release matters throughout.
 */
#include "client/app/game_app.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "client/widgets/banner_rotator.h"
#include "client/battle/tank.h"
#include "client/net/broker_address.h"
#include "client/base/debug_print.h"
#include "client/base/local_file.h"
#include "client/render/display.h"
#include "client/net/http_hit_thread.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/net/recv_thread.h"
#include "client/net/socket.h"
#include "client/sound/sound_system.h"
#include "client/render/surface_format.h"
#include "client/app/ime_clipboard.h"
#include "client/app/screen_table.h"
#include "client/variant/build_profile.h"
#include "ime/wenlex.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/event_lines.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/run_log.h"
#include "client/base/game_settings.h"
#include "platform/window.h"

CGameApp* g_pApp = nullptr;
// RunRelogin clears this when it makes its attempt, and opens no connection while it is 0.
int g_bReloginOnce = 1;
// The zone where ConnectToBroker begins its search, and the row group in which the relogin code
// looks up servers.
int g_iZone = 0;

extern "C" {
void TavKEY_Set_Beep_Hook(void (*beep)());
void RuKEY_Set_Beep_Hook(void (*beep)());
}

namespace {

// The input method and its key handlers sound refused keys through the system beep.
void InputMethodBeep() { platform::MessageBeep(-1); }

constexpr const char* kMarker = "Quorva2fromrne";
constexpr int kInfoPictureBase = 900;
constexpr int kInfoPictureX = 171;
constexpr int kInfoPictureY = 1;
constexpr int kInfoPictureDepth = 10000;
constexpr int kSocketErrorClosedByServer = 1;

struct UiSound {
    int id;
    const char* file;
};
// The constructor loads and the destructor removes by walking this one table, so a sound added
// here is covered on both sides.
constexpr UiSound kUiSounds[] = {{0, "Select1.wav"}, {1, "Push1.wav"}, {2, "Select2.wav"}, {3, "Push2.wav"},
                                 {4, "Select3.wav"}, {5, "Push3.wav"}, {21, "Turn.wav"}};

struct StartPicture {
    const char* file;
    int id;
};
// Unlike the sounds, these are unloaded through a separate list: a bank added here needs its id in
// kFreedPictureBanks as well.
constexpr StartPicture kStartPictures[] = {{"mouse!.i16", 0}, {"newrank.i16", 100}, {"ci.i16", 400}, {"tank.i16", 450}};
// Banks freed by the destructor: the start pictures and the region's sheets.
constexpr int kFreedPictureBanks[] = {0, 100, 300, 320, 340, 360, 380, 400, 450};

// The input method is placed off the screen and switched off.
constexpr int kImeOffScreen = 1000;
constexpr int kImeColours[5] = {48, 87, 52, 55, 3};
constexpr int kImeTextLength = 80;

// Only the first byte counts, and any nonzero value means on. A read that yields nothing, or an
// empty file, counts as off.
bool ReadMiniMapSwitch()
{
    RemoveStaleWrites(CGameApp::kMiniMapFile);
    const auto bytes = ReadPlayerFile(CGameApp::kMiniMapFile, 1);
    return bytes && !bytes->empty() && (*bytes)[0] != 0;
}

}  // namespace

// The battle picks its music by `bgmId`, so 7 gives "stage00007.mid"; the other screens use their
// own id, so screen 3 gives "GM03.mid". The movie gets an empty name, which StartMusic takes as no
// music to start.
std::string MusicFileName(int mode, int bgmId)
{
    char name[32];
    if (mode == kModeMovie) return {};
    if (mode == kModePlay)
        std::snprintf(name, sizeof name, "stage%05d.mid", bgmId);
    else
        std::snprintf(name, sizeof name, "GM%02d.mid", mode);
    return name;
}

// Never null: a screen without a page gives an empty string, and SwitchMode then queues no
// request.
const char* PagePath(int mode)
{
    switch (mode) {
    case kModeLogin: return "/login/";
    case kModeLobby: return "/lobby/";
    case kModeShop: return "/shop/";
    case kModeWait: return "/wait/";
    case kModeRoom: return "/chat/";
    case kModeResult: return "/result/";
    case kModeOption: return "/option/";
    case kModeServer: return "/server/";
    default: return "";
    }
}

// Objects are made in the order of their dependencies, since many take raw pointers to earlier
// ones: the graphics manager needs both codecs, and the buttons need graphics, events and sound.
// Moving a line up can hand over a null pointer.
CGameApp::CGameApp(platform::Window& window) : m_hWnd(&window)
{
    std::snprintf(m_szMarker, sizeof m_szMarker, "%s", kMarker);

    m_pSound = std::make_unique<CSoundSystem>(window);
    for (const UiSound& sound : kUiSounds) m_pSound->LoadEffect(sound.id, sound.file);
    m_pDisplay = std::make_unique<CDisplay>(window, platform::kFrameWidth, platform::kFrameHeight);
    m_pCodec = std::make_unique<CLzhCodec>();
    m_pCodec2 = std::make_unique<CLzhCodec>();
    m_pGraphics = std::make_unique<CGraphicsManager>(m_pCodec.get(), m_pCodec2.get(), platform::kFrameWidth,
                                                     platform::kFrameHeight, DisplaySurfaceFormat());
    // A missing tfdata.dat is reported by start-up, which then ends the program.
    m_pGraphics->LoadRotationTables();
    for (const StartPicture& picture : kStartPictures) m_pGraphics->LoadPictureFile(picture.id, picture.file);
    m_pGraphics->LoadFonts();

    m_pCursor = std::make_unique<CCursor>(kCursorAnimated);
    m_pEvents = std::make_unique<CUiEventQueue>();
    m_pButtons = std::make_unique<CPushButtonList>(m_pGraphics.get(), m_pEvents.get(), m_pSound.get());
    m_pDialogs = std::make_unique<CMsgDialogList>(m_pGraphics.get(), m_pEvents.get());
    // This callback and the edit host's below hold the window by reference, so the window must
    // outlive this object.
    m_pKeys = std::make_unique<CKeyState>([&window](int vk) { return window.IsKeyHeld(vk); });
    m_pEdit = std::make_unique<CEditHost>();
    m_pEdit->Create(
        [&window](std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
            MainWindowProc(window, {message, wParam, lParam, 0});
        },
        &window);
    m_pTextFields = std::make_unique<CTextFieldList>(m_pGraphics.get(), m_pEvents.get(), m_pEdit.get());
    m_ComboBoxes.Init(m_pGraphics.get(), m_pEvents.get());

    // m_pMessage does not exist yet, so this call leaves the channels unset; SetChannelSockets is
    // called separately once the message object is made.
    CreateConnections();
    m_pHttpThread = std::make_unique<CHttpHitThread>();
    m_pGameData = std::make_unique<CGameData>();
    m_pGameData->Load(m_pCodec.get());
    m_pBattlePorts = std::make_unique<CAppBattlePorts>(*this);
    m_pBattle = std::make_unique<CBattle>(m_pBattlePorts->Ports(), *m_pGameData, nullptr, m_Settings);
    // The graphics manager now points into the battle object. The destructor takes this pointer
    // back before it frees the battle.
    m_pGraphics->BindSpectatingFlag(&m_pBattle->m_bSpectating);
    m_pMessage = std::make_unique<CMessage>(&window.Queue());
    SetChannelSockets();
    m_pServerData = std::make_unique<CServerData>();
    m_pServerData->Init(*m_pCodec, *m_pGameData, m_Settings);
    // The battle is built before the server data, whose Init needs the loaded game data, so the
    // link is made afterwards.
    m_pBattle->SetServerData(m_pServerData.get());

    for (int id = 0; id < kModeCount; ++id) m_apModes[static_cast<std::size_t>(id)] = CreateScreen(id);

    m_bClosing = 0;
    // Taken after the loading above, so that the time spent there is not turned into updates by
    // the first Tick.
    m_dwLastTick = platform::Milliseconds();
    m_iErrorCode = 0;
    // -1 means that no relogin is under way; CheckServerChanged sets 0 to start one, and
    // RunRelogin acts on 0 alone.
    m_iReloginState = -1;
    m_iReloginPhase = 0;
    m_iReloginTimeout = 0;
    m_iReloginRetries = kReloginRetries;
    m_pEdit->SetFocus();
    m_pEdit->m_iLanguage = m_pGameData->m_iLanguage;
    m_bMiniMap = ReadMiniMapSwitch() ? 1 : 0;

    // The library finds its files in wenlex/ of the working folder, which start-up makes the data folder.
    static bool s_bFontsReported = false;
    // The exchange is reached only when the library fails to start, and it lets the message
    // through once in the whole process, even if a second application object is built.
    if (Wenlex_Init(0) != 1 && !std::exchange(s_bFontsReported, true))
        std::fprintf(stderr, "the input method's fonts are missing from wenlex/ of the data folder: texts show "
                             "without their glyphs\n");
    TavKEY_Set_Beep_Hook(&InputMethodBeep);
    RuKEY_Set_Beep_Hook(&InputMethodBeep);
    Wenlex_Set_Beep_Hook(&InputMethodBeep);
    Wenlex_Set_Clipboard_Hook(&InputMethodClipboardRead, &InputMethodClipboardWrite);
    Wenlex_Set_Pos(kImeOffScreen, kImeOffScreen, kImeOffScreen, kImeOffScreen);
    Wenlex_Set_Color(kImeColours[0], kImeColours[1], kImeColours[2], kImeColours[3], kImeColours[4]);
    Wenlex_Set_Len_Text(kImeTextLength);
    Wenlex_Set_On_Off(0);
    m_pGraphics->SetGlyphSource(&m_GlyphSource);

    const auto& parts = CurrentSettings().versionParts;
    m_iVerPartA = parts[0];
    m_iVerPartB = parts[1];
    m_iVerPartC = parts[2];
}

namespace {

// Frees owned objects one after the other, in the order written.
template <class... Owned>
void FreeInOrder(Owned&... owned)
{
    (owned.reset(), ...);
}

}  // namespace

// Everything the application owns goes here, in this one order: what other objects still use goes
// after them, every receive thread ends before its socket, the screens before the data they show.
CGameApp::~CGameApp()
{
    for (const UiSound& sound : kUiSounds) m_pSound->RemoveEffect(sound.id);
    for (const int bank : kFreedPictureBanks) m_pGraphics->UnloadPictures(bank);

    // A close made here is never reported.
    if (m_pRecvThread) m_pRecvThread->SetReport(0);
    // The socket is closed before the join so that a receive waiting on it can come to an end;
    // joining first could wait without limit.
    m_pSocketGame->Close();
    m_pRecvThread->Join();
    m_pSocketRelogin->Close();
    m_pSocketBroker->Close();
    // The current screen is ended while the graphics, sound, battle and server data it may use all
    // still exist.
    Mode(m_iMode)->EndGameMode();
    m_pHttpThread.reset();
    DeleteConnections();
    m_iMode = 0;
    m_iPrevMode = 0;
    for (int id = 0; id <= kModeNotice; ++id) m_apModes[static_cast<std::size_t>(id)].reset();
    FreeInOrder(m_apModes[kModeMovie], m_apModes[kModeExit]);
    m_pServerData->Release();
    // The battle outlives the server data by a few lines, so its pointer is cleared before that
    // object is freed.
    m_pBattle->SetServerData(nullptr);
    FreeInOrder(m_pServerData, m_pMessage);
    // The battle panel, the world list and the terrain go with the battle.
    m_pGraphics->BindSpectatingFlag(nullptr);
    FreeInOrder(m_pBattle, m_pBattlePorts);
    // SwitchMode and Tick feed counts into this object while the program runs; saving has to come
    // before the reset.
    m_pGameData->SaveHitRates();
    m_pGameData.reset();
    m_pEdit->RestoreWindowProc();
    // Users go before what they use: the buttons before the event queue and graphics, the graphics
    // before the codecs it was given, and the sound system last because the buttons point to it.
    FreeInOrder(m_pTextFields, m_pDisplay, m_pEdit, m_pKeys, m_pDialogs, m_pButtons, m_pEvents, m_pCursor, m_pGraphics,
                m_pCodec2, m_pCodec, m_pSound);
}

// The message object keeps a socket for each channel number: 0 for the game, 1 for the relogin, 2
// for the broker. This must run again whenever the sockets are replaced, or the channels would
// point to freed ones.
void CGameApp::SetChannelSockets()
{
    m_pMessage->SetChannelSocket(0, m_pSocketGame.get());
    m_pMessage->SetChannelSocket(1, m_pSocketRelogin.get());
    m_pMessage->SetChannelSocket(2, m_pSocketBroker.get());
}

// Makes unconnected sockets and a receive thread object that is not yet started; ConnectToBroker
// does both. Old connections must go through DeleteConnections first, because the assignments here
// would free sockets their threads still use.
void CGameApp::CreateConnections()
{
    m_pSocketGame = std::make_unique<CSocket>();
    m_pSocketRelogin = std::make_unique<CSocket>();
    m_pSocketBroker = std::make_unique<CSocket>();
    m_pRecvThread = std::make_unique<CRecvThread>(m_hWnd->Queue(), m_pSocketGame.get(), 0, &m_bSocketError);
    if (m_pMessage) SetChannelSockets();
}

// Reporting is switched off first, so that closing the sockets here is not taken for a lost
// connection. Each thread is joined before its socket is freed, and the message object's channels
// are set to null before their sockets go.
void CGameApp::DeleteConnections()
{
    if (m_pRecvThread) m_pRecvThread->SetReport(0);
    m_pSocketGame->Close();
    m_pRecvThread->Join();
    DropRelogin();
    m_pSocketBroker->Close();
    if (m_pBrokerThread) {
        m_pBrokerThread->Join();
        m_pBrokerThread.reset();
    }
    m_pSocketRelogin->Close();
    if (m_pMessage)
        for (int channel = 0; channel < CMessage::kChannelCount; ++channel) m_pMessage->SetChannelSocket(channel, nullptr);
    FreeInOrder(m_pSocketRelogin, m_pSocketBroker, m_pSocketGame, m_pRecvThread);
}

// Returns 0 or an error code. Three zones are tried in a ring from g_iZone: starting at 2, the
// order is 2, 0, 1. The first one that connects ends the search, even if its receive thread then
// fails to start. With `keepZone` that zone becomes the starting point of the next search.
int CGameApp::ConnectToBroker(bool keepZone)
{
    char address[kBrokerAddressSize] = {};
    int port = 0;
    for (int i = 0; i < 3; ++i) {
        const int zone = (g_iZone + i) % 3;
        GetBrokerAddress(zone, address, &port);
        if (!m_pRecvThread->Connect(address, port)) continue;
        if (keepZone) g_iZone = zone;
        // Switched on before the thread starts, so that a failure right at its beginning is
        // already reported.
        m_pRecvThread->SetReport(1);
        if (!m_pRecvThread->Start()) return kErrorThreadNotStarted;
        // Marked running only once the thread really runs.
        m_pRecvThread->SetRunning(1);
        return 0;
    }
    return kErrorNoBroker;
}

// Replaces all connections and heads for the server screen, or for the error screen when the loss
// happens on the server screen itself. A failed connection still leads to the server screen, with
// the code left in m_iErrorCode. The switch itself is left to Tick.
void CGameApp::ReconnectToBroker()
{
    DebugPrint("ReconnectToBroker \n");
    m_bNeedLogin = 1;
    if (m_iMode == kModeServer) {
        m_iErrorCode = kErrorConnectionLost;
        m_iPendingMode = kModeError;
    } else {
        DeleteConnections();
        CreateConnections();
        const int code = ConnectToBroker(true);
        if (code) {
            DebugPrint("broker not reached : %d \n", code);
            m_iErrorCode = code;
        }
        m_iPendingMode = kModeServer;
    }
    m_iFadeLevel = 1;
    m_bFadingIn = 0;
}

bool CGameApp::MarkerIntact() const { return m_szMarker[0] == kMarker[0]; }

// Null both for a null text and for a text without a blank, so callers need one test.
const char* CGameApp::FindBlank(const char* text) { return text ? std::strchr(text, ' ') : nullptr; }

// Returns true, and arms RunRelogin, when the game server's address differs from that of the
// chosen server row. An address of four zeros means none is given and returns false. A zone or row
// outside the table cannot be compared and counts as a change.
bool CGameApp::CheckServerChanged()
{
    const int* ip = m_pServerData->m_aiGameServerIp;
    if (!ip[0] && !ip[1] && !ip[2] && !ip[3]) return false;
    const int zone = g_iZone;
    const int row = m_pServerData->m_iServerIndex;
    if (zone >= 0 && zone < CServerData::kZones && row >= 0 && row < CServerData::kServerRows) {
        const std::uint8_t* own = m_pServerData->m_aServerRows[zone][row].abyAddress;
        if (own[0] == ip[0] && own[1] == ip[1] && own[2] == ip[2] && own[3] == ip[3]) return false;
    }
    m_iReloginState = 0;
    m_iReloginTimeout = kReloginTimeoutSteps;
    m_iReloginPhase = 1;
    m_iReloginRetries = kReloginRetries;
    return true;
}

// Only notes the wish; Tick fades out from level 1 and then switches. An id outside kModeLogin to
// kModeExit is ignored, yet still returned, so the result does not tell whether the request was
// taken.
int CGameApp::RequestMode(int n)
{
    if (n >= kModeLogin && n <= kModeExit) {
        m_bFadingIn = 0;
        m_iPendingMode = n;
        m_iFadeLevel = 1;
    }
    return n;
}

void CGameApp::FailToErrorScreen(int code)
{
    // With this profile flag, the error that first led to the error screen keeps its code: closing
    // connections can bring further errors, and they would hide the cause.
    if (Profile().keepFirstErrorCode && m_iPendingMode == kModeError) return;
    m_bFadingIn = 0;
    m_iPendingMode = kModeError;
    m_iErrorCode = code;
    m_iFadeLevel = 1;
    // Closing here is no failure of the connection: it must not be reported back.
    if (m_pRecvThread) m_pRecvThread->SetReport(0);
    m_pSocketGame->Close();
    m_pSocketRelogin->Close();
    m_pSocketBroker->Close();
    if (Profile().keepFirstErrorCode) m_bSocketError = 0;
}

// Unlike FailToErrorScreen, this leaves the connections open and replaces a code already set.
void CGameApp::EnterErrorDirect(int code)
{
    m_iErrorCode = code;
    m_iPendingMode = kModeError;
    m_bFadingIn = 0;
    m_iFadeLevel = 1;
}

void CGameApp::StartMusic(int mode)
{
    const std::string file = MusicFileName(mode, m_pServerData->m_iBgmId);
    if (!file.empty()) m_pSound->PlayMusic(file.c_str(), 1);
}

// Ignores the current screen and ids outside the table. EndGameMode runs while m_iMode still names
// the old screen, and SetGameMode runs when m_iMode and m_iPrevMode are already updated, so each
// sees its own state.
void CGameApp::SwitchMode(int n)
{
    if (n == m_iMode || n < 0 || n >= kModeCount) return;
    const char* path = PagePath(n);
    if (*path) m_pHttpThread->Enqueue((CurrentSettings().pageHost + path).c_str());
    Mode(m_iMode)->EndGameMode();
    m_iPrevMode = m_iMode;
    m_iMode = n;
    m_iInfoFrame = 0;
    platform::ReportEvent(platform::EventKind::Screen, static_cast<std::uint32_t>(n));
    // m_iErrorCode must be set before the switch, since it is reported here together with the
    // screen.
    if (n == kModeError) platform::ReportEvent(platform::EventKind::Error, static_cast<std::uint32_t>(m_iErrorCode));
    if (m_bActive) {
        // Shows one frame with nothing drawn since BeginFrame, before the new screen sets itself
        // up.
        m_pGraphics->BeginFrame(0);
        void* pixels = nullptr;
        int pitch = 0;
        if (m_pDisplay->Lock(&pixels, &pitch)) {
            m_pGraphics->ComposeFrame(pixels, pitch);
            m_pDisplay->Unlock();
            m_pDisplay->Present();
        }
    }
    Mode(n)->SetGameMode();
    // This comes after SetGameMode, so text that a screen puts into the edit host during its
    // set-up does not last.
    m_pEdit->ClearText();
    m_pGameData->AddHitCount(n, 1);
    StartMusic(n);
}

// Called repeatedly; it does its work only when at least one step of time has passed. Socket
// errors are handled before that test, so they do not wait for a step.
void CGameApp::Tick()
{
    const std::uint32_t step = (m_iMode == kModePlay && m_Settings.m_iGameSpeed) ? kFastBattleStepMs : kStepMs;

    // Raised by the receive threads: a replay sees it when the recorded run did.
    if (const int socketError = static_cast<int>(
            platform::LoggedValue(platform::RunValue::SocketError, [this] { return m_bSocketError.load(); }))) {
        if (Profile().reconnectOnServerClose && socketError == kSocketErrorClosedByServer) {
            ReconnectToBroker();
            m_bSocketError = 0;
        } else {
            FailToErrorScreen(kErrorConnectionLost);
            // Cleared whatever was pending, so a later report cannot stall every tick.
            m_bSocketError = 0;
            return;
        }
    }
    if (m_iMode == kModeNone) return;

    const std::uint32_t now = platform::Milliseconds();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
    // gives 32.
    const std::uint32_t elapsed = now - m_dwLastTick;
    if (elapsed < step) return;

    const auto stepOnce = [this] {
        Mode(m_iMode)->Update();
        BannerRotator().Tick();
        if (++m_iInfoFrame >= m_iInfoFrames) m_iInfoFrame = 0;
    };
    // These two screens get one update for each working tick, however long it took, so a slow load
    // is not followed by a burst of updates.
    if (m_iMode == kModeLoading || m_iMode == kModeServer) {
        Mode(m_iMode)->Update();
        if (++m_iInfoFrame >= m_iInfoFrames) m_iInfoFrame = 0;
        BannerRotator().Tick();
    } else {
        // Catches up on lost time: with a step of 20 ms and 50 ms elapsed, two updates run.
        for (std::uint32_t n = elapsed / step; n > 0; --n) stepOnce();
    }
    m_pGameData->AddHitTicks(m_iMode, elapsed);
    // Runs once for each working tick and not once for each step, so the relogin timeouts count
    // these calls.
    RunRelogin();
    // Carries the unused part of a step over: in the case of 50 ms and a step of 20, the last tick
    // is set 10 ms back, so the pace does not drift.
    m_dwLastTick = now - elapsed % step;

    if (m_iMode != kModeMovie && m_bActive) DrawFrame();

    if (m_bClosing && !m_hWnd->IsDestroyPending() && !m_hWnd->IsDestroyed()) {
        // The level has to be at least 1 here, since doubling 0 would never pass kFadeFull.
        m_iFadeLevel *= 2;
        // The window goes once this tick has returned, never while the object is still in use.
        if (m_iFadeLevel > kFadeFull) m_hWnd->Destroy();
    }
    if (m_bFadingIn) {
        // Fading in halves the level, as in 8, 4, 2, 1; on reaching 1 the screen is told once
        // through OnFadeInEnd.
        m_iFadeLevel /= 2;
        if (m_iFadeLevel <= 1) {
            m_iFadeLevel = 1;
            m_bFadingIn = 0;
            Mode(m_iMode)->OnFadeInEnd();
        }
    }
    if (m_iPendingMode) {
        m_iFadeLevel *= 2;
        // A change away from the battle happens at once, without a fade-out; other screens double
        // the level on each working tick until it passes kFadeFull.
        if (m_iFadeLevel > kFadeFull || m_iMode == kModePlay) {
            m_iFadeLevel = kFadeFull;
            m_bFadingIn = 1;
            const int pending = m_iPendingMode;
            // Cleared before the switch, so that a change requested by the new screen's
            // SetGameMode is kept for later ticks and not wiped out.
            m_iPendingMode = 0;
            SwitchMode(pending);
        }
    }
}

// The screen and the shared controls are drawn into the graphics manager first; only then is the
// display locked and the frame composed into its pixels. Overlays come after the screen's own
// drawing.
void CGameApp::DrawFrame()
{
    Mode(m_iMode)->Draw();
    if (!ModeIn(m_iMode, {kModePlay, kModeLogo, kModeExit}))
        m_pGraphics->DrawPicture(kInfoPictureBase + m_iInfoFrame / 4, kInfoPictureX, kInfoPictureY, kInfoPictureDepth, 0,
                                 nullptr);
    CGraphicsManager* const graphics = m_pGraphics.get();
    m_pTextFields->DrawAll(graphics);
    m_iButtonPass = 0;
    m_pButtons->Draw(graphics, m_iButtonPass);
    m_iButtonPass = 1;
    m_pButtons->Draw(graphics, m_iButtonPass);
    m_pDialogs->DrawAll(graphics);
    m_ComboBoxes.DrawAll(graphics);
    if (!ModeIn(m_iMode, {kModeLogo, kModeNotice, kModeMovie})) m_pCursor->Draw(graphics);

    void* pixels = nullptr;
    int pitch = 0;
    // Without a lock there are no pixels to write to, so this frame is dropped and neither Unlock
    // nor Present is called.
    if (!m_pDisplay->Lock(&pixels, &pitch)) return;
    // The battle's own tank turns the frame by its screen effects, with no banner strip; without one the
    // battle composes as any screen does.
    const CTank* own = m_iMode == kModePlay ? m_pBattle->m_pMyTank : nullptr;
    if (own) {
        // Both effects together are tested first; either single test placed above would catch that
        // case and lose the other effect.
        if (own->m_iFlipTurns && own->m_iWaveTurns)
            m_pGraphics->ComposeFrameFlippedWave(pixels, pitch, 1);
        else if (own->m_iFlipTurns)
            m_pGraphics->ComposeFrameFlipped(pixels, pitch);
        else if (own->m_iWaveTurns)
            m_pGraphics->ComposeFrameWave(pixels, pitch, 1);
        else
            m_pGraphics->ComposeFrame(pixels, pitch);
    } else {
        if (!ModeIn(m_iMode, {kModeLogo, kModeNotice, kModeExit, kModeMovie})) BannerRotator().Draw(graphics);
        // m_iFadeLevel has a visible effect only during a change, a fade-in or closing. The branch
        // for the own tank never uses it.
        if (m_iPendingMode || m_bFadingIn || m_bClosing)
            m_pGraphics->ComposeFrameShifted(pixels, pitch, m_iFadeLevel);
        else
            m_pGraphics->ComposeFrame(pixels, pitch);
    }
    m_pDisplay->Unlock();
    m_pDisplay->Present();
}

// Does nothing without a relogin thread, so both the timeout and DeleteConnections can call it.
// The socket object itself stays for later use.
void CGameApp::DropRelogin()
{
    if (!m_pReloginThread) return;
    m_pSocketRelogin->Close();
    m_pReloginThread->Join();
    m_pReloginThread.reset();
}

// Works while m_iReloginState is 0. Phase 1 finds the port, connects and sends the login message;
// after that, phase 2 only counts down until the answer time is over, then drops the connection
// and returns the state to -1.
void CGameApp::RunRelogin()
{
    if (m_iReloginState != 0) return;
    if (m_iReloginPhase != 1) {
        if (--m_iReloginTimeout <= 0) {
            DropRelogin();
            m_iReloginState = -1;
        }
        return;
    }

    const int* ip = m_pServerData->m_aiGameServerIp;
    int port = Profile().reloginDefaultPort;
    bool matched = false;
    if (g_iZone >= 0 && g_iZone < CServerData::kZones) {
        // The count is capped at the table's size, so a larger count cannot lead the loop past the
        // last row.
        const int rows = std::min(m_pServerData->m_aiServerCount[g_iZone], CServerData::kServerRows);
        for (int i = 0; i < rows; ++i) {
            const CServerRow& row = m_pServerData->m_aServerRows[g_iZone][i];
            const std::uint8_t* a = row.abyAddress;
            if (a[0] != ip[0] || a[1] != ip[1] || a[2] != ip[2] || a[3] != ip[3]) continue;
            matched = true;
            // A row without ports gives its base port rather than a division by zero.
            port = row.wPortBase + (row.byPortCount > 0 ? platform::Random() % row.byPortCount : 0);
        }
    }
    if (!matched && port == 0) return;   // no default port: nothing happens, phase 1 stays
    if (!g_bReloginOnce) return;
    g_bReloginOnce = 0;

    char address[kBrokerAddressSize];
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", ip[0] & 0xFF, ip[1] & 0xFF, ip[2] & 0xFF, ip[3] & 0xFF);
    // Made without the pointer to m_bSocketError that the game's receive thread gets, so this
    // thread has no access to the flag that sends Tick to its error handling.
    m_pReloginThread = std::make_unique<CRecvThread>(m_hWnd->Queue(), m_pSocketRelogin.get(), 1);
    m_pReloginThread->SetReport(1);
    if (m_pReloginThread->Reconnect(address, port)) {
        if (m_pReloginThread->Start()) m_pReloginThread->SetRunning(1);
        std::uint8_t digest[kLoginDigestSize] = {};
        std::uint8_t block[2 * kLoginFieldSize] = {};
        std::uint8_t enciphered[2 * kLoginFieldSize] = {};
        g_PacketCipher.LoginDigest(m_pServerData->m_szMyId, m_pServerData->m_szMyPassword, digest);
        // The id fills the first half of the block and the password the second; the block is
        // enciphered as a whole and follows the digest in the message body.
        PutLoginField(m_pServerData->m_szMyId, block);
        PutLoginField(m_pServerData->m_szMyPassword, block + kLoginFieldSize);
        g_PacketCipher.EncryptLoginBlock(block, enciphered, sizeof block);
        m_pMessage->SetMessage(C_LGIN_KILL);
        m_pMessage->Body().PutBytes(digest, sizeof digest);
        m_pMessage->Body().PutBytes(enciphered, sizeof enciphered);
        m_pMessage->SendMessage1(1, 0);
        m_iReloginTimeout = kReloginAnswerSteps;
        // Phase 2 keeps later calls from connecting again; from now on they only count
        // m_iReloginTimeout down.
        m_iReloginPhase = 2;
    } else {
        m_pSocketRelogin->Close();
        m_pReloginThread.reset();
        if (m_iReloginRetries == 0) m_iReloginState = -1;
        --m_iReloginRetries;
    }
}
