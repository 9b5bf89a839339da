/*
 * Gives the small front-end screens their loading, timing and leaving. Logo, notice and exit count
 * Update ticks, while the movie runs on window messages and the error screen waits for its
 * button's click event. A key or mouse press cuts the logo, notice or movie short; the first two
 * just move their state on and let the next Update make the request. A screen ends either by
 * requesting the server selection or by setting m_bClosing, and its EndGameMode then releases what
 * it loaded.
 */
#include "client/screens/small_screens.h"

#include "client/app/game_app.h"
#include "client/render/display.h"
#include "client/screens/screen_widgets.h"
#include "client/sound/sound_system.h"
#include "client/widgets/video_player.h"
#include "platform/window.h"

// GMovieMode creates the player on entry and StopMovie deletes it, so the pointer is null before
// the movie starts and after it ends.
CVideoPlayer* g_pMoviePlayer = nullptr;

namespace {

constexpr int kScreenPictures = 1000;
constexpr int kInfoPictures = 900;
// The error code is added to this number: code 3 shows picture 303.
constexpr int kErrorTextPictures = 300;
constexpr int kLogoSound = 50;
constexpr int kFullBrightness = 100;
constexpr int kBrightnessStep = 4;   // percent per tick of a logo fade
// 25 ticks of 4 percent make exactly 100, so a fade ends at full brightness or at 0. Changing one
// of the two values means changing the other.
constexpr int kFadeTicks = 25;
// The error screen's exit button.
constexpr int kCloseButtonX = 572, kCloseButtonY = 452;
constexpr int kCloseButtonPicture = 1001;
constexpr int kHoverSound = 4, kClickSound = 5;

bool IsKeyOrClick(std::uint32_t message)
{
    return message == platform::WM_KEYDOWN || message == platform::WM_LBUTTONDOWN;
}

void SetBrightness(int percent) { g_pApp->m_pGraphics->SetBrightness(percent); }

}  // namespace

void LeaveSimpleScreen(bool infoPictures)
{
    if (infoPictures)
        LeaveScreenWidgets({kInfoPictures, kScreenPictures});
    else
        LeaveScreenWidgets({kScreenPictures});
}

void GLogoMode::SetGameMode()
{
    g_pApp->m_pGraphics->LoadPictureFile(kScreenPictures, "logo.i16");
    g_pApp->m_pSound->LoadEffect(kLogoSound, "logo.wav");
    g_pApp->m_pSound->PlayEffect(kLogoSound, 0);
    m_iLogoState = 0;
    m_iAnimTicks = 0;
}

void GLogoMode::EndGameMode()
{
    LeaveSimpleScreen(false);
    g_pApp->m_pSound->RemoveEffect(kLogoSound);
}

// The tick count restarts at 0, and Update raises it before looking at the state, so the first
// tick of a new state counts as 1.
void GLogoMode::Next(int state)
{
    m_iAnimTicks = 0;
    m_iLogoState = state;
}

// The states last 11, 25, 31, 25, 25, 21 and 25 ticks, 163 in all; the next tick makes the
// request. The waits use > and the fades >=, which is why a wait written with 10 lasts 11 ticks.
void GLogoMode::Update()
{
    ++m_iAnimTicks;
    switch (m_iLogoState) {
    case 0:
        if (m_iAnimTicks > 10) Next(1);
        break;
    case 1:
        // Brightness rises from 4 percent on the first tick to 100 on the 25th.
        SetBrightness(kBrightnessStep * m_iAnimTicks);
        if (m_iAnimTicks >= kFadeTicks) Next(2);
        break;
    case 2:
        if (m_iAnimTicks > 30) Next(3);
        break;
    case 3:
        // The same step downwards: 96 percent on the first tick, 0 on the 25th.
        SetBrightness(kBrightnessStep * (kFadeTicks - m_iAnimTicks));
        if (m_iAnimTicks >= kFadeTicks) Next(4);
        break;
    case 4:
        SetBrightness(kBrightnessStep * m_iAnimTicks);
        if (m_iAnimTicks >= kFadeTicks) Next(5);
        break;
    case 5:
        if (m_iAnimTicks > 20) Next(6);
        break;
    case 6:
        SetBrightness(kBrightnessStep * (kFadeTicks - m_iAnimTicks));
        if (m_iAnimTicks >= kFadeTicks) Next(kRequestState);
        break;
    case kRequestState:
        // The last fade ends at 0, and the brightness belongs to the shared graphics manager, so
        // without this the next screen would start dark. Moving to kDoneState makes the request
        // happen once.
        SetBrightness(kFullBrightness);
        m_iLogoState = kDoneState;
        g_pApp->RequestMode(kModeServer);
        break;
    default:
        break;
    }
}

void GLogoMode::Draw()
{
    g_pApp->m_pGraphics->BeginFrame(0);
    // The logo belongs to the first fade in, wait and fade out. In the other states just the
    // cleared frame is shown, so the second round of fades has no picture.
    if (m_iLogoState >= 1 && m_iLogoState <= 3) g_pApp->m_pGraphics->DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
}

void GLogoMode::OnWindowMessage(std::uint32_t message, platform::WPARAM, platform::LPARAM)
{
    // From kRequestState on the request is under way and further presses are ignored. Before that
    // a press jumps there from any state, and the next Update asks for the server selection.
    if (!IsKeyOrClick(message) || m_iLogoState >= kRequestState) return;
    SetBrightness(kFullBrightness);
    m_iAnimTicks = 0;
    m_iLogoState = kRequestState;
}

void GNoticeMode::SetGameMode()
{
    m_iAnimTicks = 0;
    g_pApp->m_pGraphics->LoadPictureFile(kScreenPictures, "notice.i16");
    // The display gets the new palette only when the colour table loads; otherwise it keeps the
    // one it has.
    if (g_pApp->m_pGraphics->LoadColorTable("notice.pal"))
        g_pApp->m_pDisplay->SetPalette(reinterpret_cast<const std::uint8_t*>(g_pApp->m_pGraphics->m_aPalette.data()));
}

void GNoticeMode::EndGameMode() { LeaveSimpleScreen(false); }

void GNoticeMode::Update()
{
    // Comparing with == makes one request at tick 600, although the counter goes on rising until
    // the screen changes.
    if (++m_iAnimTicks == kShowTicks) g_pApp->RequestMode(kModeServer);
}

void GNoticeMode::Draw()
{
    g_pApp->m_pGraphics->BeginFrame(0);
    g_pApp->m_pGraphics->DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
}

void GNoticeMode::OnWindowMessage(std::uint32_t message, platform::WPARAM, platform::LPARAM)
{
    // Setting 599 lets the next Update reach 600 and make the request itself. Once 600 is reached
    // a press does nothing, so the counter cannot pass that value twice.
    if (IsKeyOrClick(message) && m_iAnimTicks < kShowTicks) m_iAnimTicks = kShowTicks - 1;
}

namespace {

// Several paths end the movie and EndGameMode comes after them, so a second call must find null
// and return. The player is closed before it is deleted.
void StopMovie()
{
    if (!g_pMoviePlayer) return;
    g_pMoviePlayer->Close();
    delete g_pMoviePlayer;
    g_pMoviePlayer = nullptr;
}

}  // namespace

void GMovieMode::SetGameMode()
{
    g_pMoviePlayer = new CVideoPlayer;
    if (g_pMoviePlayer->Open(*g_pApp->m_hWnd, *g_pApp->m_pDisplay, "test.avi", platform::kFrameWidth,
                             platform::kFrameHeight)) {
        g_pMoviePlayer->Play();
    } else {
        // A movie that cannot be played is skipped.
        StopMovie();
        g_pApp->RequestMode(kModeServer);
    }
}

void GMovieMode::EndGameMode()
{
    // After a normal end or a press the player is already gone and this does nothing; it matters
    // when the screen is left in some other way. The frame is cleared once playback has stopped.
    StopMovie();
    g_pApp->m_pGraphics->BeginFrame(0);
}

void GMovieMode::OnWindowMessage(std::uint32_t message, platform::WPARAM, platform::LPARAM lParam)
{
    if (message == platform::WM_MUSIC_DONE) {
        // The end of the movie, reported for the player's own device.
        if (!g_pMoviePlayer || lParam != static_cast<platform::LPARAM>(g_pMoviePlayer->m_nDevice)) return;
        g_pMoviePlayer->m_bFinished = 1;
        StopMovie();
        g_pApp->RequestMode(kModeServer);
        return;
    }
    // Other messages leave the movie running; a key or mouse press stops it and moves on.
    if (!IsKeyOrClick(message)) return;
    StopMovie();
    g_pApp->RequestMode(kModeServer);
}

void GExitMode::SetGameMode()
{
    g_pApp->m_pGraphics->LoadPictureFile(kScreenPictures, "zucomix.i16");
    m_iAnimTicks = 0;
}

void GExitMode::EndGameMode() { LeaveSimpleScreen(true); }

void GExitMode::Update()
{
    // The counter is 1 at the first Update, so the program is told to close on that tick.
    if (++m_iAnimTicks > 0) g_pApp->m_bClosing = 1;
}

void GExitMode::Draw()
{
    g_pApp->m_pGraphics->BeginFrame(0);
    if (g_pApp->m_bActive) g_pApp->m_pGraphics->DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
}

void GExitMode::OnWindowMessage(std::uint32_t message, platform::WPARAM, platform::LPARAM)
{
    // The counter is still 0 before the first Update, so a press that early is ignored.
    if (IsKeyOrClick(message) && m_iAnimTicks > 0) g_pApp->m_bClosing = 1;
}

void GErrorMode::SetGameMode()
{
    CGameApp& app = *g_pApp;
    app.m_iInfoFrames = 4 * app.m_pGraphics->LoadPictureFile(kInfoPictures, "cinfo01.i16");
    app.m_pGraphics->LoadPictureFile(kScreenPictures, "Error.i16");
    app.m_pButtons->AddButton(kCloseButton, kCloseButtonX, kCloseButtonY, kCloseButtonPicture, kHoverSound, kClickSound,
                              nullptr);
    // The message is a picture chosen by m_iErrorCode and shown in the middle of the frame; the
    // code has to be set before this screen is entered.
    app.m_pDialogs->NewDialog(platform::kFrameWidth / 2, platform::kFrameHeight / 2,
                              kErrorTextPictures + app.m_iErrorCode, kDialogSeconds, nullptr, nullptr);
    // The screen before may have been left in the middle of a fade, which would keep the error
    // text dark.
    app.m_pGraphics->SetBrightness(kFullBrightness);
}

void GErrorMode::EndGameMode() { LeaveSimpleScreen(true); }

void GErrorMode::Update()
{
    CUiEventQueue& events = *g_pApp->m_pEvents;
    while (CUiEvent* event = events.Peek()) {
        if (event->m_nKind == kUiEventClick && event->m_nId == kCloseButton) {
            // Disabling the button first keeps the Ctrl+X shortcut from posting another click
            // while the program closes.
            g_pApp->m_pButtons->Enable(kCloseButton, 0);
            g_pApp->m_bClosing = 1;
        }
        // Every event is removed, whether or not it was the button's click, since Peek would
        // otherwise return the same one and the loop would not end.
        events.Remove(event);
    }
}

void GErrorMode::Draw()
{
    if (!g_pApp->m_bActive) return;
    g_pApp->m_pGraphics->BeginFrame(0);
    g_pApp->m_pGraphics->DrawPicture(kScreenPictures, 0, 0, 0, 0, nullptr);
}

void GErrorMode::OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM)
{
    // Ctrl+X closes the program as the button does.
    if (message == platform::WM_KEYUP && wParam == 'X' && CtrlHeld()) PostClickIfEnabled(kCloseButton);
}
