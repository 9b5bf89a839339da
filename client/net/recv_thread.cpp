#include "client/net/recv_thread.h"

#include "client/base/debug_print.h"
#include "client/net/recv_ring.h"
#include "client/net/socket.h"
#include "platform/clock.h"

namespace {

// The socket-error flag's values.
constexpr int kClosedByServer = 1;
constexpr int kBroken = 2;

}  // namespace

CRecvThread::CRecvThread(platform::MessageQueue& window, CSocket* socket, int quiet, std::atomic<int>* socketError)
    : m_window(window), m_pSocket(socket), m_iQuiet(quiet), m_pSocketError(socketError)
{
    m_event.Create(nullptr);
}

CRecvThread::~CRecvThread() { Join(); }

int CRecvThread::Connect(const char* host, int port)
{
    DebugPrint(" IP : %s, PORT : %d \n", host, port);
    return ConnectWith(host, port, kConnecting, kConnectSettleMs);
}

int CRecvThread::Reconnect(const char* host, int port) { return ConnectWith(host, port, kReconnecting, kReconnectSettleMs); }

int CRecvThread::ConnectWith(const char* host, int port, int transientState, int settleMs)
{
    {
        std::lock_guard lock(m_stateLock);
        ++m_uGeneration;
        m_iState = transientState;
    }
    const int connected = m_pSocket->Open(host, port);
    platform::SleepMilliseconds(static_cast<std::uint32_t>(settleMs));
    {
        std::lock_guard lock(m_stateLock);
        m_iState = connected ? kConnected : kStopped;
    }
    m_event.Set();
    return connected;
}

void CRecvThread::Join()
{
    m_iStop = 1;
    m_bCancelHandOver = true;
    m_window.WakeSenders();
    m_event.Set();
    WaitForEnd();
    m_iRunning = 0;
    m_iStop = 0;
    m_bCancelHandOver = false;
}

bool CRecvThread::WaitForConnection(unsigned& generation)
{
    while (true) {
        if (m_iStop) return false;
        {
            std::lock_guard lock(m_stateLock);
            const int state = m_iState;
            if (state == kStopped) return false;
            if (state == kConnected) {
                generation = m_uGeneration;
                return true;
            }
        }
        // Signalled after every connection attempt and by Join: no time is spent while idle.
        m_event.Wait(-1);
    }
}

bool CRecvThread::OnReadFailure(ReadStep step, int result, unsigned generation)
{
    if (m_iStop) return false;
    std::lock_guard lock(m_stateLock);
    // The connection this read belonged to is gone or being replaced: wait for the next one.
    if (generation != m_uGeneration || m_iState != kConnected) return true;
    if (m_iQuiet) {
        m_iState = kCreated;
        return true;
    }
    if (result < 0) m_iState = kStopped;
    if (m_iReport) {
        const int number = (step == ReadStep::Length ? 1 : 3) + (result < 0 ? 1 : 0);
        DebugPrint("Socket Error%d \n", number);
        if (m_pSocketError) *m_pSocketError = number == 1 ? kClosedByServer : kBroken;
    }
    return false;
}

void CRecvThread::Run()
{
    unsigned generation = 0;
    while (WaitForConnection(generation)) {
        std::uint8_t length[kFrameLengthSize];
        int r = m_pSocket->ReceiveN(length, static_cast<int>(sizeof length));
        if (r != static_cast<int>(sizeof length)) {
            // Nothing of a length: the connection closed between frames. A length cut after its first
            // byte is a frame broken off, as a body cut short is.
            const ReadStep step = r > 0 ? ReadStep::Body : ReadStep::Length;
            if (!OnReadFailure(step, r < 0 ? -1 : 0, generation)) return;
            continue;
        }
        const int n = length[0] << 8 | length[1];
        // A length that cannot hold the id, or that the frame buffer cannot take, is a broken
        // connection: nothing of it is read.
        if (n < static_cast<int>(kFrameIdSize) || n > static_cast<int>(kFrameBufferSize)) {
            if (!OnReadFailure(ReadStep::Body, 0, generation)) return;
            continue;
        }
        r = m_pSocket->ReceiveN(m_abyFrame, n);
        if (r != n) {
            if (!OnReadFailure(ReadStep::Body, r < 0 ? -1 : 0, generation)) return;
            continue;
        }
        CRecvRing* ring = m_pRing ? m_pRing : g_pRecvRing;
        const int slot = ring ? ring->Push(m_abyFrame, n) : -1;
        if (slot >= 0)
            m_window.Send(platform::WM_COMSIK, static_cast<platform::WPARAM>(slot), 0, &m_bCancelHandOver);
        if (m_iStop) return;
    }
}
