/*
 * Opens and closes one TCP connection and moves whole buffers over it. Open resolves the host and
 * connects; ReceiveN and SendN then loop over calls of at most 4096 bytes until n bytes are
 * through, the tries run out or a call fails.
 */
#include "client/net/socket.h"

#include <algorithm>
#include <string>

#include "client/base/debug_print.h"

CSocket::~CSocket() { Close(); }

int CSocket::Open(const char* host, int port, int type, int family)
{
    Close();
    // Stored before the checks, so Port gives the requested port even when Open returns 0.
    m_iPort = port;
    if (type != kStream || family != kInternet || port < 0 || port > 0xFFFF) return 0;
    const std::uint32_t address = ResolveHost(host);
    if (address == platform::kNoAddress) return 0;
    if (!m_socket.Connect(address, static_cast<std::uint16_t>(port), kConnectTimeoutMs)) {
        DebugPrint("connect failed: %d \n", m_socket.LastError());
        return 0;
    }
    return 1;
}

std::uint32_t CSocket::ResolveHost(const char* name)
{
    const std::string text = name ? name : "";
    if (text.empty() || text.back() == '.') return platform::kNoAddress;
    // Skips the trailing digits: "x.42" stops at the dot and is parsed as an address, "host7"
    // stops at a letter and is looked up.
    std::size_t i = text.size();
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') --i;
    if (i == 0 || text[i - 1] == '.') return platform::ParseDottedAddress(text);
    return platform::LookupHostAddress(text).value_or(platform::kNoAddress);
}

void CSocket::Close() { m_socket.Close(); }

int CSocket::ReceiveN(void* buffer, int n, int tries, int /*flags*/)
{
    if (!IsOpen()) return -1;
    if (n <= 0) return n;
    auto* p = static_cast<std::uint8_t*>(buffer);
    int received = 0;
    while (received < n && tries != 0) {
        // A negative count is never used up; 3 allows at most three receive calls, however few
        // bytes each brings.
        if (tries > 0) --tries;
        const int r = m_socket.Receive(p + received, std::min(n - received, kPieceSize));
        if (r == platform::TcpSocket::kClosedHere) return -1;
        if (r <= 0) break;
        received += r;
    }
    return received;
}

int CSocket::SendN(const void* data, int n, int tries, int /*flags*/)
{
    if (!IsOpen()) return -1;
    if (n <= 0) return n;
    const auto* p = static_cast<const std::uint8_t*>(data);
    int sent = 0;
    while (sent < n && tries != 0) {
        if (tries > 0) --tries;
        const int r = m_socket.Send(p + sent, std::min(n - sent, kPieceSize));
        // Unlike in ReceiveN, a failure here drops the count already sent.
        if (r <= 0) return r == platform::TcpSocket::kClosedHere ? -1 : r;
        sent += r;
    }
    return sent;
}
