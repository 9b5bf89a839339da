#include "client/net/delay_thread.h"

#include <chrono>

CDelayThread::CDelayThread(std::uint8_t rowFlag, int delay, std::uint16_t rowValue, int rowIndex, ResultSink sink)
    : m_iRowIndex(rowIndex), m_iDelay(delay), m_wRowValue(rowValue), m_byRowFlag(rowFlag), m_sink(std::move(sink))
{
}

CDelayThread::~CDelayThread() { Stop(); }

void CDelayThread::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    WaitForEnd();
}

void CDelayThread::Run()
{
    const bool answers = m_iDelay < kTimeoutMs;
    const int wait = answers ? (m_iDelay > 0 ? m_iDelay : 0) : kTimeoutMs;
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::milliseconds(wait), [this] { return m_bStop; })) return;
    }
    if (m_sink) m_sink(m_iRowIndex, answers ? m_iDelay : kTimedOut);
}
