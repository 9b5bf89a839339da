/*
 * Runs an object's OnBegin, Run and OnEnd on a std::thread, with m_bRunning set for the whole run
 * and WaitForEnd joining the thread afterwards.
 */
#include "client/net/thread.h"

#include <system_error>

CThread::~CThread() { WaitForEnd(); }

bool CThread::Start()
{
    if (m_bRunning.load()) return false;
    // Assigning to a std::thread that is still joinable terminates the program, so an ended one is
    // joined first.
    WaitForEnd();
    const bool autoDelete = m_bAutoDelete;
    // Set before the thread exists; set later, it could overwrite the false stored by a run that
    // has already ended.
    m_bRunning = true;
    try {
        std::thread thread(&CThread::Entry, this);
        // A self-deleting object may be gone as soon as its thread runs: keep nothing of it here.
        if (autoDelete)
            thread.detach();
        else
            m_hThread = std::move(thread);
    } catch (const std::system_error&) {
        m_bRunning = false;
        return false;
    }
    return true;
}

void CThread::WaitForEnd()
{
    if (!m_hThread.joinable()) return;
    // A thread cannot join itself, so it lets go of its handle instead.
    if (m_hThread.get_id() == std::this_thread::get_id()) {
        m_hThread.detach();
        return;
    }
    m_hThread.join();
}

void CThread::Entry(CThread* object)
{
    object->OnBegin();
    object->Run();
    object->OnEnd();
    if (object->m_bAutoDelete) {
        delete object;
        return;
    }
    object->m_bRunning = false;
}
