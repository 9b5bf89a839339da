#include "platform/main_loop.h"

#include <chrono>
#include <cstdint>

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
// Virtual clock: a steady stream of messages (a chatty peer) never leaves the loop idle, so the clock
// also moves on by one tick each time this many messages have been handled since it last moved.
constexpr std::uint64_t kMessagesPerVirtualTick = 32;

// The virtual clock moves on when the loop would wait, or when a stream of messages has held it long
// enough.
class VirtualTicks {
public:
    explicit VirtualTicks(const MessageQueue& queue) : m_queue(queue), m_mark(queue.HandledCount()) {}

    bool StreamHeldTheClock() const { return m_queue.HandledCount() - m_mark >= kMessagesPerVirtualTick; }
    void Advance()
    {
        AdvanceVirtualClock(kTickMilliseconds);
        m_mark = m_queue.HandledCount();
    }

private:
    const MessageQueue& m_queue;
    std::uint64_t m_mark;   // messages handled when the clock last moved
};

void Idle(Window& window, VirtualTicks& ticks)
{
    MessageQueue& queue = window.Queue();
    if (!IsVirtualClock()) {
        queue.WaitForMessage(kIdleWait);
        return;
    }
    queue.WaitForMessage(kFastIdleWait);
    if (queue.PostedCount() == 0 && queue.SentCount() == 0) ticks.Advance();
}

}  // namespace

int RunMessageLoop(Window& window, const MainLoopHooks& hooks, ScriptDriver* script)
{
    MessageQueue& queue = window.Queue();
    VirtualTicks ticks(queue);
    Message message;
    while (!hooks.keepRunning || hooks.keepRunning()) {
        window.PumpEvents();
        if (queue.Peek(message, false)) {
            if (!queue.Get(message)) return static_cast<int>(message.wParam);
            queue.Dispatch(message);
            if (!IsVirtualClock() || !ticks.StreamHeldTheClock()) continue;
        }
        if (hooks.tick) hooks.tick();
        const bool streamed = IsVirtualClock() && ticks.StreamHeldTheClock();
        if (streamed) ticks.Advance();
        if (queue.PostedCount() > 0 || window.IsDestroyPending()) continue;
        if (script && script->Step(window) == ScriptDriver::Progress::Busy) continue;
        if (window.IsDestroyPending() || streamed) continue;
        Idle(window, ticks);
    }
    return 0;
}

}  // namespace platform
