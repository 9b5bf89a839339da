// The main window's message queue: messages posted from any thread, messages sent synchronously from
// other threads (the sender waits until the window thread has handled them, unless its wait is
// cancelled), timers, and the quit message.
//
// Sent messages are handled by the queue's procedure (the window procedure) inside Peek and Get on the
// window thread, before any posted message is returned, as a receive thread's hand-over of a ring slot
// must be. A send from the window thread itself calls the procedure at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/window_messages.h"

namespace platform {

class RunLog;

class MessageQueue {
public:
    using Procedure = std::function<LRESULT(const Message&)>;

    MessageQueue();   // the constructing thread is the window thread until BindToCurrentThread
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    void SetProcedure(Procedure procedure);
    void BindToCurrentThread();
    bool IsWindowThread() const;

    // Any thread.
    void Post(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostQuit(int exitCode);
    // Waits until the window thread has handled the message and returns the procedure's result.
    // Returns nothing when `cancel` is (or becomes) set before that; a message whose handling has not
    // begun is then withdrawn. Whoever sets a cancel flag calls WakeSenders.
    std::optional<LRESULT> Send(std::uint32_t message, WPARAM wParam, LPARAM lParam,
                                const std::atomic<bool>* cancel = nullptr);
    void WakeSenders();

    // Window thread. Timers post WM_TIMER (wParam = id) at most once per interval of the platform clock,
    // and only when no posted message waits; setting an existing id restarts it.
    void SetTimer(std::uintptr_t id, std::uint32_t interval);
    void KillTimer(std::uintptr_t id);

    // Handles waiting sent messages, then returns the first posted message (or a due timer) when there
    // is one, removing it when `remove` is set.
    bool Peek(Message& out, bool remove);
    // Waits for the next posted message (handling sent ones meanwhile); false when it is WM_QUIT.
    bool Get(Message& out);
    // Hands a message taken with Peek or Get to the procedure (the window thread's dispatch).
    LRESULT Dispatch(const Message& message);
    // Blocks until a message is posted or sent, or `limit` has passed.
    void WaitForMessage(std::chrono::milliseconds limit);

    std::size_t PostedCount() const;
    std::size_t SentCount() const;
    // Window thread: how many messages the queue has handed to the procedure so far (sent ones handled
    // and posted ones dispatched).
    std::uint64_t HandledCount() const { return m_handled; }

private:
    struct SentRecord {
        Message message;
        enum class State { Queued, Handling, Done } state = State::Queued;
        LRESULT result = 0;
    };
    struct Timer {
        std::uintptr_t id;
        std::uint32_t interval;
        std::uint32_t due;
    };

    void HandleSentMessages(std::unique_lock<std::mutex>& lock);
    // A recorded run: messages of other threads are recorded as the window thread takes them; a replay
    // takes them from the record instead.
    void RecordSentMessages(std::unique_lock<std::mutex>& lock, RunLog& log);
    void ReplaySentMessages(std::unique_lock<std::mutex>& lock, RunLog& log);
    LRESULT Handle(const Message& message, std::unique_lock<std::mutex>& lock);
    bool TakeDueTimer(Message& out, bool remove);

    mutable std::mutex m_mutex;
    std::condition_variable m_windowWake;   // the window thread waits for work
    std::condition_variable m_senderWake;   // senders wait for their record
    std::deque<Message> m_posted;
    std::deque<Message> m_foreign;   // recorded run: posted by other threads, not yet taken
    std::deque<std::shared_ptr<SentRecord>> m_sent;
    std::uint64_t m_handled = 0;   // window thread only
    std::vector<Timer> m_timers;
    Procedure m_procedure;
    std::thread::id m_windowThread;
};

}  // namespace platform
