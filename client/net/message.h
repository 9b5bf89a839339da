// The outgoing message builder: one 10240-byte buffer holding the frame being built. A sender begins
// with SetMessage(id), appends the body through Body() (numbers in network byte order) and finishes
// with SendMessage1(channel, encipher), which scrambles relay bodies, enciphers the body when asked,
// appends the frame check where the program uses one and writes the frame to the channel's socket.
// Only the window thread builds messages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/net/body_writer.h"
#include "client/net/frame.h"
#include "platform/message_queue.h"

class CPacketCipher;
class CSocket;

// Messages sent so far (the builder's rate bookkeeping).
extern int g_nMessageCount;

class CMessage {
public:
    static constexpr int kChannelCount = 3;   // 0 game (and first broker), 1 relogin, 2 later broker

    // `cipher` is the run's g_PacketCipher unless a test gives another.
    explicit CMessage(platform::MessageQueue* window = nullptr, CPacketCipher* cipher = nullptr);
    CMessage(const CMessage&) = delete;
    CMessage& operator=(const CMessage&) = delete;

    // The socket of each channel (set by the application once it has made them; null: nothing is sent).
    void SetChannelSocket(int channel, CSocket* socket);

    // Begins a message: the buffer is cleared, the id stored, the body empty.
    void SetMessage(std::uint16_t id);
    CBodyWriter& Body() { return m_body; }
    // Finishes the message and sends it on channel 0, 1 or 2 (any other channel sends nothing);
    // encipher 1 enciphers the body. A message whose body had a field refused, or that would not fit
    // the buffer once enciphered and checked, is dropped. Send failures are not reported: the receive
    // thread finds a broken connection.
    void SendMessage1(int channel, int encipher);

    // Finishes the frame in the buffer as SendMessage1 does (frame checks as given) and returns its
    // size, or 0 when the message is dropped. Also for tests and the test peer.
    std::size_t FinishFrame(int encipher, bool frameChecks);
    const std::uint8_t* Frame() const { return m_abyBuffer.data(); }
    std::uint16_t Id() const { return static_cast<std::uint16_t>(m_abyBuffer[2] << 8 | m_abyBuffer[3]); }
    // Bytes after the length field: 2 for the id plus the body (and the check once added).
    int Length() const { return m_iLength; }
    platform::MessageQueue* Window() const { return m_pWindow; }

private:
    platform::MessageQueue* m_pWindow;
    CPacketCipher* m_pCipher;
    std::array<CSocket*, kChannelCount> m_apSockets{};
    std::array<std::uint8_t, kMessageBufferSize> m_abyBuffer{};
    CBodyWriter m_body;
    int m_iLength = 2;
    bool m_bFinished = false;
};
