// Base of the client's background threads: Start runs OnBegin, Run and OnEnd on a new thread. An
// object with the auto-delete flag deletes itself when its thread ends; every other object is deleted
// by its owner, whose subclass destructor first makes Run return (each subclass has a stop flag).
#pragma once

#include <atomic>
#include <thread>

class CThread {
public:
    CThread() = default;
    // Waits for a thread still running (subclasses stop theirs before this runs).
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // False when the thread cannot be created or this object's thread still runs. A thread that has
    // ended is waited for first, so an object can be started again.
    bool Start();
    // Waits until the thread has ended (nothing when none was started or it is the calling thread).
    void WaitForEnd();
    bool IsRunning() const { return m_bRunning.load(); }

protected:
    virtual void Run() = 0;
    virtual void OnBegin() {}
    virtual void OnEnd() {}

    bool m_bAutoDelete = false;

private:
    static void Entry(CThread* object);

    std::thread m_hThread;
    std::atomic<bool> m_bRunning{false};
};
