// Every message the client enciphers goes through the test peer, which deciphers it with the counter a
// server would use and checks its keyed checksum; the logins tell the peer the counters.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/net/socket.h"
#include "tests/net/peer_process.h"

namespace {

std::mutex g_traceLock;
// Ids in the order of sending, filled by the hook and read at the end of the test, both under
// g_traceLock.
std::vector<std::uint16_t> g_sent;

void RecordSent(FrameDirection direction, std::uint16_t id)
{
    std::lock_guard lock(g_traceLock);
    if (direction == FrameDirection::Sent) g_sent.push_back(id);
}

// Writes two digits for each byte, high half first, so 0x3C becomes "3C", the form the script's
// hex field takes.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (const auto b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

class RoundTripTest : public testing::TestWithParam<const BuildProfile*> {
protected:
    void SetUp() override { SelectProfile(*GetParam()); }
    void TearDown() override
    {
        // Removed here and not in the test, so that the hook comes off even when a failed ASSERT
        // leaves the test early.
        SetFrameTraceHook(nullptr);
        SelectProfile(kQuorvane2Profile);
    }
    SharedSettings settings_;
};

// The script and the sending code below must list the same messages in the same order, since the
// peer compares them one by one and fails at the first difference.
TEST_P(RoundTripTest, EveryEncipheredMessageIsDecipheredByThePeer)
{
    struct Sent {
        std::uint16_t id;
        std::vector<std::uint8_t> body;
    };
    std::vector<Sent> messages;
    // Counts across both rounds and decides length and content: n = 13 gives 13 % 11 = 2 bytes,
    // 170 and 171.
    int n = 0;
    // Each counter is used several times, and the bodies cover every length of padding.
    for (int round = 0; round < 2; ++round) {
        for (const MessageInfo& m : MessageTable()) {
            if (!m.enciphered) continue;
            std::vector<std::uint8_t> body(static_cast<std::size_t>(n % 11));
            for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(n * 13 + i + 1);
            messages.push_back({m.id, body});
            ++n;
        }
    }

    // The logins come first because the peer takes from them the counters it needs for each
    // enciphered message that follows.
    std::string script = "listen game 0\naccept game c\n"
                         "expect c C_LGIN_LOGIN2 login:alice:s3cret u8:0\n"
                         "expect c C_LGIN_NICKNAME login:alice:s3cret:alice2\n"
                         "expect c C_WAIT_LOGIN game-login:alice:s3cret\n";
    for (const Sent& m : messages) {
        script += "expect c " + MessageName(m.id);
        // When n is a multiple of 11 the body is empty, and the script line then has no hex field
        // at all.
        if (!m.body.empty()) script += " hex:" + Hex(m.body);
        script += "\n";
    }
    script += "expect c C_PLAY_RELAY u16:0x0102 u32:0xA0B0C0D0 u8:9\n"   // unscrambled by the peer
              "expect c C_BROKER_TIME u8:3\n"
              "expect c C_LGIN_ALIVE\n"
              "expect-close c\n";
    PeerProcess peer;
    ASSERT_TRUE(peer.Start(script, *GetParam()));

    CSocket socket;
    ASSERT_EQ(socket.Open("127.0.0.1", peer.Port("game")), 1);
    // A seed the peer does not know: it learns the counters from the logins.
    CPacketCipher cipher(nullptr, 0x9C);
    CMessage message(nullptr, &cipher);
    message.SetChannelSocket(0, &socket);
    {
        std::lock_guard lock(g_traceLock);
        g_sent.clear();
    }
    SetFrameTraceHook(RecordSent);

    // The login body is built with the same cipher that enciphers the later messages, which is how
    // its counters reach the peer. C_LGIN_LOGIN2 gets one more zero byte to match the u8:0 in its
    // script line.
    const auto sendLogin = [&](std::uint16_t id, LoginKind kind, const std::string_view* newName) {
        message.SetMessage(id);
        ASSERT_TRUE(AppendLoginBody(cipher, message.Body(), kind, "alice", "s3cret", newName));
        if (id == C_LGIN_LOGIN2) message.Body().PutU8(0);
        message.SendMessage1(0, 0);
    };
    const std::string_view newName = "alice2";
    sendLogin(C_LGIN_LOGIN2, LoginKind::Login, nullptr);
    sendLogin(C_LGIN_NICKNAME, LoginKind::Login, &newName);
    sendLogin(C_WAIT_LOGIN, LoginKind::GameLogin, nullptr);
    for (const Sent& m : messages) {
        message.SetMessage(m.id);
        message.Body().PutBytes(m.body.data(), m.body.size());
        // The second argument asks for enciphering. The logins and the last three messages pass 0.
        message.SendMessage1(0, 1);
    }
    message.SetMessage(C_PLAY_RELAY);
    message.Body().PutU16(0x0102);
    message.Body().PutU32(0xA0B0C0D0);
    message.Body().PutU8(9);
    message.SendMessage1(0, 0);
    message.SetMessage(C_BROKER_TIME);
    message.Body().PutU8(3);
    message.SendMessage1(0, 0);
    message.SetMessage(C_LGIN_ALIVE);
    message.SendMessage1(0, 0);
    // The script ends with expect-close, so the peer finishes only after this.
    socket.Close();

    std::string failure;
    EXPECT_TRUE(peer.Finished(failure)) << failure;
    std::lock_guard lock(g_traceLock);
    // Three logins, the enciphered messages, then three plain ones; index 3 is therefore the first
    // enciphered message.
    ASSERT_EQ(g_sent.size(), 3 + messages.size() + 3);
    EXPECT_EQ(g_sent[0], C_LGIN_LOGIN2);
    EXPECT_EQ(g_sent[3], messages[0].id);
    EXPECT_EQ(g_sent.back(), C_LGIN_ALIVE);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RoundTripTest, testing::Values(&kQuorvane2Profile, &kHalcyraProfile),
                         [](const testing::TestParamInfo<const BuildProfile*>& info) {
                             return std::string(info.param->programName);
                         });

}  // namespace
