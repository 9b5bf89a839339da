/*
 * Starts small thread objects, events and delayed probes on real threads and checks what they
 * leave behind. A test starts an object, waits for its end and then reads the results; what can be
 * read while a thread may still run is atomic or guarded by a mutex. Two of the delay tests put
 * the program on the virtual clock, which moves when the test advances it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/net/delay_thread.h"
#include "client/net/thread.h"
#include "client/net/win_event.h"
#include "platform/clock.h"

namespace {

using namespace std::chrono_literals;

class Recorder : public CThread {
public:
    // The wait belongs in this destructor: the thread calls the overrides and writes m_steps, and
    // both are gone by the time the base destructor runs.
    ~Recorder() override { WaitForEnd(); }
    std::vector<std::string> Steps()
    {
        std::lock_guard lock(m_mutex);
        return m_steps;
    }

protected:
    void OnBegin() override { Add("begin"); }
    void Run() override { Add("run"); }
    void OnEnd() override { Add("end"); }

private:
    void Add(const char* step)
    {
        std::lock_guard lock(m_mutex);
        m_steps.push_back(step);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_steps;
};

TEST(ThreadTest, RunsItsStepsInOrderAndCanBeStartedAgain)
{
    Recorder thread;
    ASSERT_TRUE(thread.Start());
    thread.WaitForEnd();
    EXPECT_EQ(thread.Steps(), (std::vector<std::string>{"begin", "run", "end"}));
    ASSERT_TRUE(thread.Start());
    thread.WaitForEnd();
    // Nothing clears the steps between runs, so two runs of three steps give 6.
    EXPECT_EQ(thread.Steps().size(), 6u);
    EXPECT_FALSE(thread.IsRunning());
}

class SelfDeleting : public CThread {
public:
    explicit SelfDeleting(std::atomic<bool>& deleted) : m_deleted(deleted) { m_bAutoDelete = true; }
    ~SelfDeleting() override { m_deleted = true; }

protected:
    void Run() override {}

private:
    // Written from the destructor, so the flag must outlive the object.
    std::atomic<bool>& m_deleted;
};

TEST(ThreadTest, AnAutoDeleteObjectDeletesItselfWhenItsThreadEnds)
{
    std::atomic<bool> deleted{false};
    // No pointer is kept: the object may already be gone when Start returns, and it has to come
    // from new because it deletes itself.
    ASSERT_TRUE((new SelfDeleting(deleted))->Start());
    // There is no object left to wait on, so the flag is polled; the 60 s only bound a failing
    // run.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!deleted && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(deleted);
}

TEST(WinEventTest, AutoResetsAfterOneWait)
{
    CWinEvent event;
    ASSERT_TRUE(event.Create(nullptr));
    EXPECT_EQ(event.Name(), nullptr);
    EXPECT_FALSE(event.Wait(0)) << "not signalled when created";
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(10)) << "the wait reset it";
    CWinEvent named;
    named.Create("probe");
    EXPECT_STREQ(named.Name(), "probe");
}

TEST(WinEventTest, WakesAWaitingThread)
{
    CWinEvent event;
    event.Create(nullptr);
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = event.Wait(-1); });
    // Gives the waiter time to enter its wait. If it comes late the test still holds, since a set
    // event stays signalled until a wait takes it.
    std::this_thread::sleep_for(20ms);
    event.Set();
    waiter.join();
    EXPECT_TRUE(woke);
}

TEST(DelayThreadTest, ReportsTheDelayItWasGiven)
{
    std::mutex lock;
    std::vector<std::pair<int, int>> results;
    // The delay counts from the probe's creation.
    const auto start = std::chrono::steady_clock::now();
    CDelayThread probe(1, 15, 42, 7, [&](int row, int result) {
        std::lock_guard guard(lock);
        results.emplace_back(row, result);
    });
    ASSERT_TRUE(probe.Start());
    probe.WaitForEnd();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 15ms);
    ASSERT_EQ(results.size(), 1u);
    // The callback gets the row (fourth argument, 7) and the delay as its result (second argument,
    // 15).
    EXPECT_EQ(results[0], std::make_pair(7, 15));
    EXPECT_EQ(probe.RowValue(), 42);
}

TEST(DelayThreadTest, OnTheVirtualClockTheResultIsInWhenTheClockHasMovedPastTheDelay)
{
    platform::UseVirtualClock(5000);
    std::atomic<int> result{-1};
    CDelayThread probe(1, 120, 0, 2, [&](int, int r) { result = r; });
    ASSERT_TRUE(probe.Start());
    platform::AdvanceVirtualClock(100);
    EXPECT_EQ(result, -1);
    // 100 + 20 is exactly the 120 ms delay, so the step is due on reaching the delay, not one tick
    // later.
    platform::AdvanceVirtualClock(20);
    EXPECT_EQ(result, 120) << "no real time waited, and nothing left to chance";
    probe.WaitForEnd();
    platform::UseRealClock();
}

TEST(DelayThreadTest, AStoppedProbeReportsNothing)
{
    // On the virtual clock the 4000 ms wait never ends by itself: only Stop can end it.
    platform::UseVirtualClock(5000);
    std::atomic<int> calls{0};
    CDelayThread probe(1, 5000, 0, 3, [&](int, int) { ++calls; });
    ASSERT_TRUE(probe.Start());
    // Stop runs on a second thread so that this one can time it and, if it hangs, move the clock
    // to release it.
    auto stopped = std::async(std::launch::async, [&] { probe.Stop(); });
    const bool brokenOff = stopped.wait_for(60s) == std::future_status::ready;
    if (!brokenOff) platform::AdvanceVirtualClock(CDelayThread::kTimeoutMs);   // let the test end
    stopped.wait();
    platform::UseRealClock();
    EXPECT_TRUE(brokenOff) << "the 4000 ms wait is broken off";
    EXPECT_EQ(calls, 0);
}

}  // namespace
