#include "platform/main_loop.h"

#include <chrono>

#include "platform/clock.h"
#include "platform/script_driver.h"
#include "platform/window.h"

namespace platform {
namespace {

// Real clock: how long the loop sleeps when idle. Short enough that system input (read only while
// pumping) and the 50 ms steps are served without noticeable delay.
constexpr std::chrono::milliseconds kIdleWait(5);
// Virtual clock: how long the loop still waits for other threads (receive threads hand over frames)
// before it moves the clock on, so that a peer's answer arrives within a few ticks as it would in real
// time.
constexpr std::chrono::milliseconds kFastIdleWait(1);

void Idle(Window& window)
{
    MessageQueue& queue = window.Queue();
    if (!IsVirtualClock()) {
        queue.WaitForMessage(kIdleWait);
        return;
    }
    queue.WaitForMessage(kFastIdleWait);
    if (queue.PostedCount() == 0 && queue.SentCount() == 0) AdvanceVirtualClock(kTickMilliseconds);
}

}  // namespace

int RunMessageLoop(Window& window, const MainLoopHooks& hooks, ScriptDriver* script)
{
    MessageQueue& queue = window.Queue();
    Message message;
    while (!hooks.keepRunning || hooks.keepRunning()) {
        window.PumpEvents();
        if (queue.Peek(message, false)) {
            if (!queue.Get(message)) return static_cast<int>(message.wParam);
            queue.Dispatch(message);
            continue;
        }
        if (hooks.tick) hooks.tick();
        if (queue.PostedCount() > 0 || window.IsDestroyPending()) continue;
        if (script && script->Step(window) == ScriptDriver::Progress::Busy) continue;
        if (window.IsDestroyPending()) continue;
        Idle(window);
    }
    return 0;
}

}  // namespace platform
