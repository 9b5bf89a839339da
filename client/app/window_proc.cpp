// The main window's procedure and the application's message dispatcher.
#include <cstring>

#include "client/widgets/banner_links.h"
#include "client/widgets/banner_rotator.h"
#include "client/widgets/video_player.h"
#include "client/app/game_app.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/recv_ring.h"
#include "client/sound/sound_system.h"
#include "client/app/startup.h"
#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"
#include "platform/window.h"

namespace {

// Repeated releases at one spot: the 26th in a row within 20 px is swallowed.
constexpr int kRepeatRadiusSquared = 400;
constexpr int kMaxRepeatedReleases = 25;
int g_ptLastUpX = 0;
int g_ptLastUpY = 0;
int g_nUpRepeat = 0;

// Key and character messages: the hidden edit line has the keyboard focus and takes them first.
bool IsEditLineMessage(std::uint32_t message)
{
    return message >= platform::WM_KEYDOWN && message <= platform::WM_SYSKEYUP;
}

}  // namespace

// Compares like strcmp: 0 means the whole name equals entry n. A null name, an index out of range
// and an unused entry all give 1, so callers must test for 0.
int IsListedName(const char* name, int n)
{
    if (!name || n < 0 || n >= kListedNameCount) return 1;
    const std::string entry = CurrentSettings().ListedName(n);
    // An unused entry stands for nobody.
    if (entry.empty()) return 1;
    return std::strcmp(name, entry.c_str());
}

// As IsListedName, but for a name that may be followed by blanks or lack a final zero: it is read
// up to the first zero or blank, at most kListedNameBytes - 1 characters. An n out of range needs
// no test here, since ListedName then gives an empty text, which counts as no match.
int IsListedNameField(const char* name, int n)
{
    if (!name) return 1;
    char cut[kListedNameBytes] = {};
    std::size_t i = 0;
    while (i + 1 < sizeof cut && name[i] && name[i] != ' ') {
        cut[i] = name[i];
        ++i;
    }
    std::string entry = CurrentSettings().ListedName(n);
    if (entry.size() > kListedNameBytes - 1) entry.resize(kListedNameBytes - 1);
    if (entry.empty()) return 1;
    return std::strcmp(cut, entry.c_str());
}

bool IsOwnNameListed(const char* name)
{
    for (int n = 0; n < kListedNameCount; ++n)
        if (IsListedName(name, n) == 0) return true;
    return false;
}

// A needed login stops the message in every mode. In kModeWait and kModeRoom only a listed name
// sends it, in kModeShop only a player who did not come from the room.
bool KeepAliveDue(int mode, bool needLogin, bool ownNameListed, bool shopFromRoom)
{
    if (needLogin) return false;
    if (mode == kModeWait || mode == kModeRoom) return ownNameListed;
    if (mode == kModeShop) return !shopFromRoom;
    return true;
}

// Checks the frame in the given ring slot, hands it to the current mode and then does the
// application's own part for two login messages. False means that there is no ring, or that the
// frame was refused and the error screen has been asked for.
bool CGameApp::DispatchFrame(int slot)
{
    if (!g_pRecvRing) return false;
    ReceivedFrame frame;
    if (ReadRingFrame(*g_pRecvRing, slot, frame) != FrameCheckResult::Accepted) {
        FailToErrorScreen(kErrorConnectionLost);
        return false;
    }
    const int size = static_cast<int>(frame.size);
    Mode(m_iMode)->ProcessMessage(size, frame.id, frame.body);
    // m_iPendingMode is read after the current mode has run, so a mode set during that call gets
    // the same frame too; 0 means none is pending.
    if (m_iPendingMode && m_iPendingMode != m_iMode) Mode(m_iPendingMode)->ProcessMessage(size, frame.id, frame.body);

    if (frame.id == S_LGIN_KILL) {
        DropRelogin();
        // The size is tested first, so an empty body is never read; it counts like a first byte of
        // 0.
        if (size > 0 && frame.body[0]) {
            m_iReloginState = 0;
            m_iReloginPhase = 1;
        } else {
            m_iReloginState = -1;
        }
    } else if (frame.id == S_LGIN_HITRESET && size > 0 && frame.body[0] == 0) {
        m_pGameData->ClearHitRates();
    }
    return true;
}

void CGameApp::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    switch (message) {
    case platform::WM_SETFOCUS:
        m_pEdit->SetFocus();
        break;
    case platform::WM_ACTIVATEAPP:
        m_bActive = wParam ? 1 : 0;
        // Key releases go to the other application from now on, so keys held at this moment would
        // otherwise stay down.
        if (!m_bActive) m_pKeys->Clear();
        return;
    case platform::WM_KEYDOWN:
        m_pTextFields->OnKeyDown(static_cast<int>(wParam), m_hWnd->IsKeyHeld(platform::VK_SHIFT));
        // The press is withheld and the release closes the dialog, so a held Escape with its
        // repeated presses closes only one.
        if (wParam == platform::VK_ESCAPE && m_pDialogs->IsOpen()) return;
        break;
    case platform::WM_KEYUP:
        if (wParam == platform::VK_ESCAPE && m_pDialogs->IsOpen()) {
            m_pDialogs->CloseTop();
            return;
        }
        break;
    case platform::WM_CHAR:
        m_pTextFields->OnChar();
        break;
    case platform::WM_MOUSEMOVE: {
        const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);
        m_pCursor->m_nShape = BannerCursorShape(m_iMode, x, y, m_pCursor->m_nShape);
        m_pCursor->SetPos(x, y);
        m_pButtons->OnMouseMove(x, y);
        m_pDialogs->Drag(x, y);
        m_ComboBoxes.OnMouseMove(x, y);
        break;
    }
    case platform::WM_LBUTTONDOWN: {
        const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);
        if (!m_pDialogs->IsOpen()) m_pButtons->OnMouseDown(x, y);
        m_pTextFields->OnMouseDown(x, y);
        m_ComboBoxes.OnMouseDown(x, y);
        OpenBannerClick(m_iMode, x, y, BannerRotator());
        break;
    }
    case platform::WM_LBUTTONUP: {
        const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);
        if (!m_pDialogs->IsOpen()) m_pButtons->OnMouseUp(x, y);
        m_ComboBoxes.OnMouseUp(x, y);
        break;
    }
    case platform::WM_COMSIK:
        // A handled frame goes on like every other message; one that failed its check ends here.
        if (!DispatchFrame(static_cast<int>(wParam))) return;
        break;
    default:
        break;
    }

    m_pSound->OnMciNotify(message, wParam, lParam);
    m_pKeys->OnKeyMessage(message, static_cast<int>(wParam));
    // The mode gets no window messages during a change of mode, a fade-in or closing; frames
    // passed on by DispatchFrame are not held back by this.
    if (!m_iPendingMode && !m_bFadingIn && !m_bClosing) Mode(m_iMode)->OnWindowMessage(message, wParam, lParam);
}

platform::LRESULT MainWindowProc(platform::Window& window, const platform::Message& message)
{
    switch (message.message) {
    case platform::WM_DESTROY:
        delete g_pApp;
        g_pApp = nullptr;
        if (!g_bSecondInstance) CloseInstanceMutex();
        window.Queue().PostQuit(0);
        return 0;
    case platform::WM_CLOSE:
        // Returning 0 without the default processing keeps the window open in these modes.
        if (g_pApp && ModeIn(g_pApp->m_iMode, {kModeRoom, kModePlay, kModeLoading})) return 0;
        break;
    case platform::WM_TIMER:
        if (!g_pApp) break;
        if (message.wParam == kTimerSecond) {
            g_pApp->m_pDialogs->OnTimer();
        } else if (message.wParam == CVideoPlayer::kTimerId) {
            // The movie plays on, whatever the screens are doing (as the video device does).
            CVideoPlayer::OnTimer();
        } else if (message.wParam == kTimerMinute) {
            const bool listed = IsOwnNameListed(g_pApp->m_pServerData->m_szMyId);
            if (KeepAliveDue(g_pApp->m_iMode, g_pApp->m_bNeedLogin == 1, listed, g_pApp->m_bShopFromRoom != 0)) {
                g_pApp->m_pMessage->SetMessage(C_LGIN_ALIVE);
                g_pApp->m_pMessage->SendMessage1(0, 0);
            }
        }
        break;
    case platform::WM_LBUTTONUP: {
        const int x = platform::MouseX(message.lParam), y = platform::MouseY(message.lParam);
        const int dx = x - g_ptLastUpX, dy = y - g_ptLastUpY;
        // From 100,100 to 112,116 gives 144 + 256 = 400 and starts the count over; to 110,115
        // gives 325 and is a repeat. The distance is taken from the last release let through, so a
        // slow drift counts as well. Once past the limit, releases are dropped until one lands 20
        // px or more away.
        if (dx * dx + dy * dy >= kRepeatRadiusSquared) {
            g_nUpRepeat = 0;
        } else if (++g_nUpRepeat > kMaxRepeatedReleases) {
            return 0;
        }
        g_ptLastUpX = x;
        g_ptLastUpY = y;
        break;
    }
    default:
        break;
    }
    if (g_pApp) g_pApp->OnWindowMessage(message.message, message.wParam, message.lParam);
    return platform::DefWindowProc(window, message);
}

// While the edit line has the focus, its keys go to it alone and MainWindowProc is not called from
// here.
platform::LRESULT WndProc(platform::Window& window, const platform::Message& message)
{
    if (g_pApp && g_pApp->m_pEdit->HasFocus() && IsEditLineMessage(message.message))
        return g_pApp->m_pEdit->WindowProc(message.message, message.wParam, message.lParam);
    return MainWindowProc(window, message);
}

// The reference point returns to 0,0, so a first release within 20 px of that corner already
// counts as a repeat.
void ResetClickFilter()
{
    g_ptLastUpX = g_ptLastUpY = g_nUpRepeat = 0;
}
