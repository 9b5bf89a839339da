/*
 * Builds an auto-reset event from a flag, a mutex and a condition variable; several Set calls
 * before a Wait count as one.
 */
#include "client/net/win_event.h"

#include <chrono>

bool CWinEvent::Create(const char* name)
{
    std::lock_guard lock(m_mutex);
    m_bNamed = name != nullptr;
    m_szName = name ? name : "";
    m_bSignalled = false;
    return true;
}

void CWinEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_bSignalled = true;
    }
    m_cv.notify_one();
}

bool CWinEvent::Wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    const auto signalled = [this] { return m_bSignalled; };
    if (timeoutMs < 0)
        m_cv.wait(lock, signalled);
    else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), signalled))
        return false;
    // Reset under the same lock that saw it set, so one signal releases one waiter.
    m_bSignalled = false;
    return true;
}
