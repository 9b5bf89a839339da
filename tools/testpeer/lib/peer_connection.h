// One client connection as the test peer sees it: frames read and written in the format of the chosen
// program (with or without frame checks), and the server-side cipher state of that client.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tcp_socket.h"
#include "tools/testpeer/lib/server_cipher.h"

struct PeerFrame {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;   // as on the wire, without the check
};

class PeerConnection {
public:
    enum class Read { Frame, Closed, TimedOut, Broken };
    // Milliseconds of a steady clock.
    using Clock = std::function<std::int64_t()>;

    explicit PeerConnection(bool frameChecks);

    platform::TcpSocket& Socket() { return m_socket; }
    ServerCipher& Cipher() { return m_cipher; }
    bool FrameChecks() const { return m_bFrameChecks; }

    // The next frame: its length within `timeoutMs` (TimedOut when nothing came), and once the length
    // has come, its body within `timeoutMs` of its own, so a frame that starts just before the first
    // deadline is still read whole. Broken (with `error`) for a wrong check or a connection that ends
    // inside a frame.
    Read ReadFrame(int timeoutMs, PeerFrame& out, std::string& error);
    // A frame from the server: the check is added unless the id is a broker reply. False when the
    // body is too long for a frame or the connection is gone.
    bool WriteFrame(std::uint16_t id, const std::vector<std::uint8_t>& body);
    bool WriteRaw(const std::vector<std::uint8_t>& bytes);
    void Close() { m_socket.Close(); }
    // Test tooling: the clock the deadlines are read on (the steady clock by default).
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    // n bytes by the deadline; Read::Frame when they all came.
    Read ReceiveExact(std::uint8_t* out, std::size_t n, std::int64_t deadline, bool started);

    std::int64_t NowMs() const;

    bool m_bFrameChecks;
    Clock m_clock;
    platform::TcpSocket m_socket;
    ServerCipher m_cipher;
};

// Hex text of bytes ("00 A1 FF"), for messages.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);
