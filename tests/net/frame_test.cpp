// The bytes of frames as the two programs send them, and the check of received frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/des.h"
#include "client/net/frame.h"
#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kMask = 0x5A;
constexpr std::array<std::uint8_t, 6> kRelayTable = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

class FrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = CurrentSettings();
        GameSettings s = DefaultSettings();
        s.frameMask = kMask;
        s.relayTable = kRelayTable;
        SetCurrentSettings(s);
    }
    void TearDown() override { SetCurrentSettings(saved_); }

    GameSettings saved_;
};

struct FrameCase {
    const char* name;
    const BuildProfile* profile;
    std::uint16_t id;
    Bytes body;
    int encipher;
    Bytes expected;            // the whole frame, when fixed
    std::size_t wireBody;      // bytes between the id and the check
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameBytesTest : public FrameTest, public testing::WithParamInterface<FrameCase> {};

Bytes Sequence(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(0xA0 + i);
    return b;
}

TEST_P(FrameBytesTest, BuildsTheFrame)
{
    const FrameCase& c = GetParam();
    CPacketCipher cipher(&CurrentSettings().cipherKeys, 0x21);
    CMessage message(nullptr, &cipher);
    message.SetMessage(c.id);
    message.Body().PutBytes(c.body.data(), c.body.size());
    const std::size_t size = message.FinishFrame(c.encipher, c.profile->frameChecks);
    const Bytes frame(message.Frame(), message.Frame() + size);
    const std::size_t check = c.profile->frameChecks && !IsCheckExemptOnSend(c.id) ? 2 : 0;

    ASSERT_EQ(size, 4 + c.wireBody + check);
    EXPECT_EQ(frame[0] << 8 | frame[1], static_cast<int>(size - 2)) << "N counts the bytes after it";
    EXPECT_EQ(frame[2] << 8 | frame[3], c.id);
    if (!c.expected.empty()) {
        EXPECT_EQ(frame, c.expected);
    }
    if (check) {
        const std::uint16_t due = FrameCheck(c.id, frame.data() + 4, c.wireBody, kMask);
        EXPECT_EQ(frame[size - 2] << 8 | frame[size - 1], due) << "the check covers the body as it goes on the wire";
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, FrameBytesTest,
    testing::Values(
        // An empty body: the check is the id XOR the mask.
        FrameCase{"EmptyAliveChecked", &kQuorvane2Profile, C_LGIN_ALIVE, {}, 0, {0x00, 0x04, 0x10, 0x90, 0x10, 0x90 ^ kMask}, 0},
        FrameCase{"EmptyAliveUnchecked", &kHalcyraProfile, C_LGIN_ALIVE, {}, 0, {0x00, 0x02, 0x10, 0x90}, 0},
        // Broker requests never carry a check.
        FrameCase{"BrokerTimeFirst", &kQuorvane2Profile, C_BROKER_TIME, {3}, 0, {0x00, 0x03, 0xF0, 0x06, 0x03}, 1},
        FrameCase{"BrokerTimeSecond", &kHalcyraProfile, C_BROKER_TIME, {3}, 0, {0x00, 0x03, 0xF0, 0x06, 0x03}, 1},
        FrameCase{"BrokerNotice", &kQuorvane2Profile, C_BROKER_NOTICE, {}, 0, {0x00, 0x02, 0xF2, 0x00}, 0},
        // Plain bodies with a check.
        FrameCase{"PlainChecked", &kQuorvane2Profile, C_CHAT_CHATTING, {0x01, 0x02, 0xFF}, 0,
                  {0x00, 0x07, 0x53, 0x00, 0x01, 0x02, 0xFF, 0x01 ^ 0x53, 0x02 ^ kMask}, 3},
        // Enciphered: 2-byte keyed checksum + body, padded to whole blocks.
        FrameCase{"Enciphered5First", &kQuorvane2Profile, C_LOBY_BOARDLIST, Sequence(5), 1, {}, 8},
        FrameCase{"Enciphered6First", &kQuorvane2Profile, C_LOBY_BOARDLIST, Sequence(6), 1, {}, 8},
        FrameCase{"Enciphered7First", &kQuorvane2Profile, C_LOBY_BOARDLIST, Sequence(7), 1, {}, 16},
        FrameCase{"Enciphered5Second", &kHalcyraProfile, C_WAIT_MAKEROOM, Sequence(5), 1, {}, 8},
        FrameCase{"Enciphered6Second", &kHalcyraProfile, C_WAIT_MAKEROOM, Sequence(6), 1, {}, 8},
        FrameCase{"Enciphered7Second", &kHalcyraProfile, C_WAIT_MAKEROOM, Sequence(7), 1, {}, 16},
        FrameCase{"EncipheredEmpty", &kQuorvane2Profile, C_PLAY_ITEM, {}, 1, {}, 8},
        // Relay bodies are scrambled before the check is taken.
        FrameCase{"RelayScrambledChecked", &kQuorvane2Profile, C_PLAY_RELAY, {0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05}, 0,
                  {0x00, 0x0B, 0x62, 0x20, 0x11, 0x22, 0x32, 0x46, 0x56, 0x62, 0x14, 0x01 ^ 0x62, 0x77 ^ 0x20 ^ kMask}, 7},
        FrameCase{"RelayScrambledUnchecked", &kHalcyraProfile, C_PLAY_ITEMRELAY, {0x00, 0x00}, 0,
                  {0x00, 0x04, 0x62, 0x22, 0x11, 0x22}, 2}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST_F(FrameTest, AnEncipheredBodyIsTheKeyedChecksumAndTheBodyUnderTheCounterKey)
{
    const auto& keys = CurrentSettings().cipherKeys;
    CPacketCipher cipher(&keys, 0x40);
    CMessage message(nullptr, &cipher);
    message.SetMessage(C_LOBY_BOARDREAD);   // counter cls
    const Bytes body = {0x00, 0x00, 0x01, 0x2C, 0x07};
    message.Body().PutBytes(body.data(), body.size());
    ASSERT_EQ(message.FinishFrame(1, false), 4u + 8u);
    EXPECT_EQ(cipher.Counter(CipherCounter::Cls), 0x41) << "the counter advances once per enciphered message";

    Bytes plain(8);
    DesDecryptBlock(DesKeySchedule(keys[0x40].data()), message.Frame() + 4, plain.data());
    Bytes followedByZeros = body;
    followedByZeros.resize(body.size() + 2);
    const std::uint16_t checksum = KeyedCrc(followedByZeros.data(), followedByZeros.size(), keys[0x40]);
    EXPECT_EQ(plain, (Bytes{static_cast<std::uint8_t>(checksum >> 8), static_cast<std::uint8_t>(checksum), 0x00, 0x00,
                            0x01, 0x2C, 0x07, 0x00}));
}

TEST_F(FrameTest, ARelayBodyIsScrambledBeforeItIsEnciphered)
{
    const auto& keys = CurrentSettings().cipherKeys;
    CPacketCipher cipher(&keys, 3);
    CMessage message(nullptr, &cipher);
    message.SetMessage(C_PLAY_RELAY);
    message.Body().PutU16(0);
    ASSERT_EQ(message.FinishFrame(1, false), 4u + 8u);
    Bytes plain(8);
    DesDecryptBlock(DesKeySchedule(keys[3].data()), message.Frame() + 4, plain.data());
    EXPECT_EQ(plain[2], kRelayTable[0]);
    EXPECT_EQ(plain[3], kRelayTable[1]);
}

TEST_F(FrameTest, ABodyThatDoesNotFitIsNeverSent)
{
    CPacketCipher cipher(&CurrentSettings().cipherKeys, 0);
    CMessage message(nullptr, &cipher);

    message.SetMessage(C_WAIT_CHAT);
    EXPECT_TRUE(message.Body().PutZeros(10236)) << "the body may fill the buffer";
    EXPECT_FALSE(message.Body().PutU8(1));
    EXPECT_EQ(message.FinishFrame(0, false), 0u) << "a message with a refused field is dropped";

    message.SetMessage(C_WAIT_CHAT);
    message.Body().PutZeros(10236);
    EXPECT_EQ(message.FinishFrame(0, true), 0u) << "no room left for the check";

    message.SetMessage(C_WAIT_CHAT);
    message.Body().PutZeros(10234);
    EXPECT_EQ(message.FinishFrame(0, true), 10240u);

    // Enciphered: 2 + body padded to 8, plus the check, must fit in the 10236 bytes after the header.
    message.SetMessage(C_LOBY_BOARDLIST);
    message.Body().PutZeros(10230);
    EXPECT_EQ(message.FinishFrame(1, true), 4u + 10232u + 2u);
    message.SetMessage(C_LOBY_BOARDLIST);
    message.Body().PutZeros(10231);
    EXPECT_EQ(message.FinishFrame(1, true), 0u);
    EXPECT_EQ(message.FinishFrame(0, false), 0u) << "a dropped message is not finished later";
}

TEST_F(FrameTest, SendingOnAClosedOrUnknownChannelSendsNothing)
{
    CPacketCipher cipher(&CurrentSettings().cipherKeys, 9);
    CMessage message(nullptr, &cipher);
    message.SetMessage(C_LOBY_BOARDLIST);
    message.SendMessage1(1, 1);   // no socket on channel 1
    message.SetMessage(C_LOBY_BOARDLIST);
    message.SendMessage1(3, 1);   // no channel 3
    EXPECT_EQ(cipher.Counter(CipherCounter::Cls), 10) << "the first was enciphered, the second not even built";
}

struct ReceiptCase {
    const char* name;
    bool frameChecks;
    Bytes frame;   // the N bytes after the length
    FrameCheckResult result;
    std::uint16_t id;
    Bytes body;
};

void PrintTo(const ReceiptCase& c, std::ostream* os) { *os << c.name; }

class FrameReceiptTest : public testing::TestWithParam<ReceiptCase> {};

TEST_P(FrameReceiptTest, ChecksTheFrame)
{
    const ReceiptCase& c = GetParam();
    ReceivedFrame frame;
    ASSERT_EQ(CheckReceivedFrame(c.frame.data(), c.frame.size(), c.frameChecks, kMask, frame), c.result);
    if (c.result != FrameCheckResult::Accepted) {
        EXPECT_EQ(frame.body, nullptr);
        return;
    }
    EXPECT_EQ(frame.id, c.id);
    EXPECT_EQ(Bytes(frame.body, frame.body + frame.size), c.body);
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, FrameReceiptTest,
    testing::Values(
        ReceiptCase{"GoodCheck", true, {0x30, 0x01, 0x05, 0x00, 0x30, 0x01 ^ 0x05 ^ kMask}, FrameCheckResult::Accepted,
                    S_LOBY_WAIT, {0x05, 0x00}},
        ReceiptCase{"WrongCheck", true, {0x30, 0x01, 0x05, 0x00, 0x30, 0x01 ^ 0x05}, FrameCheckResult::BadCheck, 0, {}},
        ReceiptCase{"EmptyBody", true, {0x11, 0x51, 0x11, 0x51 ^ kMask}, FrameCheckResult::Accepted, S_LGIN_HITRESET, {}},
        ReceiptCase{"NoRoomForCheck", true, {0x30, 0x01, 0x05}, FrameCheckResult::Malformed, 0, {}},
        ReceiptCase{"NoId", true, {0x30}, FrameCheckResult::Malformed, 0, {}},
        // The broker's replies carry no check: their body is everything after the id.
        ReceiptCase{"BrokerReplyUnchecked", true, {0xF2, 0x01, 'h', 'i'}, FrameCheckResult::Accepted, S_BROKER_NOTICE,
                    {'h', 'i'}},
        ReceiptCase{"SecondProgramNoCheck", false, {0x30, 0x01, 0x05, 0x00, 0x00}, FrameCheckResult::Accepted,
                    S_LOBY_WAIT, {0x05, 0x00, 0x00}},
        ReceiptCase{"SecondProgramIdOnly", false, {0x30, 0x01}, FrameCheckResult::Accepted, S_LOBY_WAIT, {}}),
    [](const testing::TestParamInfo<ReceiptCase>& info) { return info.param.name; });

}  // namespace
