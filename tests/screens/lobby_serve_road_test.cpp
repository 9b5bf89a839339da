// The message board and the ranking end to end, both programs against the standing test peer: a login
// into the lobby, the board's first page, a post read and the next one, a post written and read back,
// then deleted, a search by number and writer; the ranking's first page, the next, the previous and a
// search for the own name. The peer keeps the board, so the written post gets the next number and only
// its writer may delete it.
#include <algorithm>
#include <chrono>
#include <sstream>

#include "tests/screens/front_door_road.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using LobbyServeRoadTest = FrontDoorRoad;

// Ctrl + a letter, as the lobby's panels take their keys (on the key's release, Ctrl held).
std::string Ctrl(char letter)
{
    return std::string("keydown Control\nkey ") + letter + "\nkeyup Control\n";
}

// Row 0 of the board page: hovered first (the lobby finds the hovered row once a tick), then clicked.
constexpr const char* kReadRowZero = "move 100 136\nwait 3\nclick 100 136\nwait-recv 2213 400\nwait 20\n";

std::string LobbyScript()
{
    std::string s = "wait 40\n";
    // The board: the newest page, the newest post and the one before it, closed.
    s += Ctrl('N') + "wait-recv 2202 400\nwait 20\n";
    s += kReadRowZero;
    s += Ctrl('N') + "wait-recv 2213 400\nwait 20\nkey Escape\nwait 20\n";
    // A new post (the title, Enter into the text, two lines), sent: the board comes back on its newest page.
    s += Ctrl('W') + "wait 10\ntype Hello board\nkey Enter\nwait 5\ntype first line\nkey Enter\ntype second line\nwait 20\n";
    s += Ctrl('S') + "wait-recv 2231 400\nwait-recv 2202 400\nwait 20\n";
    // The new post is row 0: read, then deleted; the board comes back again.
    s += kReadRowZero;
    s += Ctrl('D') + "wait-recv 2221 400\nwait-recv 2202 400\nwait 20\n";
    // A search from post 10 down, posts of "river" only; the board closed.
    s += Ctrl('F') + "wait 10\ntype 10\nkey Enter\ntype river\nkey Enter\nwait-recv 2202 400\nwait 20\nkey Escape\nwait 20\n";
    // The ranking: the first page and the date, the next page, the previous one, the own name searched.
    s += Ctrl('R') + "wait-recv 2303 400\nwait-recv 2311 400\nwait 20\n";
    s += "key PageDown\nwait-recv 2303 400\nwait 20\nkey PageUp\nwait-recv 2303 400\nwait 20\n";
    s += Ctrl('F') + "wait 10\nkey Enter\nwait-recv 2303 400\nwait 20\nkey Escape\nwait 20\nquit\n";
    return s;
}

using testsupport::Lines;

TEST_P(LobbyServeRoadTest, EveryBoardAndRankingRequestIsAnswered)
{
    // The peer on three broker ports in a row that it holds; then the demo data and the settings for them.
    // The account is on the built-in name list, so a new post may be sent at once.
    const std::string settings = "launch_token = " + std::string(kToken) + "\nlisted_names = alice\n";
    testsupport::WriteFile(dir / "client.cfg", settings);
    ASSERT_TRUE(peer.Start({testsupport::BinPath("testpeer").string(), "serve", "--settings", (dir / "client.cfg").string(),
                            "--data", (dir / "data").string(), "--program", Program(), "--broker-port", "0"}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);
    testsupport::WriteFile(dir / "client.cfg", settings + "broker_port_base = " + std::to_string(base) + "\n");
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "demo", "--settings",
                                       (dir / "client.cfg").string(), (dir / "data").string()})
                  .exitCode,
              0);

    const auto result = RunClient(JoinFirstRowScript() + TypeLoginScript("alice", "pw-alice") + LobbyScript(),
                                  {"--trace-frames"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    while (peer.ReadLine(500ms)) {
    }
    peer.Kill();

    // What the client asked of the board and the ranking, in order.
    std::vector<std::string> asked;
    for (const std::string& line : Lines(result.out))
        if (line.starts_with("sent 22") || line.starts_with("sent 23")) asked.push_back(line.substr(5));
    const std::vector<std::string> expected = {
        "2302",                                   // the lobby asks for the own place
        "2200", "2210", "2212",                   // page, post, the older neighbour
        "2230", "2200",                           // written, the newest page again
        "2210", "2220", "2200",                   // read, deleted, the page again
        "2200",                                   // the search
        "2300", "2310", "2300", "2301", "2302",   // ranking: first page, date, next, previous, search
    };
    EXPECT_EQ(asked, expected) << result.out;

    const std::vector<std::string>& said = peer.Lines();
    for (const char* line : {"board write 21 by alice: \"Hello board\"", "board delete 21 by alice: deleted"})
        EXPECT_NE(std::find(said.begin(), said.end(), line), said.end()) << line;
    for (const std::string& line : said) EXPECT_EQ(line.find("refused"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, LobbyServeRoadTest, testing::ValuesIn(kRoadPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
