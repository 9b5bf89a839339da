// The one application object of the client: it owns every other object for the whole run, runs the
// fixed-step main loop (Tick), switches screens with a fade, routes window messages and received
// frames to the screens, sends the keep-alive and runs the relogin connection of channel 1. Window
// thread only; receive threads reach it through WM_COMSIK and the socket-error flag.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "client/app/battle_app_ports.h"
#include "client/battle/battle.h"
#include "client/server_data/battle_settings.h"
#include "client/widgets/combo_box_list.h"
#include "client/widgets/cursor.h"
#include "client/widgets/edit_host.h"
#include "client/data/game_data.h"
#include "client/widgets/key_state.h"
#include "client/data/lzh_codec.h"
#include "client/widgets/msg_dialog_list.h"
#include "client/widgets/push_button_list.h"
#include "client/widgets/text_field_list.h"
#include "client/widgets/ui_event_queue.h"
#include "client/app/game_mode.h"
#include "client/render/graphics_manager.h"
#include "client/server_data/server_data.h"
#include "client/render/wenlex_glyph_source.h"
#include "platform/window_messages.h"

namespace platform {
class Window;
}
class CDisplay;
class CSoundSystem;
class CSocket;
class CRecvThread;
class CHttpHitThread;
class CMessage;

class CGameApp {
public:
    static constexpr std::uint32_t kStepMs = 50;
    static constexpr std::uint32_t kFastBattleStepMs = 40;
    static constexpr int kFadeFull = 256;
    static constexpr int kReloginRetries = 5;
    static constexpr int kReloginTimeoutSteps = 400;
    static constexpr int kReloginAnswerSteps = 40;

    CGameApp(platform::Window& window);
    ~CGameApp();
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    void Tick();
    bool CheckServerChanged();
    static const char* FindBlank(const char* text);

    // 1 <= n <= 14: a faded switch to screen n; anything else changes nothing. Returns n.
    int RequestMode(int n);
    void SwitchMode(int n);
    void FailToErrorScreen(int code);
    // The error screen with `code`, entered at once: replaces a pending request (an error screen already
    // pending included) and leaves every connection open. The second program's screens enter it this way
    // where the first program calls FailToErrorScreen (see BuildProfile::directErrorEntry).
    void EnterErrorDirect(int code);
    // Second program: a connection the server closed leads back to a broker.
    void ReconnectToBroker();

    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);

    // The channel-0 connection to a broker, trying zones g_iZone, +1, +2: 0 connected and the receive
    // thread started, 1 no broker reached, 2 the thread did not start. `keepZone`: g_iZone becomes the
    // zone that answered.
    int ConnectToBroker(bool keepZone);
    // Sockets and the channel-0 receive thread, made anew.
    void CreateConnections();
    // Every receive thread is stopped before its socket goes.
    void DeleteConnections();

    // The main loop runs only while the marker text written by the constructor is unchanged.
    bool MarkerIntact() const;

    GMode* Mode(int id) const { return m_apModes[static_cast<std::size_t>(id)].get(); }

    // Game settings of the room (mode, speed, team damage, boss mask), shared with the server data.
    CBattleSettings m_Settings;
    char m_szMarker[256] = {};
    std::unique_ptr<CServerData> m_pServerData;
    int m_iInfoFrame = 0;
    int m_iInfoFrames = 0;
    int m_iVerPartA = 0, m_iVerPartB = 0, m_iVerPartC = 0;
    std::atomic<int> m_bSocketError{0};
    int m_iPendingMode = 0;
    int m_iFadeLevel = kFadeFull;
    int m_bActive = 1;
    int m_bFadingIn = 1;
    int m_bNeedLogin = 1;
    std::unique_ptr<CSocket> m_pSocketGame;
    std::unique_ptr<CRecvThread> m_pRecvThread;
    std::unique_ptr<CSocket> m_pSocketRelogin;
    std::unique_ptr<CRecvThread> m_pReloginThread;
    std::unique_ptr<CSocket> m_pSocketBroker;
    std::unique_ptr<CRecvThread> m_pBrokerThread;
    std::unique_ptr<CHttpHitThread> m_pHttpThread;
    platform::Window* m_hWnd = nullptr;
    int m_iMode = 0;
    int m_iPrevMode = 0;
    int m_iErrorCode = 0;
    int m_bClosing = 0;
    std::unique_ptr<CGameData> m_pGameData;
    // The battle: terrain, world list and panel, built between the game data and the message builder.
    std::unique_ptr<CAppBattlePorts> m_pBattlePorts;
    std::unique_ptr<CBattle> m_pBattle;
    std::unique_ptr<CMessage> m_pMessage;
    std::array<std::unique_ptr<GMode>, kModeCount> m_apModes;
    std::uint32_t m_dwLastTick = 0;
    int m_bShopFromRoom = 0;
    // The room's countdowns in ticks (set to 600 by the screens that lead into the room): the master's
    // start countdown and the ready reminder of a player who is not ready.
    int m_iMasterCountdown = 0;
    int m_iReadyReminder = 0;
    // The second-stage login has been answered (S_WAIT_LOGIN, whatever its code).
    int m_bGameLoginOk = 0;
    // Cleared for the rest of the run once the room, the waiting room or the play screen finds chat
    // macros sent at machine-like intervals.
    int m_bMacroAllowed = 1;
    // The lobby's first update of the run has been (the options are fetched once per run).
    int m_bLobbyRequested = 0;
    // The options screen may load the options from the server (once per run).
    int m_iOptionFlag = 1;
    std::unique_ptr<CEditHost> m_pEdit;
    std::unique_ptr<CCursor> m_pCursor;
    std::unique_ptr<CGraphicsManager> m_pGraphics;
    CWenlexGlyphSource m_GlyphSource;   // text glyphs from the input-method library
    std::unique_ptr<CLzhCodec> m_pCodec;
    std::unique_ptr<CLzhCodec> m_pCodec2;
    std::unique_ptr<CKeyState> m_pKeys;
    std::unique_ptr<CDisplay> m_pDisplay;
    std::unique_ptr<CSoundSystem> m_pSound;
    std::unique_ptr<CUiEventQueue> m_pEvents;
    std::unique_ptr<CPushButtonList> m_pButtons;
    std::unique_ptr<CMsgDialogList> m_pDialogs;
    std::unique_ptr<CTextFieldList> m_pTextFields;
    CComboBoxList m_ComboBoxes;
    int m_iPcRoom = 0;
    int m_iReloginState = -1;
    int m_iReloginRetries = kReloginRetries;
    int m_iReloginTimeout = 0;
    int m_iReloginPhase = 0;
    // The waiting room's last room request was a create (1) or a join (0); a lost one is sent again.
    int m_bRoomCreatePending = 0;
    int m_iButtonPass = 0;
    // The mini-map switch, kept in the player file map.dat (one byte, 1 on).
    static constexpr const char* kMiniMapFile = "map.dat";
    int m_bMiniMap = 0;
    // The ring position of each shop column, kept for the whole run.
    int m_aiShopPage[4] = {};
    // Second program: a room value and a flag its room and shop use.
    int m_iRoomValue = 0;
    int m_bRoomFlag = 1;

private:
    void SetChannelSockets();
    void DrawFrame();
    void RunRelogin();
    void DropRelogin();
    // False when the frame failed its check (the error screen follows) and goes no further.
    bool DispatchFrame(int slot);
    // The music a screen starts with: "stage%05d.mid" in the battle, none for the intro movie, else
    // "GM%02d.mid" by screen id.
    void StartMusic(int mode);

};

// The music file of a screen (empty: none). `bgmId` is the battle's music number.
std::string MusicFileName(int mode, int bgmId);
// The page path of a screen ("" when it has none).
const char* PagePath(int mode);
// Whether the minute timer sends the keep-alive in this state.
bool KeepAliveDue(int mode, bool needLogin, bool ownNameListed, bool shopFromRoom);
// 0 when `name` equals entry n of the built-in name list (an unused entry never matches), else nonzero.
int IsListedName(const char* name, int n);
// As IsListedName, with `name` cut at its first blank and both cut at 12 characters.
int IsListedNameField(const char* name, int n);
// Whether the own id is one of the twelve listed names.
bool IsOwnNameListed(const char* name);

// The window procedure of the main window: keys and typed characters go to the hidden edit line first,
// which passes them on to MainWindowProc; everything else goes there directly.
platform::LRESULT WndProc(platform::Window& window, const platform::Message& message);
platform::LRESULT MainWindowProc(platform::Window& window, const platform::Message& message);

extern CGameApp* g_pApp;
extern int g_bReloginOnce;
extern int g_iZone;
extern int g_bSecondInstance;
