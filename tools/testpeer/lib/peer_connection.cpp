/*
 * Reads and writes whole frames on one client connection. A frame is a 16-bit length that counts
 * everything after itself, a 16-bit id, the body and, where checks are in use, a 16-bit check; the
 * numbers go high byte first. ReadFrame calls ReceiveExact once for the length and once for the
 * rest, while WriteFrame builds the same layout in memory and hands it to WriteRaw. Bodies pass
 * through as they are on the wire, and the cipher state is only kept here for callers to apply.
 */
#include "tools/testpeer/lib/peer_connection.h"

#include <chrono>

#include "client/net/frame.h"
#include "client/base/game_settings.h"

namespace {

// Bits above the low 16 are dropped, which is why WriteFrame tests the total size before it writes
// the length.
void AppendU16(std::vector<std::uint8_t>& out, std::size_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

}  // namespace

std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

PeerConnection::PeerConnection(bool frameChecks)
    : m_bFrameChecks(frameChecks), m_cipher(CurrentSettings().cipherKeys)
{
}

std::int64_t PeerConnection::NowMs() const
{
    if (m_clock) return m_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `started` tells whether bytes of the same frame were read by an earlier call. With nothing read
// yet, a timeout or an end falls between two frames and is TimedOut or Closed; after the first
// byte it is Broken, because the stream then stands in the middle of a frame.
PeerConnection::Read PeerConnection::ReceiveExact(std::uint8_t* out, std::size_t n, std::int64_t deadline, bool started)
{
    std::size_t got = 0;
    while (got < n) {
        // The time left is worked out anew on each round, so a client that sends one byte at a
        // time cannot stretch the deadline.
        const std::int64_t left = deadline - NowMs();
        if (left <= 0 || !m_socket.WaitReadable(static_cast<int>(left)))
            return started || got ? Read::Broken : Read::TimedOut;
        const int r = m_socket.Receive(out + got, static_cast<int>(n - got));
        if (r <= 0) return started || got ? Read::Broken : Read::Closed;
        got += static_cast<std::size_t>(r);
    }
    return Read::Frame;
}

PeerConnection::Read PeerConnection::ReadFrame(int timeoutMs, PeerFrame& out, std::string& error)
{
    std::uint8_t length[kFrameLengthSize];
    Read r = ReceiveExact(length, sizeof length, NowMs() + timeoutMs, false);
    if (r != Read::Frame) {
        if (r == Read::Broken) error = "the connection ended inside a frame's length";
        return r;
    }
    // The bytes 01 02 give 258.
    const std::size_t n = static_cast<std::size_t>(length[0] << 8 | length[1]);
    // Without this test the reads of frame[0] and frame[1] could pass the end, and the unsigned
    // body size below would wrap around.
    if (n < kFrameIdSize) {
        error = "frame length " + std::to_string(n) + " cannot hold a message id";
        return Read::Broken;
    }
    std::vector<std::uint8_t> frame(n);
    r = ReceiveExact(frame.data(), n, NowMs() + timeoutMs, true);
    if (r != Read::Frame) {
        error = "the connection ended inside a frame of " + std::to_string(n) + " bytes";
        return Read::Broken;
    }
    out.id = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
    std::size_t bodySize = n - kFrameIdSize;
    // The exemptions are seen from the client's side: what the peer reads is what the client sent.
    // WriteFrame asks about receipt for the same reason.
    if (m_bFrameChecks && !IsCheckExemptOnSend(out.id)) {
        if (bodySize < kFrameCheckSize) {
            error = "frame without room for its check";
            return Read::Broken;
        }
        // The check does not cover itself, so it is taken off before FrameCheck runs. A length of
        // 10 leaves a body of 6, with the check in frame[8] and frame[9].
        bodySize -= kFrameCheckSize;
        const std::uint16_t check = static_cast<std::uint16_t>(frame[n - 2] << 8 | frame[n - 1]);
        const std::uint16_t expected =
            FrameCheck(out.id, frame.data() + kFrameIdSize, bodySize, CurrentSettings().frameMask);
        if (check != expected) {
            error = "frame check " + std::to_string(check) + " where " + std::to_string(expected) + " was due";
            return Read::Broken;
        }
    }
    // The body is set only here, but the id was set before the check was compared, so `out` is
    // meaningful only with Read::Frame.
    out.body.assign(frame.begin() + static_cast<std::ptrdiff_t>(kFrameIdSize),
                    frame.begin() + static_cast<std::ptrdiff_t>(kFrameIdSize + bodySize));
    return Read::Frame;
}

bool PeerConnection::WriteFrame(std::uint16_t id, const std::vector<std::uint8_t>& body)
{
    const bool check = m_bFrameChecks && !IsCheckExemptOnReceipt(id);
    // The length field holds at most 65535, so with a two-byte id and a two-byte check the body
    // may have up to 65531 bytes. A longer one is refused before anything is sent.
    if (kFrameIdSize + body.size() + (check ? kFrameCheckSize : 0) > 0xFFFF) return false;
    std::vector<std::uint8_t> frame;
    AppendU16(frame, kFrameIdSize + body.size() + (check ? kFrameCheckSize : 0));
    AppendU16(frame, id);
    frame.insert(frame.end(), body.begin(), body.end());
    if (check) AppendU16(frame, FrameCheck(id, body.data(), body.size(), CurrentSettings().frameMask));
    return WriteRaw(frame);
}

bool PeerConnection::WriteRaw(const std::vector<std::uint8_t>& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Send may take only part of the bytes, so the loop goes on from the first unsent one. A
        // failure part of the way leaves an incomplete frame with the client.
        const int r = m_socket.Send(bytes.data() + sent, static_cast<int>(bytes.size() - sent));
        if (r <= 0) return false;
        sent += static_cast<std::size_t>(r);
    }
    return true;
}
