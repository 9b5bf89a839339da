// The program's message loop: while a message waits it is taken and dispatched to the window's
// procedure; otherwise the program's tick runs once, then the script driver (if any), and then the loop
// idles: it waits briefly for a message, or with the virtual clock (--fast) moves the clock on by one
// tick instead; a steady stream of messages moves the virtual clock on too, by one tick per few dozen
// messages. The loop ends with the quit message (its wParam is the result). In a recorded run the
// script's steps and the idle decisions go into the record, and a replay takes them from there
// (platform/run_log.h).
#pragma once

#include <functional>

namespace platform {

class ScriptDriver;
class Window;

struct MainLoopHooks {
    std::function<void()> tick;               // the program's step; returns at once when nothing is due
    std::function<bool()> keepRunning;        // checked before each turn; empty: always
};

int RunMessageLoop(Window& window, const MainLoopHooks& hooks, ScriptDriver* script);

}  // namespace platform
