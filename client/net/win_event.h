// An auto-reset event: Set wakes one waiter (or the next one to wait), which resets it. The receive
// threads wait on theirs between connections.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

class CWinEvent {
public:
    CWinEvent() = default;
    virtual ~CWinEvent() = default;
    CWinEvent(const CWinEvent&) = delete;
    CWinEvent& operator=(const CWinEvent&) = delete;

    // Keeps the name (null stays null; names have no meaning beyond this process here); not signalled.
    bool Create(const char* name);
    void Set();
    // True when the event was signalled within `timeoutMs` (-1: without limit); it is reset then.
    bool Wait(int timeoutMs);
    const char* Name() const { return m_bNamed ? m_szName.c_str() : nullptr; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSignalled = false;
    bool m_bNamed = false;
    std::string m_szName;
};
