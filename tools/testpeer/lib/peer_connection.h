// One client connection as the test peer sees it: frames read and written in the format of the chosen
// program (with or without frame checks), and the server-side cipher state of that client.
#pragma once

#include <cstdint>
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

    explicit PeerConnection(bool frameChecks);

    platform::TcpSocket& Socket() { return m_socket; }
    ServerCipher& Cipher() { return m_cipher; }
    bool FrameChecks() const { return m_bFrameChecks; }

    // The next frame within `timeoutMs`. Broken (with `error`) for a wrong check or a connection that
    // ends inside a frame.
    Read ReadFrame(int timeoutMs, PeerFrame& out, std::string& error);
    // A frame from the server: the check is added unless the id is a broker reply. False when the
    // body is too long for a frame or the connection is gone.
    bool WriteFrame(std::uint16_t id, const std::vector<std::uint8_t>& body);
    bool WriteRaw(const std::vector<std::uint8_t>& bytes);
    void Close() { m_socket.Close(); }

private:
    // n bytes by the deadline; Read::Frame when they all came.
    Read ReceiveExact(std::uint8_t* out, std::size_t n, std::int64_t deadline, bool started);

    bool m_bFrameChecks;
    platform::TcpSocket m_socket;
    ServerCipher m_cipher;
};

// Hex text of bytes ("00 A1 FF"), for messages.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);
