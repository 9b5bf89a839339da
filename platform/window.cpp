#include "platform/window.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "platform/backends/headless_window.h"
#include "platform/backends/sdl_window.h"
#include "platform/instance.h"
#include "platform/key_table.h"
#include "platform/le_reader.h"
#include "platform/process.h"
#include "platform/run_log.h"

namespace platform {
namespace {

// SIGTERM is how another start of the program (or the desktop) asks this one to close; the handler only
// raises a flag that PumpEvents turns into WM_CLOSE, which the program may refuse. SIGINT (a terminal's
// Ctrl+C, or a tool that ends a run it started) ends the run at the next pump whatever the program shows,
// as a script's quit does, so the program still ends its own way: files saved, a record whole. The
// handler counts them: a terminal and the tool that started the program may each send one, but a third
// one before any was taken (a program that no longer pumps) ends the process as Ctrl+C always did.
volatile std::sig_atomic_t g_closeSignal = 0;
volatile std::sig_atomic_t g_interruptSignals = 0;
constexpr std::sig_atomic_t kInterruptsToEndAtOnce = 3;
struct sigaction g_previousTerm;
struct sigaction g_previousInterrupt;
int g_windowsWithHandler = 0;

extern "C" void OnTerminateSignal(int) { g_closeSignal = 1; }

// The interrupt's default action: the process ends at once.
void EndByInterrupt()
{
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
}

extern "C" void OnInterruptSignal(int)
{
    g_interruptSignals = g_interruptSignals + 1;
    if (g_interruptSignals >= kInterruptsToEndAtOnce) EndByInterrupt();
}

void InstallSignal(int number, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, previous);
}

void InstallCloseSignal()
{
    if (g_windowsWithHandler++ > 0) return;
    g_closeSignal = 0;
    g_interruptSignals = 0;
    InstallSignal(SIGTERM, OnTerminateSignal, &g_previousTerm);
    InstallSignal(SIGINT, OnInterruptSignal, &g_previousInterrupt);
}

void RemoveCloseSignal()
{
    if (--g_windowsWithHandler > 0) return;
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    sigaction(SIGINT, &g_previousInterrupt, nullptr);
}

// The character a desktop's text translation gives for a key press, besides typed text.
char ControlCharacter(int vk, bool ctrl)
{
    switch (vk) {
    case VK_BACK: return 0x08;
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_ESCAPE: return 0x1B;
    default: break;
    }
    if (ctrl && vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 1);
    return 0;
}

// The input log of a run: each input event is recorded where it enters the window from outside, while
// the window opens, the system's events are pumped or a script steps (all read the clock quietly). A
// replay makes no input of its own: it takes all of it from the record, as the recorded window had it,
// whatever back end the recorded run had. The messages an input event posts read the clock quietly,
// since a replay posts them anew.
class InputRecord {
public:
    InputRecord(RunInput input, std::array<std::int32_t, 5> args, std::string_view text = {})
        : m_written(Write(input, args, text))
    {
    }

private:
    static bool Write(RunInput input, const std::array<std::int32_t, 5>& args, std::string_view text)
    {
        RunLog* log = ThreadRunLog();
        if (!log || !log->Recording() || !log->Quiet()) return false;
        log->WriteInput(input, args, text);
        return true;
    }

    const bool m_written;   // before the quiet stretch this event's own messages read the clock in
    RunLogQuiet m_quiet;
};

}  // namespace

Window::Window(WindowOptions options) : m_options(std::move(options))
{
    InstallCloseSignal();
    if (m_options.registerInstance)
        m_registration = WindowRegistration::Create(m_options.windowClass, m_options.title);
}

Window::~Window() { RemoveCloseSignal(); }

void Window::PumpEvents()
{
    ReapStartedProcesses();
    if (m_destroyed) return;
    if (m_destroyPending) {
        m_destroyed = true;
        m_registration.reset();
        OnDestroyed();
        m_queue.Send(WM_DESTROY, 0, 0);
        return;
    }
    // A replay's input is the record's; an interrupt of the replay itself ends it as before.
    if (const RunLog* log = ThreadRunLog(); log && log->Replaying() && g_interruptSignals) EndByInterrupt();
    DeliverInput([this] {
        if (g_closeSignal) {
            g_closeSignal = 0;
            RequestClose();
        }
        if (g_interruptSignals) {
            g_interruptSignals = 0;
            Interrupt();
        }
        PumpSystemEvents();
    });
}

void Window::Opened(const std::function<void()>& opening)
{
    DeliverInput([&opening] {
        if (opening) opening();
    });
}

void Window::DeliverInput(const std::function<void()>& live)
{
    RunLog* log = ThreadRunLog();
    if (log && log->Replaying()) {
        ReplayInput(*log);
        log->Take(RunRecordKind::PumpEnd);
        return;
    }
    {
        const RunLogQuiet quiet;
        live();
    }
    if (log) log->WriteMark(RunRecordKind::PumpEnd);
}

void Window::ReplayInput(RunLog& log)
{
    while (log.NextIs(RunRecordKind::Input)) {
        const RunRecord record = log.Take(RunRecordKind::Input);
        LeReader in(record.payload);
        const auto input = static_cast<RunInput>(in.U8());
        std::array<std::int32_t, 5> a{};
        for (std::int32_t& value : a) value = in.I32();
        const auto textBytes = record.payload.subspan(21);
        const std::string_view text(reinterpret_cast<const char*>(textBytes.data()), textBytes.size());
        const auto keys = AllKeys();
        switch (input) {
        case RunInput::Key:
            if (a[0] < 0 || static_cast<std::size_t>(a[0]) >= keys.size()) log.Fail("an input record names no key");
            KeyEvent(keys[static_cast<std::size_t>(a[0])], a[1] != 0, a[2] != 0,
                     a[3] != 0 ? KeyText::UsLayout : KeyText::ControlOnly);
            break;
        case RunInput::MouseMove: MouseMove(a[0], a[1]); break;
        case RunInput::MouseButton:
            MouseButtonEvent(a[0] != 0 ? MouseButton::Right : MouseButton::Left, a[1] != 0, a[2] != 0, a[3], a[4]);
            break;
        case RunInput::MouseWheel: MouseWheel(a[0]); break;
        case RunInput::Text: TextInput(text); break;
        case RunInput::Activation: Activation(a[0] != 0); break;
        case RunInput::Close: RequestClose(); break;
        case RunInput::Interrupt: Interrupt(); break;
        default: log.Fail("an input record of an unknown kind"); break;
        }
    }
}

void Window::SetTextInputCaret(int x, int y, int height)
{
    m_caret = TextCaret{x, y, height};
    ApplyTextInputCaret(*m_caret);
}

void Window::SetHeld(const KeyInfo& key, bool down)
{
    m_held[static_cast<std::size_t>(key.vk & 0xFF)] = down;
    if (key.sideVk) m_held[static_cast<std::size_t>(key.sideVk & 0xFF)] = down;
    // The generic code stays down while the other side's key is still held.
    if (!down && key.sideVk) {
        for (const auto& other : AllKeys())
            if (other.vk == key.vk && other.sideVk && other.sideVk != key.sideVk &&
                m_held[static_cast<std::size_t>(other.sideVk)])
                m_held[static_cast<std::size_t>(key.vk)] = true;
    }
}

void Window::KeyEvent(const KeyInfo& key, bool down, bool repeat, KeyText text)
{
    const InputRecord record(RunInput::Key, {static_cast<std::int32_t>(&key - AllKeys().data()), down, repeat,
                                             text == KeyText::UsLayout, 0});
    if (down) {
        const bool wasDown = repeat || IsKeyHeld(key.sideVk ? key.sideVk : key.vk);
        SetHeld(key, true);
        const bool alt = IsKeyHeld(VK_MENU);
        const bool system = alt || key.vk == VK_F10;
        LPARAM lParam = MakeKeyLParam(key.scan, false, key.extended, wasDown);
        if (alt) lParam |= kKeyAltContext;
        m_queue.Post(system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(key.vk), lParam);
        if (alt) return;   // characters typed with Alt are menu accelerators, not text
        char c = ControlCharacter(key.vk, IsKeyHeld(VK_CONTROL));
        if (c == 0 && text == KeyText::UsLayout && !IsKeyHeld(VK_CONTROL))
            c = IsKeyHeld(VK_SHIFT) ? key.shiftText : key.text;
        if (c != 0) m_queue.Post(WM_CHAR, static_cast<unsigned char>(c), lParam);
        return;
    }
    const bool alt = IsKeyHeld(VK_MENU);
    const bool system = alt || key.vk == VK_F10;
    SetHeld(key, false);
    LPARAM lParam = MakeKeyLParam(key.scan, true, key.extended);
    if (alt && key.vk != VK_MENU) lParam |= kKeyAltContext;
    m_queue.Post(system ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(key.vk), lParam);
}

WPARAM Window::MouseKeyState() const
{
    WPARAM state = 0;
    if (IsKeyHeld(VK_LBUTTON)) state |= MK_LBUTTON;
    if (IsKeyHeld(VK_RBUTTON)) state |= MK_RBUTTON;
    if (IsKeyHeld(VK_SHIFT)) state |= MK_SHIFT;
    if (IsKeyHeld(VK_CONTROL)) state |= MK_CONTROL;
    return state;
}

void Window::PostMouse(std::uint32_t message, int x, int y)
{
    m_mouseX = std::clamp(x, 0, kFrameWidth - 1);
    m_mouseY = std::clamp(y, 0, kFrameHeight - 1);
    m_queue.Post(message, MouseKeyState(), MakeMouseLParam(m_mouseX, m_mouseY));
}

void Window::MouseMove(int x, int y)
{
    const InputRecord record(RunInput::MouseMove, {x, y, 0, 0, 0});
    PostMouse(WM_MOUSEMOVE, x, y);
}

void Window::MouseButtonEvent(MouseButton button, bool down, bool doubleClick, int x, int y)
{
    const InputRecord record(RunInput::MouseButton, {button == MouseButton::Right, down, doubleClick, x, y});
    const bool left = button == MouseButton::Left;
    m_held[static_cast<std::size_t>(left ? VK_LBUTTON : VK_RBUTTON)] = down;
    std::uint32_t message;
    if (!down) message = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    else if (doubleClick) message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    else message = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    PostMouse(message, x, y);
}

void Window::MouseWheel(int notches)
{
    const InputRecord record(RunInput::MouseWheel, {notches, 0, 0, 0, 0});
    if (notches == 0) return;
    // A message's delta holds at most this many notches either way: a longer turn (a replayed record may
    // say anything) is the longest one message carries, in its direction.
    constexpr int kMaxNotches = INT16_MAX / kWheelNotch;
    const int bounded = std::clamp(notches, -kMaxNotches, kMaxNotches);
    m_queue.Post(WM_MOUSEWHEEL, MakeWheelWParam(bounded * kWheelNotch, MouseKeyState()),
                 MakeMouseLParam(m_mouseX, m_mouseY));
}

void Window::TextInput(std::string_view utf8)
{
    const InputRecord record(RunInput::Text, {0, 0, 0, 0, 0}, utf8);
    const std::string bytes = FromUtf8(utf8, m_options.codePage);
    for (const char c : bytes) m_queue.Post(WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Window::Activation(bool active)
{
    const InputRecord record(RunInput::Activation, {active, 0, 0, 0, 0});
    if (active) {
        m_queue.Post(WM_ACTIVATEAPP, 1, 0);
        m_queue.Post(WM_ACTIVATE, WA_ACTIVE, 0);
        m_queue.Post(WM_SETFOCUS, 0, 0);
        return;
    }
    // Keys released while another window has the focus never report their release.
    m_held.fill(false);
    m_queue.Post(WM_ACTIVATE, WA_INACTIVE, 0);
    m_queue.Post(WM_ACTIVATEAPP, 0, 0);
    m_queue.Post(WM_KILLFOCUS, 0, 0);
}

void Window::RequestClose()
{
    const InputRecord record(RunInput::Close, {0, 0, 0, 0, 0});
    m_queue.Post(WM_CLOSE, 0, 0);
}

void Window::Interrupt()
{
    const InputRecord record(RunInput::Interrupt, {0, 0, 0, 0, 0});
    Destroy();
}

LRESULT DefWindowProc(Window& window, const Message& message)
{
    switch (message.message) {
    case WM_CLOSE:
        window.Destroy();
        return 0;
    case WM_SYSKEYDOWN:
        if (message.wParam == static_cast<WPARAM>(VK_F1 + 3) && (message.lParam & kKeyAltContext))
            window.Queue().Send(WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

std::unique_ptr<Window> OpenWindow(const WindowOptions& options)
{
    if (!options.headless) {
        std::string error;
        if (auto window = SdlWindow::Open(options, &error)) return window;
        std::fprintf(stderr, "no display available (%s): running headless\n", error.c_str());
    }
    WindowOptions headless = options;
    headless.headless = true;
    headless.registerInstance = false;
    HeadlessOptions backends;
    backends.display.fullScreenFormat = options.headlessFullScreenFormat;
    return std::make_unique<HeadlessWindow>(headless, backends);
}

}  // namespace platform
