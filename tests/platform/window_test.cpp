// The window's input translation, its destroy request and its default handling, on the headless back end.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "platform/backends/headless_window.h"
#include "platform/key_table.h"

namespace {

using namespace platform;

// Removes and returns the waiting messages without dispatching them, so no window procedure runs.
// Tests also call it right after construction to discard the activation messages of a new window.
std::vector<Message> Drain(Window& window)
{
    std::vector<Message> out;
    Message m;
    while (window.Queue().Peek(m, true)) out.push_back(m);
    return out;
}

WindowOptions Options()
{
    WindowOptions options;
    options.windowClass = "TestClass";
    options.title = "Test";
    return options;
}

// The name must be in the key table, since the result is dereferenced. EXPECT is used because
// ASSERT works only in functions returning void.
const KeyInfo& Key(const char* name)
{
    const KeyInfo* key = FindKeyByName(name);
    EXPECT_NE(key, nullptr) << name;
    return *key;
}

struct KeyCase {
    const char* held;          // key held before (empty: none)
    const char* key;
    std::uint32_t message;     // of the key-down
    int vk;
    int scan;
    // Bit 24 of lParam. It separates keys that share a scan code: Enter and KpEnter both give 0x1C
    // and VK_RETURN.
    bool extended;
    // Set while Alt is down, including in Alt's own key-down. F10 shows that a system key message
    // can come without it.
    bool altContext;
    int character;             // WM_CHAR that follows (-1: none)
};

class KeyDownTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, GivesTheMessagesOfADesktop)
{
    const KeyCase& c = GetParam();
    HeadlessWindow window(Options());
    // The held key goes down first and its messages are drained, so only those of the tested key
    // are counted.
    if (*c.held) window.KeyEvent(Key(c.held), true, false, KeyText::UsLayout);
    Drain(window);
    window.KeyEvent(Key(c.key), true, false, KeyText::UsLayout);
    const auto messages = Drain(window);
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, c.message);
    EXPECT_EQ(messages[0].wParam, static_cast<WPARAM>(c.vk));
    EXPECT_EQ(KeyScanCode(messages[0].lParam), c.scan);
    EXPECT_EQ(((messages[0].lParam >> 24) & 1) != 0, c.extended);
    EXPECT_EQ((messages[0].lParam & kKeyAltContext) != 0, c.altContext);
    EXPECT_FALSE(KeyIsUp(messages[0].lParam));
    // The low 16 bits hold the repeat count, which is 1 for a single press.
    EXPECT_EQ(messages[0].lParam & 0xFFFF, 1);
    // The exact size matters in both branches: it catches a stray character after keys such as
    // Left, and a missing one after the others.
    if (c.character < 0) {
        EXPECT_EQ(messages.size(), 1u);
    } else {
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].message, WM_CHAR);
        EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>(c.character));
    }
}

// Shift changes the character but not the virtual key: A stays 'A' while WM_CHAR goes from 'a' to
// 'A'. Ctrl+C yields 0x03, the control code of the third letter. VK_F1 + 8 is F9, because the
// function key codes are consecutive.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    testing::Values(KeyCase{"", "A", WM_KEYDOWN, 'A', 0x1E, false, false, 'a'},
                    KeyCase{"Shift", "A", WM_KEYDOWN, 'A', 0x1E, false, false, 'A'},
                    KeyCase{"RShift", "1", WM_KEYDOWN, '1', 0x02, false, false, '!'},
                    KeyCase{"", "Enter", WM_KEYDOWN, VK_RETURN, 0x1C, false, false, 0x0D},
                    KeyCase{"", "KpEnter", WM_KEYDOWN, VK_RETURN, 0x1C, true, false, 0x0D},
                    KeyCase{"", "Esc", WM_KEYDOWN, VK_ESCAPE, 0x01, false, false, 0x1B},
                    KeyCase{"", "Backspace", WM_KEYDOWN, VK_BACK, 0x0E, false, false, 0x08},
                    KeyCase{"Ctrl", "C", WM_KEYDOWN, 'C', 0x2E, false, false, 0x03},
                    KeyCase{"", "Left", WM_KEYDOWN, VK_LEFT, 0x4B, true, false, -1},
                    KeyCase{"", "F9", WM_KEYDOWN, VK_F1 + 8, 0x43, false, false, -1},
                    KeyCase{"", "F10", WM_SYSKEYDOWN, VK_F10, 0x44, false, false, -1},
                    KeyCase{"", "Alt", WM_SYSKEYDOWN, VK_MENU, 0x38, false, true, -1},
                    KeyCase{"Alt", "X", WM_SYSKEYDOWN, 'X', 0x2D, false, true, -1}));

TEST(WindowTest, KeyUpSetsBit31AndRepeatsSetBit30)
{
    HeadlessWindow window(Options());
    Drain(window);
    window.KeyEvent(Key("Space"), true, false, KeyText::ControlOnly);
    // The second flag marks an auto-repeat. It arrives as another key-down, told from the first
    // press only by bit 30, the previous key state.
    window.KeyEvent(Key("Space"), true, true, KeyText::ControlOnly);
    window.KeyEvent(Key("Space"), false, false, KeyText::ControlOnly);
    window.KeyEvent(Key("F10"), true, false, KeyText::ControlOnly);
    window.KeyEvent(Key("F10"), false, false, KeyText::ControlOnly);
    const auto m = Drain(window);
    ASSERT_EQ(m.size(), 5u) << "no characters: real keyboards type through text input";
    EXPECT_EQ(m[0].message, WM_KEYDOWN);
    EXPECT_EQ((m[0].lParam >> 30) & 1, 0);
    EXPECT_EQ(m[1].message, WM_KEYDOWN);
    EXPECT_EQ((m[1].lParam >> 30) & 1, 1) << "auto-repeat: the key was down before";
    EXPECT_EQ(m[2].message, WM_KEYUP);
    EXPECT_TRUE(KeyIsUp(m[2].lParam));
    EXPECT_EQ(KeyScanCode(m[2].lParam), 0x39);
    // A key that went down as a system key also comes up as one, even without Alt.
    EXPECT_EQ(m[4].message, WM_SYSKEYUP);
    EXPECT_TRUE(KeyIsUp(m[4].lParam));
}

TEST(WindowTest, HeldKeysFollowBothSides)
{
    HeadlessWindow window(Options());
    window.KeyEvent(Key("Shift"), true, false, KeyText::ControlOnly);
    window.KeyEvent(Key("RShift"), true, false, KeyText::ControlOnly);
    // Releases the left Shift while the right one is down. VK_SHIFT stands for either side, so it
    // must stay held until both are up.
    window.KeyEvent(Key("Shift"), false, false, KeyText::ControlOnly);
    EXPECT_TRUE(window.IsKeyHeld(VK_SHIFT)) << "the right Shift is still down";
    EXPECT_FALSE(window.IsKeyHeld(VK_LSHIFT));
    EXPECT_TRUE(window.IsKeyHeld(VK_RSHIFT));
    window.KeyEvent(Key("RShift"), false, false, KeyText::ControlOnly);
    EXPECT_FALSE(window.IsKeyHeld(VK_SHIFT));
    window.KeyEvent(Key("Space"), true, false, KeyText::ControlOnly);
    EXPECT_TRUE(window.IsKeyHeld(VK_SPACE));
    // Losing activation clears the held keys; otherwise Space would seem stuck, as its release
    // goes to another window.
    window.Activation(false);
    EXPECT_FALSE(window.IsKeyHeld(VK_SPACE)) << "a release while inactive is never reported";
}

TEST(WindowTest, MouseMessagesCarryFrameCoordinatesAndButtonState)
{
    HeadlessWindow window(Options());
    Drain(window);
    // Lies outside the 640 by 480 frame and is clamped to its nearest edge: 700 becomes 639 and -5
    // becomes 0.
    window.MouseMove(700, -5);
    // Adds a key-down of its own as message 1, which is why the first button press is checked at
    // index 2.
    window.KeyEvent(Key("Ctrl"), true, false, KeyText::ControlOnly);
    window.MouseButtonEvent(MouseButton::Left, true, false, 10, 20);
    window.MouseButtonEvent(MouseButton::Left, false, false, 10, 20);
    // The double-click flag turns this press into WM_LBUTTONDBLCLK. No release follows, so the
    // left button still counts as held when the right one goes down.
    window.MouseButtonEvent(MouseButton::Left, true, true, 10, 20);
    window.MouseButtonEvent(MouseButton::Right, true, false, 639, 479);
    auto m = Drain(window);
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(MouseX(m[0].lParam), 639);
    EXPECT_EQ(MouseY(m[0].lParam), 0);
    EXPECT_EQ(m[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(m[2].wParam, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(MouseX(m[2].lParam), 10);
    EXPECT_EQ(MouseY(m[2].lParam), 20);
    EXPECT_EQ(m[3].message, WM_LBUTTONUP);
    // The button flags describe the state after the event, so a release no longer carries its own
    // button.
    EXPECT_EQ(m[3].wParam, MK_CONTROL);
    EXPECT_EQ(m[4].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(m[5].message, WM_RBUTTONDOWN);
    EXPECT_EQ(m[5].wParam, MK_LBUTTON | MK_RBUTTON | MK_CONTROL);
    EXPECT_TRUE(window.IsKeyHeld(VK_RBUTTON));
    // Button events move the remembered position too; the last one was at the frame's bottom right
    // corner.
    EXPECT_EQ(window.MouseX(), 639);
    EXPECT_EQ(window.MouseY(), 479);
}

TEST(WindowTest, TextInputBecomesCharacterBytesOfTheCodePage)
{
    HeadlessWindow window(Options());
    Drain(window);
    // "a中" then a character GBK cannot hold (dropped), then "文".
    window.TextInput("a\xe4\xb8\xad\xf0\x9f\x98\x80\xe6\x96\x87");
    const auto m = Drain(window);
    // A GBK character of two bytes becomes two WM_CHAR messages, lead byte first: D6 D0, then CE
    // C4. The four-byte UTF-8 character between them leaves nothing behind, not even a substitute,
    // so five messages remain.
    const std::vector<WPARAM> expected = {'a', 0xD6, 0xD0, 0xCE, 0xC4};
    ASSERT_EQ(m.size(), expected.size());
    for (std::size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].message, WM_CHAR);
        EXPECT_EQ(m[i].wParam, expected[i]) << i;
    }
}

TEST(WindowTest, ActivationMessagesInOrder)
{
    HeadlessWindow window(Options());
    auto m = Drain(window);
    ASSERT_EQ(m.size(), 3u) << "a new window is the active one";
    EXPECT_EQ(m[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(m[0].wParam, 1u);
    EXPECT_EQ(m[1].message, WM_ACTIVATE);
    EXPECT_EQ(m[2].message, WM_SETFOCUS);
    window.Activation(false);
    m = Drain(window);
    ASSERT_EQ(m.size(), 3u);
    // Deactivation is not the reverse of activation: WM_ACTIVATE now comes before WM_ACTIVATEAPP,
    // and the focus message is last both times.
    EXPECT_EQ(m[0].message, WM_ACTIVATE);
    EXPECT_EQ(m[0].wParam, WA_INACTIVE);
    EXPECT_EQ(m[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(m[1].wParam, 0u);
    EXPECT_EQ(m[2].message, WM_KILLFOCUS);
}

TEST(WindowTest, DestroyTakesEffectAtTheNextPumpThenTheProcedurePostsQuit)
{
    HeadlessWindow window(Options());
    Drain(window);
    std::vector<std::uint32_t> seen;
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        seen.push_back(m.message);
        // Asks for destruction from inside a handler. This only marks the window, so the handler
        // can finish while the window still exists.
        if (m.message == WM_USER) window.Destroy();
        if (m.message == WM_DESTROY) window.Queue().PostQuit(0);
        return DefWindowProc(window, m);
    });
    window.Queue().Post(WM_USER);
    Message m;
    ASSERT_TRUE(window.Queue().Get(m));
    window.Queue().Dispatch(m);
    EXPECT_TRUE(window.IsDestroyPending());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_USER})) << "nothing happens while the handler runs";
    // The pump delivers WM_DESTROY straight to the procedure: it is seen here although the test
    // dispatches nothing.
    window.PumpEvents();
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_USER, WM_DESTROY}));
    // Get returns false for WM_QUIT, which ends a message loop, but still fills in the message.
    EXPECT_FALSE(window.Queue().Get(m));
    EXPECT_EQ(m.message, WM_QUIT);
    window.PumpEvents();
    EXPECT_EQ(seen.size(), 2u) << "WM_DESTROY comes once";
}

TEST(WindowTest, DefaultHandlingClosesOnWmCloseAndAltF4)
{
    HeadlessWindow window(Options());
    Drain(window);
    std::vector<std::uint32_t> seen;
    window.Queue().SetProcedure([&](const Message& m) {
        seen.push_back(m.message);
        return DefWindowProc(window, m);
    });
    window.KeyEvent(Key("Alt"), true, false, KeyText::ControlOnly);
    window.KeyEvent(Key("F4"), true, false, KeyText::ControlOnly);
    Message m;
    while (window.Queue().Peek(m, true)) window.Queue().Dispatch(m);
    // Alt and F4 arrive as system key-downs. Default handling of F4 leads to WM_CLOSE, which
    // passes through the same procedure, and default handling of that requests destruction. A
    // procedure can therefore refuse by not passing WM_CLOSE on.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE}));
    // Pending only, since no pump has run after the request.
    EXPECT_TRUE(window.IsDestroyPending());
}

TEST(WindowTest, TerminateSignalBecomesWmClose)
{
    HeadlessWindow window(Options());
    Drain(window);
    // raise returns after the handler has run, so an empty queue afterwards shows that the message
    // waits for the pump.
    std::raise(SIGTERM);
    EXPECT_TRUE(Drain(window).empty()) << "the signal handler itself posts nothing";
    window.PumpEvents();
    const auto m = Drain(window);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, WM_CLOSE);
}

// An interrupt ends the run however the procedure answers a close request: the screens that refuse
// WM_CLOSE (the room, the battle) cannot hold it. The terminal's and a tool's interrupt together still
// end it at a clean point; a third one before any was taken (a program that no longer pumps) ends the
// process.
TEST(WindowTest, InterruptSignalDestroysTheWindowAtTheNextPumpsWithoutAClose)
{
    HeadlessWindow window(Options());
    Drain(window);
    std::vector<std::uint32_t> seen;
    window.Queue().SetProcedure([&](const Message& m) -> LRESULT {
        seen.push_back(m.message);
        // Skips DefWindowProc, the step that would turn WM_CLOSE into a destroy request.
        return 0;   // WM_CLOSE refused
    });
    std::raise(SIGTERM);
    window.PumpEvents();
    Message m;
    while (window.Queue().Peek(m, true)) window.Queue().Dispatch(m);
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_CLOSE}));
    EXPECT_FALSE(window.IsDestroyPending()) << "the close request was refused";

    std::raise(SIGINT);
    // Two interrupts with no pump between them stay below the three that end the process.
    std::raise(SIGINT);
    EXPECT_FALSE(window.IsDestroyPending()) << "the signal handler itself does nothing";
    // The first pump takes the interrupts and requests destruction; the second one carries it out
    // and delivers WM_DESTROY.
    window.PumpEvents();
    EXPECT_TRUE(window.IsDestroyPending());
    window.PumpEvents();
    EXPECT_TRUE(window.IsDestroyed());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_CLOSE, WM_DESTROY})) << "no close request to refuse";

    // The block runs in a child process, so the fatal signal does not end the test run. No pump
    // runs between the three interrupts. Reaching exit(0) would mean that the third one did not
    // kill the process, and the check would fail.
    EXPECT_EXIT(
        {
            for (int i = 0; i < 3; ++i) std::raise(SIGINT);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(WindowTest, TextCaretIsKept)
{
    HeadlessWindow window(Options());
    // No caret position exists until one is set, which is distinct from a caret at 0, 0.
    EXPECT_FALSE(window.TextInputCaret().has_value());
    window.SetTextInputCaret(150, 426, 12);
    ASSERT_TRUE(window.TextInputCaret().has_value());
    EXPECT_EQ(window.TextInputCaret()->x, 150);
    EXPECT_EQ(window.TextInputCaret()->y, 426);
}

TEST(KeyTableTest, EveryKeyIsFoundByItsNameAndUsage)
{
    // Comparing addresses rather than contents also proves that names and usages are unique: if
    // two entries shared one, the lookup could return only one of them and the other would fail.
    for (const KeyInfo& key : AllKeys()) {
        EXPECT_EQ(FindKeyByName(key.name), &key) << key.name;
        EXPECT_EQ(FindKeyByUsbUsage(key.usbUsage), &key) << key.name;
        EXPECT_GT(key.scan, 0) << key.name;
    }
    // Enter has a second name, and lookup ignores case, as "f10" shows as well.
    EXPECT_EQ(FindKeyByName("return"), FindKeyByName("Enter"));
    EXPECT_EQ(FindKeyByName("f10")->vk, VK_F10);
    EXPECT_EQ(FindKeyByName("NoSuchKey"), nullptr);
    // Usage 0 must match no entry, so an unknown key cannot be taken for a real one.
    EXPECT_EQ(FindKeyByUsbUsage(0), nullptr);
}

}  // namespace
