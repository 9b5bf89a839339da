#include "platform/main_loop.h"

#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/le_reader.h"
#include "platform/run_log.h"
#include "platform/script_driver.h"
#include "platform/tcp_socket.h"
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
// Virtual clock: after the program has sent something, the first idle wait lasts up to this long (it
// ends when anything arrives). The peer is another process, which a busy machine may keep waiting for
// much longer than a millisecond; a clock that ran on meanwhile would see the answer many ticks later
// than a real run does, later than a screen that waits a few ticks for it expects.
constexpr std::chrono::milliseconds kFastAnswerWait(250);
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
    // How long the idle loop waits now: longer once after each new send, for its answer.
    std::chrono::milliseconds IdleWait()
    {
        const std::uint64_t sends = LiveSendCount();
        if (sends == m_sendsWaitedFor) return kFastIdleWait;
        m_sendsWaitedFor = sends;
        return kFastAnswerWait;
    }

private:
    const MessageQueue& m_queue;
    std::uint64_t m_mark;   // messages handled when the clock last moved
    std::uint64_t m_sendsWaitedFor = 0;
};

void Idle(Window& window, VirtualTicks& ticks)
{
    MessageQueue& queue = window.Queue();
    if (!IsVirtualClock()) {
        queue.WaitForMessage(kIdleWait);
        return;
    }
    queue.WaitForMessage(ticks.IdleWait());
    // Whether another thread's message came meanwhile is the outside's to say: recorded, or replayed.
    RunLog* log = ThreadRunLog();
    bool advance = false;
    if (log && log->Replaying()) {
        advance = LeReader(log->Take(RunRecordKind::Idle).payload).U8() != 0;
    } else {
        advance = queue.PostedCount() == 0 && queue.SentCount() == 0;
        if (log) log->WriteByte(RunRecordKind::Idle, advance ? 1 : 0);
    }
    if (advance) ticks.Advance();
}

// The script's step. Its own clock readings are not the program's; what it injects is recorded where
// it enters the window, and a replay takes both the input and the step's outcome from the record.
ScriptDriver::Progress StepScript(Window& window, ScriptDriver& script)
{
    RunLog* log = ThreadRunLog();
    if (log && log->Replaying()) {
        window.ReplayInput(*log);
        LeReader step(log->Take(RunRecordKind::Step).payload);
        const auto progress = static_cast<ScriptDriver::Progress>(step.U8());
        if (step.U8() != 0) window.Destroy();
        return progress;
    }
    const bool destroyPending = window.IsDestroyPending();
    ScriptDriver::Progress progress;
    {
        const RunLogQuiet quiet;
        progress = script.Step(window);
    }
    if (log) log->WriteStep(static_cast<int>(progress), !destroyPending && window.IsDestroyPending());
    return progress;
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
        if (script && StepScript(window, *script) == ScriptDriver::Progress::Busy) continue;
        if (window.IsDestroyPending() || streamed) continue;
        Idle(window, ticks);
    }
    return 0;
}

}  // namespace platform
