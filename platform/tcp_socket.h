// Blocking TCP over IPv4 for the clients' connections and the loopback test peer. One thread may
// block in Receive while another sends or closes: Close shuts the connection down before it lets the
// descriptor go, so the blocked reader wakes at once, and a descriptor is only released once no call
// is using it any more, so its number can never be reused under a reader's feet.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// IPv4 addresses travel in network byte order, as they sit in memory.
inline constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;

// A dotted address ("10.0.0.1", and the short forms the classic converter accepts); kNoAddress when
// the text is not one.
std::uint32_t ParseDottedAddress(const std::string& text);
// The first IPv4 address of a host name; nothing when the name is unknown.
std::optional<std::uint32_t> LookupHostAddress(const std::string& name);
// The first IPv4 address of this machine's own name, as dotted text; empty when it has none.
std::string LocalHostAddressText();

// Whether the connected descriptor's local and peer addresses are the same: a connect that reached
// its own socket. Connect refuses such a connection.
bool IsSelfConnected(int fd);

// How many sends of this process's sockets have put bytes on the wire (live sends only, not replayed
// ones). The virtual clock's loop looks at it to give an answer time to come.
std::uint64_t LiveSendCount();

class TcpListener;

class TcpSocket {
public:
    // Results of Receive and Send besides a byte count.
    static constexpr int kPeerClosed = 0;     // Receive: the peer closed the connection
    static constexpr int kFailed = -1;        // the call failed (LastError tells why)
    static constexpr int kClosedHere = -2;    // nothing is open: this object was closed (or reopened)
                                              // before or during the call, or never opened

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Closes any open connection, then connects; gives up after `timeoutMs`.
    bool Connect(std::uint32_t address, std::uint16_t port, int timeoutMs);
    bool IsOpen() const;
    // Shutdown, then close: a thread blocked in Receive returns kClosedHere.
    void Close();

    // At most n bytes (n > 0); see the result constants.
    int Receive(void* buffer, int n);
    // At most n bytes; never raises SIGPIPE.
    int Send(const void* data, int n);
    // Receive gives up with kFailed after `timeoutMs` without data (0: waits without limit, the
    // default); applies to this and later connections.
    void SetReceiveTimeout(int timeoutMs);
    // True when Receive would not block (data, end of stream or an error), within `timeoutMs`.
    bool WaitReadable(int timeoutMs);
    // The system's error number of the last failed call.
    int LastError() const;

private:
    friend class TcpListener;
    bool ConnectLive(std::uint32_t address, std::uint16_t port, int timeoutMs);
    int SendLive(const void* data, int n);
    void Adopt(int fd);
    // Takes the open descriptor for one call; -1 when nothing is open.
    int BeginCall();
    // Ends a call on `fd`; true when the object was closed or reopened meanwhile.
    bool EndCall(int fd, int error);
    void ReleaseRetired();   // with m_mutex held

    mutable std::mutex m_mutex;
    int m_fd = -1;
    int m_callsInFlight = 0;
    std::vector<int> m_retired;   // shut down, closed once no call uses them
    int m_lastError = 0;
    int m_receiveTimeoutMs = 0;
    // A replayed run has no network: a recorded connect opens nothing, and a read waits for the close.
    bool m_replayOpen = false;
    std::condition_variable m_replayClosed;
};

// A listening socket on 127.0.0.1 (the test peer, tests).
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Port 0 picks a free port; Port() tells which.
    bool Listen(std::uint16_t port);
    std::uint16_t Port() const { return m_port; }
    // Waits up to `timeoutMs` (-1: without limit) for a client; false on time-out or failure.
    bool Accept(TcpSocket& out, int timeoutMs);
    void Close();

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

}  // namespace platform
