// The test peer itself: it must catch what a real server would refuse, or the other tests prove nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/message.h"
#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/net/socket.h"
#include "tests/net/peer_process.h"

namespace {

using namespace std::chrono_literals;

// Most tests here send something that does not match the script and then look for the reason in
// the peer's output, so that a failure for some other cause does not count as a catch.
class TestPeerTest : public testing::Test {
protected:
    // Starts the peer on `script`, connects, lets `send` build and send messages, and returns whether
    // the scenario succeeded, with the peer's output in `output`.
    bool Converse(const std::string& script, const std::function<void(CMessage&, CPacketCipher&)>& send,
                  std::string& output, const BuildProfile& profile = kQuorvane2Profile)
    {
        SelectProfile(profile);
        PeerProcess peer;
        // Not an ASSERT, because those return without a value and this function returns bool.
        EXPECT_TRUE(peer.Start(script, profile));
        CSocket socket;
        EXPECT_EQ(socket.Open("127.0.0.1", peer.Port("game")), 1);
        CPacketCipher cipher(nullptr, 0x31);
        CMessage message(nullptr, &cipher);
        message.SetChannelSocket(0, &socket);
        send(message, cipher);
        // The peer has to finish while the socket is still open, so a script passed here cannot
        // wait for the client to close.
        const bool ok = peer.Finished(output);
        socket.Close();
        SelectProfile(kQuorvane2Profile);
        return ok;
    }

    SharedSettings settings_;
};

// "ho" is as long as the "hi" in the script, so only a comparison of the content can tell the
// bodies apart.
TEST_F(TestPeerTest, ABodyOtherThanTheScriptsFails)
{
    std::string output;
    EXPECT_FALSE(Converse("listen game 0\naccept game c\nexpect c C_WAIT_CHAT text12:bob text:hi\n",
                          [](CMessage& m, CPacketCipher&) {
                              m.SetMessage(C_WAIT_CHAT);
                              m.Body().PutText("bob", 12);
                              m.Body().PutString("ho");
                              m.SendMessage1(0, 0);
                          },
                          output));
    // The number is the line in the script, counted from 1: listen, accept, expect.
    EXPECT_NE(output.find("FAIL line 3: expect: body"), std::string::npos) << output;
}

TEST_F(TestPeerTest, AnotherMessageThanTheScriptsFails)
{
    std::string output;
    EXPECT_FALSE(Converse("listen game 0\naccept game c\nexpect c C_LOBY_WAIT\n",
                          [](CMessage& m, CPacketCipher&) {
                              m.SetMessage(C_WAIT_LOBY);
                              m.SendMessage1(0, 0);
                          },
                          output));
    // The output has to name the message that came, not the one the script wanted.
    EXPECT_NE(output.find("frame 3110 C_WAIT_LOBY"), std::string::npos) << output;
}

// The login gives the peer the client's counters. The client then changes its own, so the peer
// deciphers the next message with the old ones and the checksum cannot agree.
TEST_F(TestPeerTest, CountersOutOfStepFailTheKeyedChecksum)
{
    std::string output;
    EXPECT_FALSE(Converse("listen game 0\naccept game c\nexpect c C_WAIT_LOGIN game-login:id:pw\n"
                          "expect c C_WAIT_FINDUSER text12:someone\n",
                          [](CMessage& m, CPacketCipher& cipher) {
                              m.SetMessage(C_WAIT_LOGIN);
                              AppendLoginBody(cipher, m.Body(), LoginKind::GameLogin, "id", "pw");
                              m.SendMessage1(0, 0);
                              cipher.SetAllSeeds(0x77);   // the server was not told
                              m.SetMessage(C_WAIT_FINDUSER);
                              m.Body().PutText("someone", 12);
                              // This message is sent enciphered, unlike the login, so it depends
                              // on the counters.
                              m.SendMessage1(0, 1);
                          },
                          output));
    EXPECT_NE(output.find("keyed checksum"), std::string::npos) << output;
}

// The user name is right and only the password differs, so the peer must compare more than the
// name.
TEST_F(TestPeerTest, AWrongPasswordFails)
{
    std::string output;
    EXPECT_FALSE(Converse("listen game 0\naccept game c\nexpect c C_LGIN_KILL login:id:secret\n",
                          [](CMessage& m, CPacketCipher& cipher) {
                              m.SetMessage(C_LGIN_KILL);
                              AppendLoginBody(cipher, m.Body(), LoginKind::Login, "id", "guess");
                              m.SendMessage1(0, 0);
                          },
                          output));
    EXPECT_NE(output.find("login of \"id\""), std::string::npos) << output;
}

TEST_F(TestPeerTest, AWrongFrameCheckFails)
{
    PeerProcess peer;
    // Uses the profile that is selected by default; Converse puts it back after each conversation,
    // so no selection is needed here.
    ASSERT_TRUE(peer.Start("listen game 0\naccept game c\nexpect c C_LGIN_ALIVE\n", kQuorvane2Profile));
    CSocket socket;
    ASSERT_EQ(socket.Open("127.0.0.1", peer.Port("game")), 1);
    // Written by hand and sent past CMessage, so nothing corrects it on the way. The length 0x0004
    // counts the four bytes behind it, which makes six in all.
    const std::uint8_t frame[] = {0x00, 0x04, 0x10, 0x90, 0x00, 0x00};
    ASSERT_EQ(socket.SendN(frame, sizeof frame), 6);
    std::string output;
    EXPECT_FALSE(peer.Finished(output));
    EXPECT_NE(output.find("frame check"), std::string::npos) << output;
}

// Covers a message without a body and one with a single byte. A peer that still expected the first
// program's check would refuse them.
TEST_F(TestPeerTest, TheSecondProgramsFramesCarryNoCheck)
{
    std::string output;
    EXPECT_TRUE(Converse("listen game 0\naccept game c\nexpect c C_LOBY_WAIT\nexpect c C_WAIT_SCHAT u8:1\n",
                         [](CMessage& m, CPacketCipher&) {
                             m.SetMessage(C_LOBY_WAIT);
                             m.SendMessage1(0, 0);
                             m.SetMessage(C_WAIT_SCHAT);
                             m.Body().PutU8(1);
                             m.SendMessage1(0, 0);
                         },
                         output, kHalcyraProfile))
        << output;
}

// The first line of the script is valid and would open a listener if lines were run as they are
// read.
TEST_F(TestPeerTest, UnknownCommandsAreRefusedBeforeAnythingRuns)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "bad.txt", std::string("listen game 0\nfrobnicate\n"));
    const auto result = testsupport::RunProgram({testsupport::BinPath("testpeer").string(), "run", (dir / "bad.txt").string()});
    // 2 stands for a script that was refused as a whole; a scenario that fails while running exits
    // with 1, as in the next test.
    EXPECT_EQ(result.exitCode, 2);
    // Compares the whole output, so a "listen" line before the failure would break the test.
    EXPECT_EQ(result.out, "FAIL line 2: unknown command \"frobnicate\"\n");
}

TEST_F(TestPeerTest, BadFieldsAreReportedWithTheirLine)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "bad.txt", std::string("# comment\n\nlisten game 0\nraw nowhere u8:300\n"));
    const auto result = testsupport::RunProgram({testsupport::BinPath("testpeer").string(), "run", (dir / "bad.txt").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("FAIL line 4: raw: no connection called \"nowhere\""), std::string::npos) << result.out;
}

// The settings' base names the broker ports; --broker-port 0 takes three free ports in a row, which
// the peer holds from its start, so nothing can take one between the choice and a client's connect.
TEST_F(TestPeerTest, ServeListensOnTheBrokerPortsAndLogsFrames)
{
    testsupport::TempDir dir;
    testsupport::ChildProcess held;
    ASSERT_TRUE(held.Start({testsupport::BinPath("testpeer").string(), "serve", "--broker-port", "0"}));
    const int base = testsupport::PeerListenPort(held);
    ASSERT_GT(base, 0);
    // The peer announces each port it holds. Waiting for these two lines makes sure that all three
    // are taken before the second peer tries them.
    EXPECT_TRUE(held.WaitForLine("listen broker " + std::to_string(base + 1), 60s));
    EXPECT_TRUE(held.WaitForLine("listen broker " + std::to_string(base + 2), 60s));
    // A second peer on the settings' base of those ports cannot take them: no broker port, no peer.
    testsupport::WriteFile(dir / "client.cfg", "broker_port_base = " + std::to_string(base) + "\n");
    // RunProgram returns when the program has ended, so this relies on the second peer giving up
    // by itself.
    const auto second = testsupport::RunProgram({testsupport::BinPath("testpeer").string(), "serve", "--data", dir.path().string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.out.find("listen broker"), std::string::npos) << second.out;
    // Killed only now, because the ports had to stay taken while the second peer tried them. A
    // serving peer has no script whose end would stop it.
    held.Kill();

    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start({testsupport::BinPath("testpeer").string(), "serve", "--data", dir.path().string(),
                            "--broker-port", "0"}));
    const int port = testsupport::PeerListenPort(peer);
    ASSERT_GT(port, 0);

    CSocket socket;
    ASSERT_EQ(socket.Open("127.0.0.1", port), 1);
    CPacketCipher cipher(nullptr, 0);
    CMessage message(nullptr, &cipher);
    message.SetChannelSocket(0, &socket);
    message.SetMessage(C_BROKER_TIME);
    message.Body().PutU8(3);
    message.SendMessage1(0, 0);
    bool logged = false;
    // Other lines may come before the one for the frame, so they are read and skipped. When no
    // line arrives in time, the ASSERT ends the loop.
    while (!logged) {
        const auto line = peer.ReadLine(60s);
        ASSERT_TRUE(line);
        // The body is logged in hex between brackets, so the 3 sent above appears as [03].
        logged = line->find("F006 C_BROKER_TIME [03]") != std::string::npos;
    }
    peer.Kill();
}

}  // namespace
