// The receive thread of one connection: reads length-prefixed frames from its socket into the shared
// receive ring and hands each slot to the window thread with a synchronous WM_COMSIK, waiting until it
// has been handled. A broken connection of the game channel raises the application's socket-error
// flag (1: the server closed it between frames; 2: any other failure); quiet threads (relogin and
// later broker connections) never report and wait for their next connection instead.
//
// To end a thread, its owner closes the socket first (which wakes a read in progress) and then calls
// Join, which also cancels a hand-over the window thread is not going to handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "client/net/frame.h"
#include "client/net/thread.h"
#include "client/net/win_event.h"
#include "platform/message_queue.h"

class CSocket;
class CRecvRing;

class CRecvThread : public CThread {
public:
    enum : int {
        kStopped = 0,
        kCreated = 1,
        kConnected = 2,
        kConnecting = 3,     // within Connect
        kReconnecting = 4,   // within Reconnect
    };
    static constexpr int kConnectSettleMs = 100;
    static constexpr int kReconnectSettleMs = 30;

    // `socketError` is the application's socket-error flag (null: nothing is raised).
    CRecvThread(platform::MessageQueue& window, CSocket* socket, int quiet, std::atomic<int>* socketError = nullptr);
    ~CRecvThread() override;

    // Open the socket (closing an open one first); 1 when connected. The state is 3 (4) during the
    // attempt, then 2 or 0; a waiting thread is woken either way.
    int Connect(const char* host, int port);
    int Reconnect(const char* host, int port);
    // Ends the thread after its current frame and waits for it; then the object may be started again.
    void Join();

    int State() const { return m_iState.load(); }
    // Errors are reported only while set: the owner sets it after connecting and clears it before it
    // closes the connection itself, so a local close never reaches the screens.
    void SetReport(int report) { m_iReport = report; }
    int Report() const { return m_iReport.load(); }
    void SetRunning(int running) { m_iRunning = running; }
    int Running() const { return m_iRunning.load(); }
    int Quiet() const { return m_iQuiet; }
    // The ring to fill (tests); g_pRecvRing when not set.
    void SetRing(CRecvRing* ring) { m_pRing = ring; }

protected:
    void Run() override;

private:
    enum class ReadStep { Length, Body };
    int ConnectWith(const char* host, int port, int transientState, int settleMs);
    // Waits until the state is 2; false when the thread is to end. `generation` identifies the
    // connection the thread goes on to read.
    bool WaitForConnection(unsigned& generation);
    // A read of the connection `generation` failed (0: closed or broken, -1: closed by this client);
    // true to wait for the next connection, false to end.
    bool OnReadFailure(ReadStep step, int result, unsigned generation);

    platform::MessageQueue& m_window;
    CSocket* const m_pSocket;
    const int m_iQuiet;
    std::atomic<int>* const m_pSocketError;
    CRecvRing* m_pRing = nullptr;

    std::atomic<int> m_iStop{0};
    std::atomic<int> m_iState{kCreated};
    std::atomic<int> m_iReport{0};
    std::atomic<int> m_iRunning{0};
    std::atomic<bool> m_bCancelHandOver{false};
    std::mutex m_stateLock;        // orders state changes of Connect against those after a failed read
    unsigned m_uGeneration = 0;    // connections made so far (with m_stateLock)
    CWinEvent m_event;             // signalled after every connection attempt

    std::uint8_t m_abyFrame[kFrameBufferSize];
};
