// The program's main window: it owns the main message queue (which the rest of the program treats as
// "the window": receive threads send to it, timers fire from it), turns the system's input into window
// messages, carries out a destroy request after the current tick, and owns the display and sound back
// ends. Two back ends: SDL2 and headless. Everything here runs on the window thread unless noted.
//
// Input as messages: keys as WM_KEYDOWN / WM_KEYUP (F10, Alt and keys pressed while Alt is held as
// WM_SYSKEYDOWN / WM_SYSKEYUP) with the virtual-key code and scan code of key_table.h, followed by
// WM_CHAR for Backspace, Tab, Enter, Esc and Ctrl+letter as a desktop's text translation gives them;
// typed text as WM_CHAR bytes in the window's code page; the mouse in 640 x 480 frame coordinates;
// activation as WM_ACTIVATEAPP, WM_ACTIVATE and WM_SETFOCUS / WM_KILLFOCUS. A polite request to end
// (SIGTERM, the window's close button, Alt+F4) arrives as WM_CLOSE; an interrupt (SIGINT) destroys the
// window at the next pump, which the program cannot refuse.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/code_page.h"
#include "platform/message_queue.h"
#include "platform/pixel_format.h"

namespace platform {

class DisplayBackend;
class RunLog;
class SoundBackend;
class WindowRegistration;
struct KeyInfo;

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

struct WindowOptions {
    std::string windowClass;          // with the title, how another start of the program finds this window
    std::string title;
    bool fullScreen = true;           // desktop-sized, 640 x 480 scaled with its aspect kept; else a window
    // A window's first size, in whole multiples of 640 x 480 (1 to 3); 0: the largest that fits the
    // desktop, at most 3. The window can be resized; its picture keeps 4:3 at any size.
    int windowScale = 0;
    bool headless = false;            // no system window: frames in memory, null sound
    bool registerInstance = false;    // findable by ClosePreviousInstance (OpenWindow sets it for SDL)
    CodePage codePage = CodePage::Gbk;   // of WM_CHAR bytes
    // Headless: the format the full-screen 16-bit mode reports (5-6-5 or, as some drivers give, 5-5-5).
    PixelFormat headlessFullScreenFormat = PixelFormat::Rgb565;
};

enum class MouseButton { Left, Right };
// What characters a key press types: only the control characters a desktop's text translation gives
// (keyboards deliver their text through text input), or also those of a US layout (scripts).
enum class KeyText { ControlOnly, UsLayout };

struct TextCaret {
    int x = 0, y = 0, height = 0;
};

class Window {
public:
    explicit Window(WindowOptions options);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    MessageQueue& Queue() { return m_queue; }
    const WindowOptions& Options() const { return m_options; }
    virtual bool IsHeadless() const = 0;

    // Turns waiting system events into messages. A pending destroy request takes effect here: the
    // procedure gets WM_DESTROY at once, and the window is gone afterwards.
    void PumpEvents();
    // Asks for the window's destruction, which happens at the next PumpEvents, that is, once the tick or
    // message being handled has returned.
    void Destroy() { m_destroyPending = true; }
    bool IsDestroyPending() const { return m_destroyPending && !m_destroyed; }
    bool IsDestroyed() const { return m_destroyed; }

    // The back ends, owned by the window and made on first use. Display is null when none can be had;
    // Sound always gives one (a silent one when there is no audio device).
    virtual DisplayBackend* Display() = 0;
    virtual SoundBackend* Sound() = 0;

    // Where the caret of the text being entered is (frame coordinates), so the desktop's input method
    // shows its composition there.
    void SetTextInputCaret(int x, int y, int height);
    const std::optional<TextCaret>& TextInputCaret() const { return m_caret; }
    virtual void ShowSystemCursor(bool show) { m_cursorShown = show; }
    bool IsSystemCursorShown() const { return m_cursorShown; }

    // Input, as the back ends deliver it and as scripts inject it.
    void KeyEvent(const KeyInfo& key, bool down, bool repeat, KeyText text);
    void MouseMove(int x, int y);
    void MouseButtonEvent(MouseButton button, bool down, bool doubleClick, int x, int y);
    // The wheel turned by `notches` (positive away from the user), at the last pointer position.
    void MouseWheel(int notches);
    void TextInput(std::string_view utf8);
    void Activation(bool active);
    void RequestClose();   // the user asks to close the window: WM_CLOSE
    // The run is to end (SIGINT): the window is destroyed at the next pump, as a script's quit does,
    // with no WM_CLOSE the program could refuse.
    void Interrupt();

    // A replay: the recorded input events that come next in the record (those of one pump of system
    // events or one script step), applied as they came.
    void ReplayInput(RunLog& log);

    // Whether a key (virtual-key code, including VK_LBUTTON / VK_RBUTTON and the sided VK_LSHIFT ...) is
    // held down now, as the last input reported.
    bool IsKeyHeld(int vk) const { return vk >= 0 && vk < 256 && m_held[static_cast<std::size_t>(vk)]; }
    int MouseX() const { return m_mouseX; }
    int MouseY() const { return m_mouseY; }

protected:
    // Called by a back end once its window is open, with the input the opening brings: a headless
    // window becomes the active one at once, a system window none (its desktop reports the focus with
    // its events). That input comes from outside as the desktop's does: a recorded run keeps it with
    // the window's opening, and a replay, whichever back end it opens, takes the recorded window's
    // opening input from the record in place of its own.
    void Opened(const std::function<void()>& opening);
    virtual void PumpSystemEvents() = 0;
    virtual void ApplyTextInputCaret(const TextCaret& caret) {}
    virtual void OnDestroyed() {}

private:
    // Input from outside, delivered by `live` (a pump of system events, a window's opening): recorded
    // where each event enters, and ended by a mark; a replay takes the events up to that mark from the
    // record in place of `live`.
    void DeliverInput(const std::function<void()>& live);
    void PostMouse(std::uint32_t message, int x, int y);
    WPARAM MouseKeyState() const;
    void SetHeld(const KeyInfo& key, bool down);

    WindowOptions m_options;
    MessageQueue m_queue;
    std::unique_ptr<WindowRegistration> m_registration;
    std::array<bool, 256> m_held{};
    int m_mouseX = 0;
    int m_mouseY = 0;
    bool m_destroyPending = false;
    bool m_destroyed = false;
    bool m_cursorShown = true;
    std::optional<TextCaret> m_caret;
};

// What the system does with a message the procedure leaves alone: WM_CLOSE destroys the window, Alt+F4
// asks it to close. Every other message: nothing, result 0.
LRESULT DefWindowProc(Window& window, const Message& message);

// The main window: SDL2 unless `options.headless`; when no display can be opened it falls back to a
// headless window and says so once on standard error.
std::unique_ptr<Window> OpenWindow(const WindowOptions& options);

}  // namespace platform
