/*
 * Passes messages from any thread to one window thread under a single mutex. Posted messages wait
 * in a deque for Peek or Get; a message sent from another thread waits as a shared record that
 * goes from Queued through Handling to Done, while its sender sleeps until then or until
 * cancelled. Peek sets the order: sent messages first, then the oldest posted one, then a due
 * timer. The procedure runs with the mutex released, so it may call back into the queue. With a
 * run log, other threads' messages are written to the log or taken from it.
 */
#include "platform/message_queue.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/run_log.h"

namespace platform {

MessageQueue::MessageQueue() : m_windowThread(std::this_thread::get_id()) {}

void MessageQueue::SetProcedure(Procedure procedure)
{
    std::lock_guard lock(m_mutex);
    m_procedure = std::move(procedure);
}

void MessageQueue::BindToCurrentThread()
{
    std::lock_guard lock(m_mutex);
    m_windowThread = std::this_thread::get_id();
}

bool MessageQueue::IsWindowThread() const
{
    std::lock_guard lock(m_mutex);
    return m_windowThread == std::this_thread::get_id();
}

void MessageQueue::Post(std::uint32_t message, WPARAM wParam, LPARAM lParam)
{
    const Message m{message, wParam, lParam, Milliseconds()};
    {
        std::lock_guard lock(m_mutex);
        // A recorded run takes other threads' messages at known points of the window thread's work.
        const bool foreign = ActiveRunLog() && m_windowThread != std::this_thread::get_id();
        (foreign ? m_foreign : m_posted).push_back(m);
    }
    m_windowWake.notify_all();
}

void MessageQueue::PostQuit(int exitCode) { Post(WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

std::optional<LRESULT> MessageQueue::Send(std::uint32_t message, WPARAM wParam, LPARAM lParam,
                                          const std::atomic<bool>* cancel)
{
    const Message m{message, wParam, lParam, Milliseconds()};
    std::unique_lock lock(m_mutex);
    // A wait here would block the one thread that could end it, so the procedure runs at once,
    // with the cancel flag ignored and the handled count unchanged.
    if (m_windowThread == std::this_thread::get_id()) {
        Procedure procedure = m_procedure;
        lock.unlock();
        return procedure ? procedure(m) : 0;
    }
    if (cancel && cancel->load()) return std::nullopt;
    auto record = std::make_shared<SentRecord>();
    record->message = m;
    m_sent.push_back(record);
    m_windowWake.notify_all();
    m_senderWake.wait(lock, [&] {
        return record->state == SentRecord::State::Done || (cancel && cancel->load());
    });
    // Done is tested first, so a result that arrived together with a cancellation is still
    // returned. A record in Handling is left alone; the window thread's own shared pointer keeps
    // it alive after this sender has gone.
    if (record->state == SentRecord::State::Done) return record->result;
    // Cancelled: withdraw it if the window thread has not begun with it.
    if (record->state == SentRecord::State::Queued)
        m_sent.erase(std::remove(m_sent.begin(), m_sent.end(), record), m_sent.end());
    return std::nullopt;
}

void MessageQueue::WakeSenders()
{
    // Taking the lock orders the cancel flag's store before the senders' re-check.
    { std::lock_guard lock(m_mutex); }
    m_senderWake.notify_all();
}

void MessageQueue::SetTimer(std::uintptr_t id, std::uint32_t interval)
{
    std::lock_guard lock(m_mutex);
    // The sum may wrap past 32 bits: 0xFFFFFFF0 + 0x20 gives 0x10. At 0xFFFFFFF8 the signed
    // difference in TakeDueTimer is then -24, so the timer is not due yet.
    const std::uint32_t due = Milliseconds() + interval;
    for (auto& timer : m_timers) {
        if (timer.id == id) {
            timer.interval = interval;
            timer.due = due;
            return;
        }
    }
    m_timers.push_back(Timer{id, interval, due});
}

void MessageQueue::KillTimer(std::uintptr_t id)
{
    std::lock_guard lock(m_mutex);
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& t) { return t.id == id; }),
                   m_timers.end());
}

// Needs the lock held and returns with it held again, but releases it during the call, because the
// mutex is not recursive and the procedure may post, send or set timers. The copied procedure
// stays valid if SetProcedure replaces the member meanwhile.
LRESULT MessageQueue::Handle(const Message& message, std::unique_lock<std::mutex>& lock)
{
    ++m_handled;
    Procedure procedure = m_procedure;
    lock.unlock();
    const LRESULT result = procedure ? procedure(message) : 0;
    lock.lock();
    return result;
}

void MessageQueue::RecordSentMessages(std::unique_lock<std::mutex>& lock, RunLog& log)
{
    // Foreign posts join m_posted only here, in the order they are logged, so a replay can queue
    // them in the same order. One that arrives while Handle has the lock released stays in
    // m_foreign until the next call.
    for (const Message& message : m_foreign) {
        log.WriteMessage(RunRecordKind::Posted, message, {});
        m_posted.push_back(message);
    }
    m_foreign.clear();
    while (!m_sent.empty()) {
        auto record = m_sent.front();
        m_sent.pop_front();
        record->state = SentRecord::State::Handling;
        log.WriteMessage(RunRecordKind::Sent, record->message, log.ReadPayload(record->message));
        record->result = Handle(record->message, lock);
        record->state = SentRecord::State::Done;
        m_senderWake.notify_all();
    }
    // Written even when nothing was waiting, since each replayed call reads up to one such mark
    // and takes it.
    log.WriteMark(RunRecordKind::SentEnd);
}

void MessageQueue::ReplaySentMessages(std::unique_lock<std::mutex>& lock, RunLog& log)
{
    while (!log.NextIs(RunRecordKind::SentEnd)) {
        if (log.NextIs(RunRecordKind::Posted)) {
            m_posted.push_back(log.ReplayedMessage(log.Take(RunRecordKind::Posted)));
            continue;
        }
        const Message message = log.ReplayedMessage(log.Take(RunRecordKind::Sent));
        Handle(message, lock);
    }
    log.Take(RunRecordKind::SentEnd);
}

void MessageQueue::HandleSentMessages(std::unique_lock<std::mutex>& lock)
{
    if (RunLog* log = ThreadRunLog()) {
        if (log->Replaying())
            ReplaySentMessages(lock, *log);
        else
            RecordSentMessages(lock, *log);
        return;
    }
    while (!m_sent.empty()) {
        auto record = m_sent.front();
        m_sent.pop_front();
        record->state = SentRecord::State::Handling;
        ++m_handled;
        Procedure procedure = m_procedure;
        lock.unlock();
        const LRESULT result = procedure ? procedure(record->message) : 0;
        lock.lock();
        record->result = result;
        record->state = SentRecord::State::Done;
        m_senderWake.notify_all();
    }
}

bool MessageQueue::TakeDueTimer(Message& out, bool remove)
{
    const std::uint32_t now = Milliseconds();
    for (auto& timer : m_timers) {
        // Signed difference: correct across the clock's wrap.
        if (static_cast<std::int32_t>(now - timer.due) >= 0) {
            out = Message{WM_TIMER, timer.id, 0, now};
            // The next due time counts from now, so a late timer does not catch up: with interval
            // 100 and due 1000, a call at 1350 gives one message and sets due to 1450.
            if (remove) timer.due = now + timer.interval;
            return true;
        }
    }
    return false;
}

bool MessageQueue::Peek(Message& out, bool remove)
{
    std::unique_lock lock(m_mutex);
    HandleSentMessages(lock);
    if (!m_posted.empty()) {
        out = m_posted.front();
        if (remove) m_posted.pop_front();
        return true;
    }
    return TakeDueTimer(out, remove);
}

bool MessageQueue::Get(Message& out)
{
    while (!Peek(out, true)) WaitForMessage(std::chrono::milliseconds(10));
    return out.message != WM_QUIT;
}

LRESULT MessageQueue::Dispatch(const Message& message)
{
    Procedure procedure;
    {
        std::lock_guard lock(m_mutex);
        procedure = m_procedure;
    }
    ++m_handled;
    return procedure ? procedure(message) : 0;
}

void MessageQueue::WaitForMessage(std::chrono::milliseconds limit)
{
    // A replay's messages come from the record, never while it waits.
    if (const RunLog* log = ThreadRunLog(); log && log->Replaying()) return;
    std::unique_lock lock(m_mutex);
    // Timers are not part of the condition, which is why Get waits in slices of 10 ms and peeks
    // again after each.
    m_windowWake.wait_for(lock, limit, [&] { return !m_posted.empty() || !m_sent.empty() || !m_foreign.empty(); });
}

std::size_t MessageQueue::PostedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_posted.size();
}

std::size_t MessageQueue::SentCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sent.size();
}

}  // namespace platform
