// The client's TCP connection of one channel (0 game, 1 relogin, 2 broker): blocking reads and writes
// in pieces of at most 4096 bytes. Its receive thread reads it while the window thread writes and
// closes it; closing wakes a read in progress.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/tcp_socket.h"

class CSocket {
public:
    static constexpr int kStream = 1;          // socket type: a stream
    static constexpr int kInternet = 2;        // address family: IPv4
    static constexpr int kPieceSize = 4096;    // bytes per receive or send call
    static constexpr int kConnectTimeoutMs = 8000;

    CSocket() = default;
    virtual ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    // 1 when connected, else 0. An open socket is closed first.
    int Open(const char* host, int port, int type = kStream, int family = kInternet);
    // IPv4 address in network order, or platform::kNoAddress (-1): an empty name or one ending in "."
    // gives -1; only the characters after the last dot decide between a dotted address (digits) and a
    // host name to look up.
    static std::uint32_t ResolveHost(const char* name);
    int IsOpen() const { return m_socket.IsOpen() ? 1 : 0; }
    // Closes when open (a thread blocked in ReceiveN wakes and gets -1); a closed socket is left alone.
    void Close();
    // n bytes in pieces; tries -1 means without limit, else each receive call uses one. Returns n when
    // everything arrived, else the count received (0 when the first receive already failed: the peer
    // closed or the connection broke); -1 when the socket is not open or was closed by this client.
    int ReceiveN(void* buffer, int n, int tries = -1, int flags = 0);
    // n bytes in pieces; returns n, the count sent when the tries ran out, the failing send's result
    // (0 or less), or -1 when the socket is not open.
    int SendN(const void* data, int n, int tries = -1, int flags = 0);
    int LastError() const { return m_socket.LastError(); }
    // A receive call without data for `timeoutMs` fails (0: waits without limit, the default).
    void SetReceiveTimeout(int timeoutMs) { m_socket.SetReceiveTimeout(timeoutMs); }
    int Port() const { return m_iPort.load(); }

private:
    platform::TcpSocket m_socket;
    std::atomic<int> m_iPort{-1};
};
