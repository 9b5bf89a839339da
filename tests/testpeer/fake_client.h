// A client as the test peer's game server meets it, built from the client's own wire code: CSocket for
// the connection, CMessage with a CPacketCipher of its own for every message (scrambled relays,
// enciphered bodies, frame checks as the program makes them), and the client's frame check on every
// frame read. Tests drive several of them in one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/body_writer.h"
#include "client/net/message.h"
#include "client/net/packet_cipher.h"
#include "client/net/socket.h"

struct ReadFrame {
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
};

class FakeClient {
public:
    static constexpr int kWaitMs = 30000;   // only a failing wait lasts it: a busy machine may delay the peer

    // `seed` starts the client's cipher counters (the server learns them from the login digests).
    FakeClient(std::string id, std::uint8_t seed);

    bool Connect(int port);
    const std::string& Id() const { return m_id; }

    // A message with the body `fill` writes, enciphered when the client enciphers that message.
    void Send(std::uint16_t id, const std::function<void(CBodyWriter&)>& fill = {});
    // A login body (C_LGIN_LOGIN2, C_WAIT_LOGIN) of `id` and `password`.
    void SendLogin(std::uint16_t messageId, const std::string& id, const std::string& password);
    // Raw bytes on the connection (broken frames).
    void SendRaw(const std::vector<std::uint8_t>& bytes);

    // The next frame that passes the client's frame check; nothing on time-out, a failed check or
    // the end of the connection.
    std::optional<ReadFrame> Next(int timeoutMs = kWaitMs);
    // Frames until one with `id` (the others are dropped); nothing when none comes.
    std::optional<ReadFrame> Await(std::uint16_t id, int timeoutMs = kWaitMs);
    // No frame arrives within `ms` (the server stays silent).
    bool Quiet(int ms);
    // The server ended the connection within `timeoutMs`.
    bool ClosedByServer(int timeoutMs = kWaitMs);

    CPacketCipher& Cipher() { return m_cipher; }
    CSocket& Socket() { return m_socket; }

private:
    std::string m_id;
    CSocket m_socket;
    CPacketCipher m_cipher;
    CMessage m_message;
    bool m_bEnded = false;
};
