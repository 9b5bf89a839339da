// Timed steps of background threads on the program's clock: on the virtual clock a step has run by the
// time the clock move that made it due returns, so a run sees it in the same tick every time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/clock.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

class VirtualClockWaitTest : public testing::Test {
protected:
    void SetUp() override { UseVirtualClock(1000); }
    void TearDown() override { UseRealClock(); }
};

TEST_F(VirtualClockWaitTest, StepHasRunWhenTheClockMoveThatMadeItDueReturns)
{
    std::atomic<int> steps{0};
    ClockWait wait(30);
    std::thread thread([&] { wait.Run([&] { ++steps; }); });
    AdvanceVirtualClock(29);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(steps, 0) << "not due yet";
    AdvanceVirtualClock(1);
    EXPECT_EQ(steps, 1) << "due: run before the move returned";
    thread.join();
}

TEST_F(VirtualClockWaitTest, TimeCountsFromCreationNotFromTheThreadsStart)
{
    std::atomic<int> steps{0};
    ClockWait wait(50);
    AdvanceVirtualClock(40);   // not due yet, and its thread does not exist yet
    std::thread thread([&] { wait.Run([&] { ++steps; }); });
    AdvanceVirtualClock(10);
    EXPECT_EQ(steps, 1);
    thread.join();
}

TEST_F(VirtualClockWaitTest, CancelledWaitRunsNothingAndStallsNoClockMove)
{
    std::atomic<int> steps{0};
    ClockWait wait(4000);
    std::atomic<bool> ran{true};
    std::thread thread([&] { ran = wait.Run([&] { ++steps; }); });
    wait.Cancel();
    thread.join();
    EXPECT_FALSE(ran);
    const auto start = std::chrono::steady_clock::now();
    AdvanceVirtualClock(5000);
    // A stall would last the whole settle bound (a minute); anything well short of it is no stall.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(steps, 0);
}

TEST_F(VirtualClockWaitTest, AStepWhoseThreadRunsLateStillRunsBeforeTheClockMoveReturns)
{
    // A loaded machine keeps the thread off the processor for a while after the step became due.
    std::atomic<int> steps{0};
    ClockWait wait(30);
    std::thread thread([&] {
        std::this_thread::sleep_for(1500ms);
        wait.Run([&] { ++steps; });
    });
    AdvanceVirtualClock(30);
    EXPECT_EQ(steps, 1) << "the move waited for the late thread";
    thread.join();
}

TEST_F(VirtualClockWaitTest, ZeroWaitIsDueAtOnce)
{
    std::atomic<int> steps{0};
    ClockWait wait(0);
    std::thread thread([&] { wait.Run([&] { ++steps; }); });
    thread.join();
    EXPECT_EQ(steps, 1);
}

TEST(RealClockWaitTest, WaitsRealTime)
{
    UseRealClock();
    const auto start = std::chrono::steady_clock::now();
    ClockWait wait(20);
    bool ran = false;
    EXPECT_TRUE(wait.Run([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

}  // namespace
