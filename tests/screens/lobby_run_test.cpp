// Both programs walked through the lobby as real processes against the test peer: started in the
// lobby (test tooling: --enter-screen, no player name), the board with a post read and one written,
// the ranking, the options saved on the server, the lobby again, and on to the waiting room.
#include <gtest/gtest.h>

#include "tests/screens/peer_road.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kPeerScript = R"(listen-broker b
accept-broker b c
counters c 0
lobby-enter c 5000
lobby-options c stored
lobby-board c 15
lobby-post c writer0 "hello\rworld"
lobby-write c
lobby-board c 15
lobby-ranking c 15
lobby-rankdate c 3 7 1234
lobby-options-save c
lobby-enter c 5000
lobby-to-wait c
print done
wait 3600000
)";

// Buttons are clicked at their middles, the pointer moved there first (the lobby finds what it
// hovers once a tick); every step leaves time for the peer's answer and the lobby's click cool-down.
constexpr const char* kClientScript = R"(wait-screen 2 200
wait 40
move 130 466
wait 3
click 130 466
wait 40
move 100 135
wait 5
click 100 135
wait 40
move 586 365
wait 3
click 586 365
wait 40
move 118 413
wait 3
click 118 413
wait 5
type Hello
key Enter
wait 5
type first
wait 650
move 586 337
wait 3
click 586 337
wait 40
move 541 413
wait 3
click 541 413
wait 40
move 227 466
wait 3
click 227 466
wait 40
move 436 416
wait 3
click 436 416
wait 40
move 524 466
wait 3
click 524 466
wait-screen 10 200
wait 20
type !
move 606 466
wait 3
click 606 466
wait-screen 2 200
wait 40
move 44 466
wait 3
click 44 466
wait-screen 4 200
quit
)";

class LobbyRunTest : public testing::TestWithParam<const char*> {};

TEST_P(LobbyRunTest, BoardRankingOptionsAndOnToTheWaitingRoom)
{
    PeerRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Start(kPeerScript, GetParam(), {"lobby"}));
    // Options of the old form on this machine: they belong to nobody, so the lobby asks for them.
    testsupport::WriteFile(road.data / "random.dat",
                           std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});

    const auto result = road.Run(kClientScript, 2, {"--fast", "--cipher-seed", "0"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(road.peer.WaitForLine("done", 60s));
    std::string log;
    for (const auto& line : road.peer.Lines()) log += line + "\n";
    for (const char* line : {"rank \"\"", "board -1 \"\"", "post 100", "write -1 5 5 \"Hello\"", "ranking \"\"",
                             "options \"hello!\" 1 0 1 1"})
        EXPECT_NE(log.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << log;
    for (const char* line : {"screen 2", "screen 10", "screen 4"})
        EXPECT_NE(result.out.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << result.out;
    EXPECT_EQ(result.out.find("error"), std::string::npos) << result.out;
    road.peer.Kill();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LobbyRunTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
