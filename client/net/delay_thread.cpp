#include "client/net/delay_thread.h"

namespace {

// What the probe waits: its delay when the row answers in time, else the time-out.
std::uint32_t WaitMs(int delay)
{
    if (delay >= CDelayThread::kTimeoutMs) return CDelayThread::kTimeoutMs;
    return delay > 0 ? static_cast<std::uint32_t>(delay) : 0;
}

}  // namespace

CDelayThread::CDelayThread(std::uint8_t rowFlag, int delay, std::uint16_t rowValue, int rowIndex, ResultSink sink)
    : m_iRowIndex(rowIndex), m_iDelay(delay), m_wRowValue(rowValue), m_byRowFlag(rowFlag), m_sink(std::move(sink)),
      m_wait(WaitMs(delay))
{
}

CDelayThread::~CDelayThread() { Stop(); }

void CDelayThread::Stop()
{
    m_wait.Cancel();
    WaitForEnd();
}

void CDelayThread::Run()
{
    m_wait.Run([this] {
        if (m_sink) m_sink(m_iRowIndex, m_iDelay < kTimeoutMs ? m_iDelay : kTimedOut);
    });
}
