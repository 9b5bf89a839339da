// The millisecond clock of the game (unsigned 32 bits, wrapping). Tests and the --fast mode replace it
// with a virtual clock that only moves when told to.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; wraps after 2^32.
std::uint32_t Milliseconds();

// Switches to a virtual clock starting at `start` (tests, --fast), or back to the real one.
void UseVirtualClock(std::uint32_t start);
void UseRealClock();
bool IsVirtualClock();
// Moves the virtual clock forward (wrapping); ignored on the real clock.
void AdvanceVirtualClock(std::uint32_t milliseconds);

// Suspends the calling thread for real time, whatever clock is in use.
void SleepMilliseconds(std::uint32_t milliseconds);

// A background thread's timed step on the program's clock: the time is counted from the wait's
// creation (on the thread that creates it), and Run waits for it, then runs the step. On the virtual
// clock the wait ends when the clock has been moved past its time, and AdvanceVirtualClock returns
// only once every step it made due has run (or a minute of real time has passed), so a virtual run
// sees the step in the same tick every time.
class ClockWait {
public:
    explicit ClockWait(std::uint32_t milliseconds);
    ~ClockWait();
    ClockWait(const ClockWait&) = delete;
    ClockWait& operator=(const ClockWait&) = delete;

    // Waits for the time, then runs `step` and returns true; returns false (step not run) once Cancel
    // has been called. Call it once, from one thread.
    template <class Step>
    bool Run(Step&& step)
    {
        if (!WaitForTime()) return false;
        step();
        Finish();
        return true;
    }
    // Any thread: a waiting Run returns false, a later one at once.
    void Cancel();

private:
    bool WaitForTime();
    void Finish();

    friend struct ClockWaits;
    const bool m_virtual;
    const std::uint32_t m_due;            // virtual clock
    const std::int64_t m_realDueNs;       // real clock (steady)
    bool m_cancelled = false;
    bool m_finished = false;
};

}  // namespace platform
