/*
 * Builds one outgoing frame in place and sends it. SetMessage clears the buffer and stores the id,
 * the body writer fills the space behind the header, and FinishFrame scrambles, enciphers, appends
 * the check and fills in the length, in that order. SendMessage1 runs FinishFrame and passes the
 * result to the channel's socket. A frame can be finished once; the next one needs SetMessage
 * again.
 */
#include "client/net/message.h"

#include <cstring>

#include "client/base/debug_print.h"
#include "client/net/packet_cipher.h"
#include "client/net/socket.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "client/base/game_settings.h"

int g_nMessageCount = 0;

namespace {

constexpr std::size_t kBodyOffset = kFrameHeaderSize;
constexpr std::size_t kBodyCapacity = kMessageBufferSize - kBodyOffset;
constexpr int kRateEvery = 10;   // a rate line every tenth message

void PutU16(std::uint8_t* p, std::size_t value)
{
    p[0] = static_cast<std::uint8_t>(value >> 8);
    p[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

CMessage::CMessage(platform::MessageQueue* window, CPacketCipher* cipher)
    : m_pWindow(window), m_pCipher(cipher ? cipher : &g_PacketCipher),
      m_body(m_abyBuffer.data() + kBodyOffset, kBodyCapacity)
{
}

void CMessage::SetChannelSocket(int channel, CSocket* socket)
{
    if (channel >= 0 && channel < kChannelCount) m_apSockets[static_cast<std::size_t>(channel)] = socket;
}

void CMessage::SetMessage(std::uint16_t id)
{
    DebugPrint("SetMessage : 0x%04x \n", id);
    // The cleared tail matters later: the keyed checksum reads zeros past the end of the body.
    m_abyBuffer.fill(0);
    m_body.Reset();
    m_iLength = 2;
    m_bFinished = false;
    PutU16(m_abyBuffer.data() + kFrameLengthSize, id);
}

std::size_t CMessage::FinishFrame(int encipher, bool frameChecks)
{
    // A second pass would scramble and encipher the body again, so a finished message is refused.
    if (m_bFinished || m_body.Failed()) {
        DebugPrint("message 0x%04x dropped \n", Id());
        return 0;
    }
    const std::uint16_t id = Id();
    const GameSettings& settings = CurrentSettings();
    std::uint8_t* body = m_abyBuffer.data() + kBodyOffset;
    std::size_t bodySize = m_body.Size();

    if (IsRelayMessage(id)) ScrambleRelayBody(body, bodySize, settings.relayTable);

    if (encipher == 1) {
        // Plain text: the keyed checksum, the body, zeros to a whole number of blocks.
        const std::size_t plainSize = kKeyedChecksumSize + bodySize;
        const std::size_t padded = PaddedLength(plainSize);
        // Tested before anything is enciphered, with room kept for the frame check.
        if (padded + (frameChecks ? kFrameCheckSize : 0) > kBodyCapacity) {
            DebugPrint("message 0x%04x too long to encipher \n", id);
            // A relay body is already scrambled here; marking the failure makes a later call drop
            // it instead of scrambling it back.
            m_body.MarkFailed();
            return 0;
        }
        // A separate buffer, because the checksum goes in front and moves the body along by its
        // size.
        std::array<std::uint8_t, kBodyCapacity> plain{};
        // Taken over the body and the zeros after it (the buffer was cleared by SetMessage), up to the
        // padded length of the plain text, with the key that then enciphers it.
        const std::uint16_t checksum = m_pCipher->Checksum(id, body, plainSize);
        PutU16(plain.data(), checksum);
        std::memcpy(plain.data() + kKeyedChecksumSize, body, bodySize);
        bodySize = m_pCipher->Encrypt(id, plain.data(), body, plainSize);
    }

    if (frameChecks && !IsCheckExemptOnSend(id)) {
        // Needed again for plain bodies, which skip the test in the encipher branch.
        if (bodySize + kFrameCheckSize > kBodyCapacity) {
            DebugPrint("message 0x%04x too long for its check \n", id);
            m_body.MarkFailed();
            return 0;
        }
        // Covers the bytes as sent, so it has to follow scrambling and enciphering.
        PutU16(body + bodySize, FrameCheck(id, body, bodySize, settings.frameMask));
        bodySize += kFrameCheckSize;
    }
    // A plain 10-byte body with a check gives 2 + 10 + 2 = 14 here, and the function returns 16
    // with the length field.
    m_iLength = static_cast<int>(kFrameIdSize + bodySize);
    PutU16(m_abyBuffer.data(), static_cast<std::size_t>(m_iLength));
    m_bFinished = true;
    return kFrameLengthSize + static_cast<std::size_t>(m_iLength);
}

void CMessage::SendMessage1(int channel, int encipher)
{
    static std::uint32_t s_dwRateStart = platform::Milliseconds();
    // Counts every call, including those that send nothing.
    if (++g_nMessageCount % kRateEvery == 0) {
        const std::uint32_t now = platform::Milliseconds();
        // Unsigned subtraction stays right when the clock wraps. Ten messages in 2500 ms print as
        // 4.0.
        const std::uint32_t elapsed = now - s_dwRateStart;
        DebugPrint("Message Count is %4.4f msg/sec \n", elapsed ? kRateEvery * 1000.0 / elapsed : 0.0);
        s_dwRateStart = now;
    }
    if (channel < 0 || channel >= kChannelCount) return;
    const std::size_t size = FinishFrame(encipher, Profile().frameChecks);
    CSocket* socket = m_apSockets[static_cast<std::size_t>(channel)];
    if (size == 0 || !socket || !socket->IsOpen()) return;
    socket->SendN(m_abyBuffer.data(), static_cast<int>(size));
    // Reached only for frames passed to SendN; the id is still readable because finishing changes
    // only the length and the body.
    TraceFrame(FrameDirection::Sent, Id());
}
