// A person who leaves the game alone: the person's client in a window on the real clock sits idle in the
// lobby for two and a half minutes (its keep-alive goes out every minute), then plays a game beside the
// opponent. The connection holds all the while: the test peer closes no connection for silence, and a
// keep-alive that comes just before its read deadline is read whole.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tools/playtest/play_scripts.h"
#include "tools/playtest/playtest_replay.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testsupport::Lines;

TEST(PersonIdleTest, AnIdlePersonInTheLobbyStaysConnectedAndPlays)
{
    testsupport::TempDir dir;
    PlayPlan plan;
    plan.maxTurns = 2;
    // 3000 steps of 50 ms in the lobby: two keep-alives and a half minute more.
    std::string script = PlayScript(plan, 1);
    const std::string lobby = "\nwait-screen 2 ";
    const std::size_t at = script.find(lobby);
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = script.find('\n', at + 1);
    script.insert(end + 1, "wait 3000\n");
    testsupport::WriteFile(dir / "person.script", script);

    const fs::path kept = dir / "run";
    // Through the shell, so that what playtest says on standard error is kept for the report.
    const fs::path errors = dir / "playtest.err";
    const std::string command = "'" + BinPath("playtest").string() + "' --person-window-script '" +
                                (dir / "person.script").string() + "' --max-turns 2 --keep '" + kept.string() +
                                "' 2>'" + errors.string() + "'";
    const auto run = testsupport::RunProgram({"/bin/sh", "-c", command}, {}, 900s);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty()) << "exit " << run.exitCode << ": " << testsupport::ReadFile(errors);
    EXPECT_EQ(run.exitCode, 0) << lines.back() << "\n" << testsupport::ReadFile(errors);
    EXPECT_TRUE(lines.back().starts_with("game 1: 2 clients, ") &&
                lines.back().find(", digests agree, winner team ") != std::string::npos)
        << lines.back();
    const std::string peer = testsupport::ReadFile(kept / "peer.log");
    EXPECT_EQ(peer.find("inside a frame"), std::string::npos) << "the peer cut a frame short";
    for (const std::string& line : Lines(testsupport::ReadFile(KeptLinesPath(kept, 1))))
        EXPECT_FALSE(line.starts_with("error ")) << line;
}

}  // namespace
