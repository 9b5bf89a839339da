/*
 * Exercises a window message queue from its own thread and from a second one. A message sent by
 * another thread waits until the window thread calls Peek, which runs the procedure and lets the
 * sender go on. Posted messages are returned by Peek or Get in order, ahead of due timers. The
 * threaded tests poll SentCount to know that a send is waiting before they act on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "platform/message_queue.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

TEST(MessageQueueTest, SendReturnsOnlyAfterTheWindowThreadHandledIt)
{
    MessageQueue queue;
    std::atomic<int> handled{0};
    queue.SetProcedure([&](const Message& m) {
        handled = static_cast<int>(m.wParam);
        return LRESULT{77};
    });
    // Needs no atomic: it is read only after join, which orders the sender's write before the
    // read.
    std::optional<LRESULT> result;
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        result = queue.Send(WM_COMSIK, 12, 0);
        returned = true;
    });
    // Nothing handles it until the window thread looks at its queue.
    while (queue.SentCount() == 0) std::this_thread::sleep_for(1ms);
    // The count shows only that the message is queued; the pause gives a Send that returns too
    // early time to set the flag.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(returned);
    EXPECT_EQ(handled, 0);
    Message m;
    EXPECT_FALSE(queue.Peek(m, true)) << "a sent message is handled, not returned";
    sender.join();
    EXPECT_EQ(handled, 12);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 77);
}

TEST(MessageQueueTest, CancelledSendReturnsAtOnceAndIsWithdrawn)
{
    MessageQueue queue;
    int handled = 0;
    queue.SetProcedure([&](const Message&) { return ++handled; });
    std::atomic<bool> cancel{false};
    // Starts with a value, so the empty result checked below must come from the cancelled Send.
    std::optional<LRESULT> result = 1;
    std::thread sender([&] { result = queue.Send(WM_COMSIK, 1, 0, &cancel); });
    while (queue.SentCount() == 0) std::this_thread::sleep_for(1ms);
    // The window thread does not pump (it is, say, joining this thread): cancel instead.
    cancel = true;
    // Comes after the store to cancel, so that a sender woken here finds the flag set.
    queue.WakeSenders();
    sender.join();
    EXPECT_FALSE(result.has_value());
    Message m;
    EXPECT_FALSE(queue.Peek(m, true));
    EXPECT_EQ(handled, 0) << "a withdrawn message is never handled later";
}

TEST(MessageQueueTest, SendFromTheWindowThreadCallsTheProcedureDirectly)
{
    MessageQueue queue;
    queue.SetProcedure([](const Message& m) { return static_cast<LRESULT>(m.lParam * 2); });
    EXPECT_EQ(queue.Send(WM_USER, 0, 21), 42);
}

TEST(MessageQueueTest, PostedMessagesComeInOrderAndQuitEndsGet)
{
    MessageQueue queue;
    queue.Post(WM_KEYDOWN, 'A', 0);
    queue.Post(WM_KEYUP, 'A', 0);
    queue.PostQuit(3);
    Message m;
    // Passing false leaves the message queued, so the first Get returns the same WM_KEYDOWN.
    ASSERT_TRUE(queue.Peek(m, false));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    ASSERT_TRUE(queue.Get(m));
    EXPECT_EQ(m.message, WM_KEYDOWN);
    ASSERT_TRUE(queue.Get(m));
    EXPECT_EQ(m.message, WM_KEYUP);
    EXPECT_FALSE(queue.Get(m));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST(MessageQueueTest, TimersFollowTheClockAcrossItsWrap)
{
    // Starts 256 ms before the 32-bit clock wraps, so the 1000 ms timer falls due at 744, after
    // the wrap.
    UseVirtualClock(0xFFFFFF00u);
    MessageQueue queue;
    queue.SetTimer(100, 1000);
    Message m;
    EXPECT_FALSE(queue.Peek(m, true));
    AdvanceVirtualClock(999);
    EXPECT_FALSE(queue.Peek(m, true));
    AdvanceVirtualClock(1);
    ASSERT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 100u);
    EXPECT_FALSE(queue.Peek(m, true)) << "once per interval";
    queue.Post(WM_USER);
    AdvanceVirtualClock(1000);
    ASSERT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.message, WM_USER) << "posted messages come before timers";
    ASSERT_TRUE(queue.Peek(m, true));
    EXPECT_EQ(m.message, WM_TIMER);
    queue.KillTimer(100);
    AdvanceVirtualClock(5000);
    EXPECT_FALSE(queue.Peek(m, true));
    UseRealClock();
}

}  // namespace
