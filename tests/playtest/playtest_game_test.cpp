// Whole games through the playtest tool: the test peer and two or four headless clients of either
// program on one demo data folder. Every client passes the road from the logo to the room and back
// after the result, the game ends with its closing line, and the typed passwords show in no line of
// any process.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"
#include "tools/playtest/play_scripts.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

// logo, servers, login, lobby, waiting room, room, loading, play, result, room
const std::vector<int> kRoad = {12, 11, 1, 2, 4, 5, 9, 6, 7, 5};

struct GameCase {
    const char* program;
    int clients;
    std::uint32_t seed;
    int maxTurns;
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.program << " x" << c.clients << " seed " << c.seed; }

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class PlaytestGameTest : public testing::TestWithParam<GameCase> {};

TEST_P(PlaytestGameTest, EveryClientPassesTheRoadAndTheGameEnds)
{
    const GameCase& c = GetParam();
    testsupport::TempDir dir;
    const auto result = testsupport::RunProgram({BinPath("playtest").string(), "--clients", std::to_string(c.clients),
                                                 "--program", c.program, "--seed", std::to_string(c.seed),
                                                 "--max-turns", std::to_string(c.maxTurns), "--keep", dir.path().string()},
                                                {}, 600s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    EXPECT_TRUE(lines.back().starts_with("game: " + std::to_string(c.clients) + " clients, ")) << lines.back();
    EXPECT_NE(lines.back().find(", digests agree, winner team "), std::string::npos) << lines.back();

    for (int client = 1; client <= c.clients; ++client) {
        std::vector<int> road;
        const std::string prefix = std::to_string(client) + ": screen ";
        for (const std::string& line : lines)
            if (line.starts_with(prefix)) road.push_back(std::stoi(line.substr(prefix.size())));
        EXPECT_EQ(road, kRoad) << "client " << client;
    }

    // The passwords: in no line of the tool (which carries every client's lines and the peer's events)
    // and in no line of the peer's whole log.
    std::ifstream log(dir / "peer.log");
    std::stringstream peerLog;
    peerLog << log.rdbuf();
    EXPECT_NE(peerLog.str().find("login "), std::string::npos) << "the peer's log was kept";
    const PlayPlan plan{c.clients, c.program, c.seed, c.maxTurns};
    for (int client = 1; client <= c.clients; ++client) {
        const std::string password = PlayPassword(plan, client);
        for (const std::string& line : lines) EXPECT_EQ(line.find(password), std::string::npos) << line;
        for (const std::string& line : Lines(peerLog.str())) EXPECT_EQ(line.find(password), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, PlaytestGameTest,
                         testing::Values(GameCase{"quorvane2", 2, 1, 8}, GameCase{"halcyra", 2, 2, 8},
                                         GameCase{"quorvane2", 4, 0, 8}),
                         [](const auto& info) {
                             return std::string(info.param.program) + "_" + std::to_string(info.param.clients) + "_clients";
                         });

TEST(Playtest, RefusesArgumentsOutsideItsRange)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--clients", "1"}, {"--clients", "5"}, {"--program", "other"}, {"--seed", "x"},
          {"--max-turns", "0"}, {"--clients"}, {"--unknown", "1"}, {"--walker", "3", "--walk-ticks", "10"},
          {"--walker", "1"}, {"--walk-ticks", "10"}, {"--walker", "1", "--walk-ticks", "0"}, {"--replay"}}) {
        std::vector<std::string> argv = {BinPath("playtest").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = testsupport::RunProgram(argv, {}, 10s);
        EXPECT_EQ(result.exitCode, 2) << args[0];
        EXPECT_EQ(result.out, "") << "the usage goes to standard error";
    }
}

}  // namespace
