/*
 * Plays one client over a blocking socket, in step with the test's own thread. Sends build their
 * message in the single m_message and leave through m_socket, except raw bytes, which go straight
 * to the socket. Next is the one place that reads and checks whole frames, and Await and Quiet
 * rest on it; once it sets m_bEnded, it returns nothing more. ClosedByServer reads the same stream
 * byte by byte and discards what it finds, so it belongs at the end of a conversation.
 */
#include "tests/testpeer/fake_client.h"

#include <chrono>

#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"

FakeClient::FakeClient(std::string id, std::uint8_t seed)
    : m_id(std::move(id)), m_cipher(nullptr, seed), m_message(nullptr, &m_cipher)
{
    m_message.SetChannelSocket(0, &m_socket);
}

bool FakeClient::Connect(int port) { return m_socket.Open("127.0.0.1", port) == 1; }

void FakeClient::Send(std::uint16_t id, const std::function<void(CBodyWriter&)>& fill)
{
    m_message.SetMessage(id);
    if (fill) fill(m_message.Body());
    // An id that FindMessage does not know is sent with the enciphering flag at 0.
    const MessageInfo* info = FindMessage(id);
    m_message.SendMessage1(0, info && info->enciphered ? 1 : 0);
}

void FakeClient::SendLogin(std::uint16_t messageId, const std::string& id, const std::string& password)
{
    m_message.SetMessage(messageId);
    // The login body is built with the cipher directly, so SendMessage1 is called with the flag at
    // 0.
    AppendLoginBody(m_cipher, m_message.Body(), messageId == C_WAIT_LOGIN ? LoginKind::GameLogin : LoginKind::Login,
                    id, password);
    m_message.SendMessage1(0, 0);
}

void FakeClient::SendRaw(const std::vector<std::uint8_t>& bytes)
{
    m_socket.SendN(bytes.data(), static_cast<int>(bytes.size()));
}

std::optional<ReadFrame> FakeClient::Next(int timeoutMs)
{
    if (m_bEnded) return std::nullopt;
    m_socket.SetReceiveTimeout(timeoutMs);
    std::uint8_t length[kFrameLengthSize];
    // Failing here leaves m_bEnded unset, so a call after a mere time-out can still read the next
    // frame.
    if (m_socket.ReceiveN(length, sizeof length) != static_cast<int>(sizeof length)) return std::nullopt;
    // High byte first, not counting the two length bytes: 0x01 0x2C means 300 more bytes.
    const int n = length[0] << 8 | length[1];
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(n));
    if (n > 0 && m_socket.ReceiveN(frame.data(), n) != n) {
        // The length is already consumed, so the start of the next frame can no longer be found.
        m_bEnded = true;
        return std::nullopt;
    }
    ReceivedFrame received;
    if (CheckReceivedFrame(frame.data(), frame.size(), Profile().frameChecks, CurrentSettings().frameMask,
                           received) != FrameCheckResult::Accepted) {
        m_bEnded = true;
        return std::nullopt;
    }
    return ReadFrame{received.id, std::vector<std::uint8_t>(received.body, received.body + received.size)};
}

std::optional<ReadFrame> FakeClient::Await(std::uint16_t id, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // The deadline spans all dropped frames, so a steady stream of other messages cannot
        // prolong the wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return std::nullopt;
        auto frame = Next(static_cast<int>(left));
        if (!frame || frame->id == id) return frame;
    }
}

// Next gives nothing for a time-out and for a broken frame alike; m_bEnded rules out the latter. A
// frame that does arrive is consumed.
bool FakeClient::Quiet(int ms) { return !Next(ms).has_value() && !m_bEnded; }

bool FakeClient::ClosedByServer(int timeoutMs)
{
    // A read that fails long before its time-out met the end of the connection.
    constexpr int kSliceMs = 400;
    constexpr auto kPromptly = std::chrono::milliseconds(kSliceMs / 2);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    m_socket.SetReceiveTimeout(kSliceMs);
    std::uint8_t byte = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto start = std::chrono::steady_clock::now();
        const int r = m_socket.ReceiveN(&byte, 1);
        if (r < 0) return false;
        // A 0 within 200 ms counts as the end; a 0 after the full 400 ms slice is only a quiet
        // spell, and the loop goes on. A received byte is dropped.
        if (r == 0 && std::chrono::steady_clock::now() - start < kPromptly) return true;
    }
    return false;
}
