// The page-visit queue: at every screen switch the window thread queues the address of the page that
// stands for the new screen, so the web host can count visits. When its thread runs, each queued
// address is requested with an HTTP/1.0 GET and the answer is discarded. The client does not start the
// thread, so addresses stay queued (at most 127) and later ones are dropped.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "client/net/thread.h"
#include "platform/http_get.h"

class CHttpHitThread : public CThread {
public:
    static constexpr int kEntryCount = 128;
    static constexpr int kEntrySize = 128;     // a zero-terminated text of at most 127 characters
    static constexpr int kIdleWaitMs = 100;
    static constexpr int kAnswerTimeoutMs = 10000;   // a web host that does not answer is given up

    CHttpHitThread();
    ~CHttpHitThread() override;

    // Window thread. An empty text or a full ring drops the call; a longer text is cut to 127 bytes.
    void Enqueue(const char* text);
    // Ends the thread (a request in progress is broken off) and waits for it.
    void Stop();

    int Queued() const;
    std::string Entry(int index) const;   // the text of ring entry index

protected:
    void Run() override;

private:
    char m_aszRing[kEntryCount][kEntrySize] = {};
    int m_iWrite = 0;
    int m_iRead = 0;
    mutable std::mutex m_mutex;   // the two indexes, entries, stop flag
    std::condition_variable m_wake;
    bool m_bStop = false;
    platform::HttpCancel m_cancel;   // breaks off the request in progress when the thread stops
};

// Requests `address` ("http://[user[:password]@]host[:port]/path", escapes decoded, through the proxy
// of the environment) with an HTTP/1.0 GET; true exactly when the server answered with status 200. Only
// the status line is read. A server or proxy asking for credentials (401, 407) has no dialog to ask the
// player here: the request fails. `cancel` breaks it off from another thread.
bool HttpGet(const std::string& address, platform::HttpCancel* cancel = nullptr);
