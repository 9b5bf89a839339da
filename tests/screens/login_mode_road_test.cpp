// The first login end to end, both programs: logo, server selection, a row picked, the login screen
// approved by the test peer, id and password typed into the panel, the login and the game login checked
// by the peer frame by frame, then the lobby. The password shows in no line either process writes.
#include <algorithm>
#include <chrono>

#include "tests/screens/front_door_road.h"

namespace {

using namespace std::chrono_literals;
using LoginModeRoadTest = FrontDoorRoad;

constexpr const char* kPassword = "Zq7secret";

bool Mentions(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

TEST_P(LoginModeRoadTest, TypedLoginReachesTheLobby)
{
    ASSERT_TRUE(StartPeer(std::string("listen-broker b\n"
                                      "listen g 0\n"
                                      "accept-broker b c\n"
                                      "expect c C_BROKER_TIME u8:3\n"
                                      "expect c C_BROKER_NOTICE\n"
                                      "server-list c \"Sun>Loopback 600*,g,10,30\"\n"
                                      "accept g game\n"
                                      "expect game C_LGIN_CHECK u16:600\n"
                                      "send game S_LGIN_CHECK u8:0 u16:0\n"
                                      "expect game C_LGIN_LOGIN2 login:alice:") +
                          kPassword +
                          " u8:0\n"
                          "login-accept game alice\n"
                          "expect game C_WAIT_LOGIN game-login:alice:" +
                          kPassword +
                          "\n"
                          "send game S_WAIT_LOGIN u8:0\n"
                          "send game S_LGIN_NOTICE text:\"W[Loopback] the notice of the day\"\n"
                          "print lobby\n"
                          "wait 3600000\n"));
    const auto result = RunClient(JoinFirstRowScript() + TypeLoginScript("alice", kPassword) + "quit\n",
                                  {"--trace-frames"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(peer.WaitForLine("lobby", 60s)) << "the peer's road did not end";
    peer.Kill();
    EXPECT_TRUE(Mentions(result.out, "screen 2\n")) << result.out;
    EXPECT_FALSE(Mentions(result.out, kPassword)) << result.out;
    for (const std::string& line : peer.Lines()) EXPECT_FALSE(Mentions(line, kPassword)) << line;
}

TEST_P(LoginModeRoadTest, StandingPeerTakesAnyAccountToTheLobby)
{
    // The peer holds three broker ports in a row from its start; the data and settings then name them.
    testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) + "\n");
    ASSERT_TRUE(peer.Start({testsupport::BinPath("testpeer").string(), "serve", "--settings", (dir / "client.cfg").string(),
                            "--program", Program(), "--broker-port", "0"}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);
    ASSERT_TRUE(WriteData(base));

    const auto result = RunClient(JoinFirstRowScript() + TypeLoginScript("anyone", kPassword) + "quit\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    while (peer.ReadLine(500ms)) {
    }
    peer.Kill();
    const auto& lines = peer.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return Mentions(l, " anyone"); }), 2)
        << "the login and the game login of the account";
    for (const std::string& line : lines) EXPECT_FALSE(Mentions(line, kPassword)) << line;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LoginModeRoadTest, testing::ValuesIn(kRoadPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
