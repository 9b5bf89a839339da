// Both programs walked through the lobby as real processes against the test peer: started in the
// lobby (test tooling: --enter-screen, no player name), the board with a post read and one written,
// the ranking, the options saved on the server, the lobby again, and on to the waiting room.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789ABCDE";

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
wait 5000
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
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "peer.txt", kPeerScript);
    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", GetParam()}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);
    const auto data = dir / "data";
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--port",
                                       std::to_string(base), "--no-ime"})
                  .exitCode,
              0);
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "lobby", data.string()}).exitCode, 0);
    testsupport::WriteFile(dir / "client.cfg",
                           "launch_token = " + std::string(kToken) + "\nbroker_port_base = " + std::to_string(base) + "\n");
    testsupport::WriteFile(dir / "script.txt", kClientScript);
    // Options of the old form on this machine: they belong to nobody, so the lobby asks for them.
    testsupport::WriteFile(data / "random.dat", std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});

    const auto result = testsupport::RunProgram({BinPath(GetParam()).string(), "--headless", "--fast", "--settings",
                                                 (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                                 (dir / "script.txt").string(), "--enter-screen", "2",
                                                 "--cipher-seed", "0", kToken});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(peer.WaitForLine("done", 10s));
    std::string log;
    for (const auto& line : peer.Lines()) log += line + "\n";
    for (const char* line : {"rank \"\"", "board -1 \"\"", "post 100", "write -1 5 5 \"Hello\"", "ranking \"\"",
                             "options \"hello!\" 1 0 1 1"})
        EXPECT_NE(log.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << log;
    for (const char* line : {"screen 2", "screen 10", "screen 4"})
        EXPECT_NE(result.out.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << result.out;
    EXPECT_EQ(result.out.find("error"), std::string::npos) << result.out;
    peer.Kill();
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LobbyRunTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
