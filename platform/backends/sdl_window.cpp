#include "platform/backends/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/backends/null_sound.h"
#include "platform/backends/sdl_display.h"
#include "platform/backends/sdl_mixer_sound.h"
#include "platform/frame_fit.h"
#include "platform/key_table.h"
#include "platform/message_box.h"

namespace platform {

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlDisplay> display;
    std::unique_ptr<SoundBackend> sound;

    ~Impl()
    {
        display.reset();
        sound.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

WindowOptions Registered(WindowOptions options)
{
    options.headless = false;
    options.registerInstance = true;
    return options;
}

Uint32 BoxFlags(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

// Opening the desktop's display can fail for a moment (its connection queue is full); with a desktop
// announced it is tried a few times.
constexpr int kVideoAttempts = 5;
constexpr Uint32 kVideoRetryMilliseconds = 40;

// Starts SDL's video on a desktop. Without one SDL settles for a driver nobody sees; that is no display,
// unless that driver was asked for.
bool InitVideo(std::string* error)
{
    const bool forced = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    const bool desktopAnnounced = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
    for (int attempt = 0; attempt < kVideoAttempts; ++attempt) {
        if (attempt > 0) SDL_Delay(kVideoRetryMilliseconds);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = SDL_GetError();
        } else {
            const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            if (forced || (driver != "offscreen" && driver != "dummy" && driver != "evdev")) return true;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (error) *error = "no desktop to show a window on";
        }
        if (!desktopAnnounced) return false;
    }
    return false;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error)
{
    // Signals are ours (SIGTERM becomes WM_CLOSE); text composition is shown by the desktop's input method.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Closing the window is a WM_CLOSE, which the program may refuse; it is not a request to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!InitVideo(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    // Resizable in either state, so the window manager's own full screen gets the whole picture too.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Rect usable{0, 0, kFrameWidth, kFrameHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kFrameWidth, kFrameHeight};
    const int scale = FirstWindowScale(options.windowScale, usable.w, usable.h);
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    kFrameWidth * scale, kFrameHeight * scale, flags);
    if (impl->window) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(options, std::move(impl)));
}

SdlWindow::SdlWindow(const WindowOptions& options, std::unique_ptr<Impl> impl)
    : Window(Registered(options)), m_impl(std::move(impl))
{
    SDL_Window* const window = m_impl->window;
    SetMessageBoxPresenter([window](const std::string& text, const std::string& caption, MessageBoxIcon icon) {
        return SDL_ShowSimpleMessageBox(BoxFlags(icon), caption.c_str(), text.c_str(), window) == 0;
    });
    ShowSystemCursor(false);
    SDL_StartTextInput();
    // The desktop's focus comes with the window's events, at a pump.
    Opened({});
}

SdlWindow::~SdlWindow()
{
    SetMessageBoxPresenter({});
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_ENABLE);
}

DisplayBackend* SdlWindow::Display()
{
    if (!m_impl->display) m_impl->display = std::make_unique<SdlDisplay>(m_impl->window, m_impl->renderer);
    return m_impl->display.get();
}

SoundBackend* SdlWindow::Sound()
{
    if (!m_impl->sound) {
        std::string error;
        m_impl->sound = SdlMixerSound::Open(&error);
        if (!m_impl->sound) {
            std::fprintf(stderr, "no audio device (%s): sound is off\n", error.c_str());
            m_impl->sound = std::make_unique<NullSound>();
        }
    }
    return m_impl->sound.get();
}

void SdlWindow::ShowSystemCursor(bool show)
{
    Window::ShowSystemCursor(show);
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

namespace {

FrameRect WindowFit(SDL_Window* window)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return FitFrame(width, height);
}

// The frame pixel under a window point (points, as SDL's mouse events give them).
FramePoint ToFrame(SDL_Window* window, int x, int y) { return AreaToFrame(WindowFit(window), x, y); }

}  // namespace

void SdlWindow::ApplyTextInputCaret(const TextCaret& caret)
{
    // The rectangle is in window coordinates; the caret is in frame coordinates.
    const FrameRect fit = WindowFit(m_impl->window);
    const FramePoint topLeft = FrameToArea(fit, caret.x, caret.y);
    const FramePoint bottomRight = FrameToArea(fit, caret.x + 1, caret.y + caret.height);
    SDL_Rect rect{topLeft.x, topLeft.y, std::max(bottomRight.x - topLeft.x, 1), std::max(bottomRight.y - topLeft.y, 1)};
    SDL_SetTextInputRect(&rect);
}

void SdlWindow::OnDestroyed()
{
    SDL_HideWindow(m_impl->window);
}

void SdlWindow::PumpSystemEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const KeyInfo* key = FindKeyByUsbUsage(event.key.keysym.scancode))
                KeyEvent(*key, event.type == SDL_KEYDOWN, event.key.repeat != 0, KeyText::ControlOnly);
            break;
        case SDL_TEXTINPUT:
            TextInput(event.text.text);
            break;
        case SDL_MOUSEMOTION: {
            const FramePoint at = ToFrame(m_impl->window, event.motion.x, event.motion.y);
            MouseMove(at.x, at.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Every second press in a row is a double click, as a window with double clicks sees it.
            const bool doubleClick = down && event.button.clicks >= 2 && event.button.clicks % 2 == 0;
            const FramePoint at = ToFrame(m_impl->window, event.button.x, event.button.y);
            MouseButtonEvent(event.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right, down,
                             doubleClick, at.x, at.y);
            break;
        }
        case SDL_MOUSEWHEEL:
            MouseWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Activation(true);
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Activation(false);
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE) RequestClose();
            break;
        case SDL_QUIT:
            RequestClose();
            break;
        case SDL_RENDER_DEVICE_RESET:
            if (m_impl->display) m_impl->display->DeviceReset();
            break;
        default:
            break;
        }
    }
}

}  // namespace platform
