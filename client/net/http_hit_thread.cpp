/*
 * Holds page addresses in a fixed ring and requests them one at a time on a worker thread. Enqueue
 * advances the write index and Run the read index, both under the mutex, which is released during
 * a request. Stop sets the flag, breaks off the request and joins the thread.
 */
#include "client/net/http_hit_thread.h"

#include <chrono>
#include <cstring>

namespace {

constexpr int kStatusOk = 200;
constexpr const char* kAgent = "Quorvane2";

}  // namespace

bool HttpGet(const std::string& address, platform::HttpCancel* cancel)
{
    platform::HttpGetOptions options;
    options.agent = kAgent;
    options.timeoutMs = CHttpHitThread::kAnswerTimeoutMs;
    options.cancel = cancel;
    return platform::HttpGetStatus(address, options) == kStatusOk;
}

CHttpHitThread::CHttpHitThread() = default;

CHttpHitThread::~CHttpHitThread() { Stop(); }

void CHttpHitThread::Enqueue(const char* text)
{
    if (!text || !text[0]) return;
    std::lock_guard lock(m_mutex);
    // One slot stays empty, since equal indexes mean an empty ring; hence 127 usable entries out
    // of 128.
    if ((m_iWrite + 1) % kEntryCount == m_iRead) return;
    std::strncpy(m_aszRing[m_iWrite], text, kEntrySize - 1);
    m_aszRing[m_iWrite][kEntrySize - 1] = 0;
    m_iWrite = (m_iWrite + 1) % kEntryCount;
}

void CHttpHitThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_cancel.Cancel();
    WaitForEnd();
    // Reset only after the thread has ended, or the cancelled request could miss the signal.
    m_cancel.Reset();
    std::lock_guard lock(m_mutex);
    m_bStop = false;
}

int CHttpHitThread::Queued() const
{
    std::lock_guard lock(m_mutex);
    return (m_iWrite - m_iRead + kEntryCount) % kEntryCount;
}

std::string CHttpHitThread::Entry(int index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= kEntryCount) return {};
    return m_aszRing[index];
}

void CHttpHitThread::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_bStop) {
        if (m_iRead == m_iWrite) {
            // Enqueue does not notify, so this timeout is what gets a new entry noticed.
            m_wake.wait_for(lock, std::chrono::milliseconds(kIdleWaitMs));
            continue;
        }
        const std::string address = m_aszRing[m_iRead];
        lock.unlock();
        HttpGet(address, &m_cancel);
        lock.lock();
        // Advanced after the request, so the entry counts as queued until then.
        m_iRead = (m_iRead + 1) % kEntryCount;
    }
}
