/*
 * Wraps IPv4 TCP connections and a loopback listener so that one thread can close a socket while
 * another is blocked in it. Each receive, send or wait borrows the descriptor between BeginCall
 * and EndCall; Close detaches it at once, but its number is given back only when no call is in
 * flight. The mutex guards this state and is not held during the blocking system calls. Host
 * lookups, connects and sends pass through the run log, and during a replay an open connection is
 * just a flag.
 */
#include "platform/tcp_socket.h"

#include "platform/run_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kListenBacklog = 16;

// Relaxed order is enough: this is a plain count and no other data is published through it.
std::atomic<std::uint64_t> g_liveSends{0};

void SetNoDelay(int fd)
{
    // Frames are small and every hand-over waits for its answer: do not hold them back.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool SetBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

// 2500 ms becomes 2 s and 500000 us. A zero time removes the limit, and a recv that runs out of
// time fails with EAGAIN.
void ApplyReceiveTimeout(int fd, int timeoutMs)
{
    timeval limit{};
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
}

// Above 0 means ready, 0 a timeout and below 0 a real error; a signal just restarts the wait.
int PollOne(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    int r;
    do {
        r = poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

bool IsSelfConnected(int fd)
{
    sockaddr_in local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) return false;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) return false;
    return local.sin_family == peer.sin_family && local.sin_port == peer.sin_port &&
           local.sin_addr.s_addr == peer.sin_addr.s_addr;
}

std::uint32_t ParseDottedAddress(const std::string& text)
{
    const in_addr_t address = inet_addr(text.c_str());
    return address == INADDR_NONE ? kNoAddress : static_cast<std::uint32_t>(address);
}

namespace {

bool Replaying()
{
    const RunLog* log = ActiveRunLog();
    return log && log->Replaying();
}

std::optional<std::uint32_t> LookupHostLive(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    std::optional<std::uint32_t> address;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            sockaddr_in in{};
            // Copied out, so the address outlives freeaddrinfo; the first IPv4 entry wins.
            std::memcpy(&in, a->ai_addr, sizeof in);
            address = static_cast<std::uint32_t>(in.sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(found);
    return address;
}

}  // namespace

std::optional<std::uint32_t> LookupHostAddress(const std::string& name)
{
    // A 64-bit value keeps -1 apart from every address, the highest being 4294967295.
    constexpr std::int64_t kUnknown = -1;
    const std::int64_t address = LoggedValue(RunValue::HostLookup, [&name]() -> std::int64_t {
        const auto found = LookupHostLive(name);
        return found ? static_cast<std::int64_t>(*found) : kUnknown;
    });
    if (address < 0 || address > 0xFFFFFFFFll) return std::nullopt;
    return static_cast<std::uint32_t>(address);
}

bool TcpSocket::Connect(std::uint32_t address, std::uint16_t port, int timeoutMs)
{
    // ConnectLive closes the old connection itself; in a replay this call clears the open flag and
    // wakes a Receive waiting on it.
    if (Replaying()) Close();
    const bool connected = LoggedValue(RunValue::Connect, [&]() -> std::int64_t {
        return ConnectLive(address, port, timeoutMs) ? 1 : 0;
    }) != 0;
    if (Replaying()) {
        std::lock_guard lock(m_mutex);
        m_replayOpen = connected;
    }
    return connected;
}

std::string LocalHostAddressText()
{
    // The last byte is held back from gethostname, so the name stays terminated even when cut
    // short.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    const std::optional<std::uint32_t> address = LookupHostAddress(name);
    if (!address) return {};
    in_addr in{};
    in.s_addr = *address;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in, text, sizeof text)) return {};
    return text;
}

// Close may leave descriptors retired, and they are closed here whatever the call count says.
// Calls on other threads must have returned before the socket is destroyed.
TcpSocket::~TcpSocket()
{
    Close();
    std::lock_guard lock(m_mutex);
    for (const int fd : m_retired) ::close(fd);
    m_retired.clear();
}

bool TcpSocket::ConnectLive(std::uint32_t address, std::uint16_t port, int timeoutMs)
{
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::lock_guard lock(m_mutex);
        m_lastError = errno;
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = static_cast<in_addr_t>(address);

    // Connect without blocking, so the attempt can be bounded in time; then back to blocking reads.
    int error = 0;
    if (!SetBlocking(fd, false)) {
        error = errno;
    } else if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        // EINPROGRESS is the normal start of a non-blocking connect; other errors are final.
        if (errno != EINPROGRESS) {
            error = errno;
        } else {
            const int ready = PollOne(fd, POLLOUT, timeoutMs);
            if (ready <= 0) {
                error = ready == 0 ? ETIMEDOUT : errno;
            } else {
                // A failed attempt makes the socket writable too, so only SO_ERROR tells success
                // (0) from a refusal.
                socklen_t size = sizeof error;
                if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            }
        }
    }
    if (error == 0 && !SetBlocking(fd, true)) error = errno;
    // A connect to a port of the local ephemeral range with nothing listening can land on its own
    // socket (TCP simultaneous open); that is no peer.
    if (error == 0 && IsSelfConnected(fd)) error = ECONNREFUSED;
    if (error != 0) {
        ::close(fd);
        std::lock_guard lock(m_mutex);
        m_lastError = error;
        return false;
    }
    SetNoDelay(fd);
    Adopt(fd);
    return true;
}

// Takes ownership of fd, closing any earlier connection. The stored receive timeout is set before
// m_fd is published, so the first recv already has it.
void TcpSocket::Adopt(int fd)
{
    Close();
    std::lock_guard lock(m_mutex);
    if (m_receiveTimeoutMs > 0) ApplyReceiveTimeout(fd, m_receiveTimeoutMs);
    m_fd = fd;
}

void TcpSocket::SetReceiveTimeout(int timeoutMs)
{
    std::lock_guard lock(m_mutex);
    m_receiveTimeoutMs = timeoutMs > 0 ? timeoutMs : 0;
    if (m_fd >= 0) ApplyReceiveTimeout(m_fd, m_receiveTimeoutMs);
}

bool TcpSocket::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0 || m_replayOpen;
}

void TcpSocket::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_replayOpen) {
        m_replayOpen = false;
        m_replayClosed.notify_all();
    }
    if (m_fd < 0) return;
    // Shutdown wakes a thread blocked in recv on this descriptor; close alone would not.
    ::shutdown(m_fd, SHUT_RDWR);
    // Closing now would let the system reuse the number while another thread still passes it to
    // recv or send, which would then act on a different connection.
    if (m_callsInFlight == 0)
        ::close(m_fd);
    else
        m_retired.push_back(m_fd);
    m_fd = -1;
}

// Each call that gets a descriptor must be paired with one EndCall, or retired descriptors stay
// open; after -1 there must be none.
int TcpSocket::BeginCall()
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) return -1;
    ++m_callsInFlight;
    return m_fd;
}

// True when the socket was closed or given another connection during the call. The retired number
// was still held until now, so a new connection cannot have had the same one.
bool TcpSocket::EndCall(int fd, int error)
{
    std::lock_guard lock(m_mutex);
    --m_callsInFlight;
    if (error != 0) m_lastError = error;
    if (m_callsInFlight == 0) ReleaseRetired();
    return fd != m_fd;
}

void TcpSocket::ReleaseRetired()
{
    for (const int fd : m_retired) ::close(fd);
    m_retired.clear();
}

int TcpSocket::Receive(void* buffer, int n)
{
    {
        // A replayed connection has no descriptor to read, so the receiver sleeps until Close or a
        // new Connect clears the flag.
        std::unique_lock lock(m_mutex);
        if (m_replayOpen) {
            m_replayClosed.wait(lock, [this] { return !m_replayOpen; });
            return kClosedHere;
        }
    }
    const int fd = BeginCall();
    if (fd < 0) return kClosedHere;
    ssize_t r;
    do {
        r = ::recv(fd, buffer, static_cast<std::size_t>(n), 0);
    } while (r < 0 && errno == EINTR);
    // Saved before EndCall, whose own system calls may change errno.
    const int error = r < 0 ? errno : 0;
    const bool closedHere = EndCall(fd, error);
    // Bytes that arrived are delivered even if the socket was closed meanwhile; otherwise a close
    // from this side takes precedence over the peer's close or an error.
    if (r > 0) return static_cast<int>(r);
    if (closedHere) return kClosedHere;
    return r == 0 ? kPeerClosed : kFailed;
}

int TcpSocket::Send(const void* data, int n)
{
    // In a replay, a thread without a run log of its own sends nothing and is told that all n
    // bytes went out while the connection is open.
    if (Replaying() && !ThreadRunLog()) return IsOpen() ? n : kClosedHere;
    // A replayed result is bounded as a live one is: never more than was asked for.
    const std::int64_t result = LoggedValue(RunValue::SendResult, [&]() -> std::int64_t { return SendLive(data, n); });
    // With n = 100, a result of 250 becomes 100, and one below kClosedHere is raised to it.
    return static_cast<int>(std::clamp<std::int64_t>(result, kClosedHere, std::max(n, 0)));
}

int TcpSocket::SendLive(const void* data, int n)
{
    const int fd = BeginCall();
    if (fd < 0) return kClosedHere;
    ssize_t r;
    do {
        r = ::send(fd, data, static_cast<std::size_t>(n), MSG_NOSIGNAL);
    } while (r < 0 && errno == EINTR);
    const int error = r < 0 ? errno : 0;
    const bool closedHere = EndCall(fd, error);
    // The count may be less than n, so the caller must look at it. Zero bytes sent is reported as
    // a failure and not counted.
    if (r > 0) {
        g_liveSends.fetch_add(1, std::memory_order_relaxed);
        return static_cast<int>(r);
    }
    return closedHere ? kClosedHere : kFailed;
}

std::uint64_t LiveSendCount() { return g_liveSends.load(std::memory_order_relaxed); }

bool TcpSocket::WaitReadable(int timeoutMs)
{
    const int fd = BeginCall();
    if (fd < 0) return true;   // Receive answers at once
    const int r = PollOne(fd, POLLIN, timeoutMs);
    EndCall(fd, r < 0 ? errno : 0);
    // Only a timeout gives false. An error counts as readable, so that the caller goes on to
    // Receive and learns of it there.
    return r != 0;
}

int TcpSocket::LastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

TcpListener::~TcpListener() { Close(); }

bool TcpListener::Listen(std::uint16_t port)
{
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    // Lets the port be bound again while old connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    // Bound to loopback: only programs on this machine can connect.
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // Port 0 asks the system for a free port; getsockname reads back the one chosen, for m_port.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, kListenBacklog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_port = ntohs(at.sin_port);
    return true;
}

bool TcpListener::Accept(TcpSocket& out, int timeoutMs)
{
    if (m_fd < 0) return false;
    // A timeout and a poll error both give false and leave out untouched; a negative timeout waits
    // without limit.
    if (PollOne(m_fd, POLLIN, timeoutMs) <= 0) return false;
    int fd;
    do {
        fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    SetNoDelay(fd);
    // From here out owns the descriptor, and any connection it had is closed.
    out.Adopt(fd);
    return true;
}

void TcpListener::Close()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

}  // namespace platform
