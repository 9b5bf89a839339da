#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/run_log.h"

namespace platform {
namespace {

std::atomic<bool> g_virtual{false};
std::atomic<std::uint32_t> g_virtualNow{0};

// How long AdvanceVirtualClock waits at most for the steps it made due. A busy machine can keep a
// just-started thread off the processor for seconds, and a step that misses its tick changes the run;
// the bound is only there so that a thread that never runs its wait cannot stall the program forever.
constexpr std::chrono::seconds kStepSettleLimit(60);

bool IsDue(std::uint32_t due, std::uint32_t now) { return static_cast<std::int32_t>(now - due) >= 0; }

std::int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Every ClockWait alive, under one lock.
struct ClockWaits {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<ClockWait*> waits;

    static ClockWaits& Get()
    {
        static ClockWaits instance;
        return instance;
    }

    // A wait on the virtual clock whose time has come and whose step has not run yet.
    bool AnyDueUnfinished(std::uint32_t now) const
    {
        return std::any_of(waits.begin(), waits.end(), [now](const ClockWait* w) {
            return w->m_virtual && !w->m_cancelled && !w->m_finished && IsDue(w->m_due, now);
        });
    }
};

ClockWait::ClockWait(std::uint32_t milliseconds)
    : m_virtual(IsVirtualClock()),
      m_due(Milliseconds() + milliseconds),
      m_realDueNs(SteadyNowNs() + static_cast<std::int64_t>(milliseconds) * 1000000)
{
    ClockWaits& all = ClockWaits::Get();
    std::lock_guard guard(all.lock);
    all.waits.push_back(this);
}

ClockWait::~ClockWait()
{
    ClockWaits& all = ClockWaits::Get();
    std::lock_guard guard(all.lock);
    all.waits.erase(std::remove(all.waits.begin(), all.waits.end(), this), all.waits.end());
    all.changed.notify_all();
}

void ClockWait::Cancel()
{
    ClockWaits& all = ClockWaits::Get();
    std::lock_guard guard(all.lock);
    m_cancelled = true;
    all.changed.notify_all();
}

bool ClockWait::WaitForTime()
{
    ClockWaits& all = ClockWaits::Get();
    std::unique_lock guard(all.lock);
    if (m_virtual) {
        all.changed.wait(guard, [this] { return m_cancelled || IsDue(m_due, g_virtualNow.load()); });
    } else {
        const std::chrono::steady_clock::time_point due{
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(m_realDueNs))};
        all.changed.wait_until(guard, due, [this] { return m_cancelled; });
    }
    if (!m_cancelled) return true;
    m_finished = true;
    all.changed.notify_all();
    return false;
}

void ClockWait::Finish()
{
    ClockWaits& all = ClockWaits::Get();
    std::lock_guard guard(all.lock);
    m_finished = true;
    all.changed.notify_all();
}

namespace {

std::uint32_t LiveMilliseconds()
{
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualNow.load(std::memory_order_acquire);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool Replaying()
{
    const RunLog* log = ActiveRunLog();
    return log && log->Replaying();
}

}  // namespace

std::uint32_t Milliseconds()
{
    RunLog* log = ThreadRunLog();
    if (!log) return LiveMilliseconds();
    const std::uint32_t now = log->Clock(LiveMilliseconds);
    // A replay on the virtual clock: the other threads see the window thread's last reading.
    if (log->Replaying()) g_virtualNow.store(now, std::memory_order_release);
    return now;
}

void UseVirtualClock(std::uint32_t start)
{
    g_virtualNow.store(start, std::memory_order_release);
    g_virtual.store(true, std::memory_order_release);
}

void UseRealClock() { g_virtual.store(false, std::memory_order_release); }

bool IsVirtualClock() { return g_virtual.load(std::memory_order_acquire); }

void AdvanceVirtualClock(std::uint32_t milliseconds)
{
    // A replay's clock is the recorded one.
    if (!g_virtual.load(std::memory_order_acquire) || Replaying()) return;
    ClockWaits& all = ClockWaits::Get();
    std::unique_lock guard(all.lock);
    const std::uint32_t now = g_virtualNow.fetch_add(milliseconds, std::memory_order_acq_rel) + milliseconds;
    all.changed.notify_all();
    all.changed.wait_for(guard, kStepSettleLimit, [&] { return !all.AnyDueUnfinished(now); });
}

void SleepMilliseconds(std::uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
