// The programs run headless with a script: snapshots, script errors, closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/png_file.h"
#include "platform/tcp_socket.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using testsupport::RunProgram;
using namespace std::chrono_literals;

// Runs each program from a script and checks what it leaves behind: exit code, printed text and
// picture files. SetUp prepares a folder with which start-up gets as far as the error screen,
// number 8, because no broker answers. A test then writes its script into that folder, gets the
// argument list from Command, and starts it with RunProgram or, where messages matter,
// RunWithStderr. This token goes both into the settings and onto the command line, since the two
// have to match.
constexpr const char* kToken = "0123456789ABCDE";

class HeadlessRunTest : public testing::TestWithParam<const char*> {
protected:
    // A data folder with which the program starts; no broker listens, so it shows the error screen.
    void SetUp() override
    {
        const int port = refusing.Port();
        // A fatal failure in SetUp keeps the test body from running. The same port goes into
        // client.cfg and to mkdata, so settings and data folder agree.
        ASSERT_GT(port, 0);
        testsupport::WriteFile(dir / "client.cfg", std::string("launch_token = ") + kToken +
                                                       "\nbroker_port_base = " + std::to_string(port) + "\n");
        ASSERT_EQ(RunProgram({BinPath("mkdata").string(), "startup", dir.path().string(), "--port",
                              std::to_string(port), "--no-ime"})
                      .exitCode,
                  0);
    }

    std::vector<std::string> Command(const std::string& script, std::vector<std::string> extra = {}) const
    {
        std::vector<std::string> args = {BinPath(GetParam()).string(), "--settings", (dir / "client.cfg").string(),
                                         "--data", dir.path().string(), "--script", script};
        // Extras go in before the token, which stays last: "--headless", "--fast" gives --script
        // s.txt --headless --fast 0123456789ABCDE.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(kToken);
        return args;
    }

    // Runs through the shell to see standard error too.
    testsupport::ProcessResult RunWithStderr(const std::vector<std::string>& args) const
    {
        std::string line;
        // Single quotes keep a path with spaces in one piece, so no argument may contain such a
        // quote itself. The trailing space keeps the 2 of 2>&1 from joining the last argument.
        for (const auto& a : args) line += "'" + a + "' ";
        return RunProgram({"/bin/sh", "-c", line + "2>&1"});
    }

    testsupport::RefusingPorts refusing;   // the broker ports, where nothing listens
    testsupport::TempDir dir;
};

TEST_P(HeadlessRunTest, SnapshotIsAFrameOf640By480)
{
    const auto shot = dir / "shot.png";
    testsupport::WriteFile(dir / "s.txt", "wait 3\nsnapshot " + shot.string() + "\nquit\n");
    const auto result = RunProgram(Command((dir / "s.txt").string(), {"--headless", "--fast"}));
    EXPECT_EQ(result.exitCode, 0) << result.out;
    platform::RgbImage image;
    std::string error;
    // Without a decoded picture the checks below mean nothing. The last one compares zero bytes
    // with all bytes: a black frame would have 640 x 480 x 3 = 921600 of both.
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    // No broker: the error screen, whose background picture shows.
    EXPECT_NE(std::count(image.rgb.begin(), image.rgb.end(), 0), static_cast<std::ptrdiff_t>(image.rgb.size()));
}

TEST_P(HeadlessRunTest, ErrorScreenEndsTheProgramOnItsExitButton)
{
    // The snapshot comes 100 ticks after the click, so this file appears only if the program
    // outlives it. The exit code cannot tell, since a script that simply runs out also ends with
    // 0.
    const auto shot = dir / "never.png";
    // The error text's dialog takes the clicks until Esc closes it.
    testsupport::WriteFile(dir / "s.txt",
                           "wait 12\nkey Escape\nwait 2\nclick 600 464\nwait 100\nsnapshot " + shot.string() + "\n");
    const auto result = RunProgram(Command((dir / "s.txt").string(), {"--headless", "--fast"}));
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("error 1"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(shot)) << "the program ended with the fade after the click";
}

TEST_P(HeadlessRunTest, ScriptErrorsNameTheLineAndFail)
{
    testsupport::WriteFile(dir / "parse.txt", "wait 1\n\nfly away\n");
    auto result = RunWithStderr(Command((dir / "parse.txt").string(), {"--headless", "--fast"}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.out.find("parse.txt:3: unknown command \"fly\""), std::string::npos) << result.out;

    // This script parses and fails only while running, yet ends with the same exit code 3.
    testsupport::WriteFile(dir / "run.txt", "wait 2\nexpect-screen 12\n");
    result = RunWithStderr(Command((dir / "run.txt").string(), {"--headless", "--fast"}));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.out.find("run.txt:2: expected screen 12, the screen is 8"), std::string::npos) << result.out;
}

TEST_P(HeadlessRunTest, RealTimeWaitTakesItsTicks)
{
    testsupport::WriteFile(dir / "s.txt", "wait 10\n");
    // The measured time includes starting the process, so it can only exceed the ten ticks. With
    // no upper limit, a busy machine does not fail the test.
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunProgram(Command((dir / "s.txt").string(), {"--headless"}));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 500ms) << "ten ticks of 50 ms";
}

TEST_P(HeadlessRunTest, NoDisplayFallsBackToHeadlessAndSaysSoOnce)
{
    const auto shot = dir / "shot.png";
    testsupport::WriteFile(dir / "s.txt", "wait 2\nsnapshot " + shot.string() + "\n");
    // A run that meant to open a window closes a running copy first: its own runtime folder keeps it
    // from closing the windows of other tests.
    std::vector<std::string> args = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                                     "XDG_RUNTIME_DIR=" + dir.path().string()};
    // env runs the first word that is neither an option nor an assignment, so the program's
    // command has to follow the list above.
    for (const auto& a : Command((dir / "s.txt").string(), {"--fast"})) args.push_back(a);
    const auto result = RunWithStderr(args);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const auto first = result.out.find("running headless");
    EXPECT_NE(first, std::string::npos) << result.out;
    // If the text was not found at all, first + 1 wraps to 0 and this search repeats the first
    // one, so only the check above fails.
    EXPECT_EQ(result.out.find("running headless", first + 1), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_P(HeadlessRunTest, ARecordedRunReplaysToItsLinesAndStatusOnEitherClock)
{
    struct Case {
        const char* name;
        std::vector<std::string> clock;
        const char* script;
        int status;
    };
    const Case cases[] = {
        {"virtual clock", {"--fast"}, "wait-screen 8 200\nwait 10\nclick 100 100\nkey Enter\ntype abc\nwait 3\nquit\n", 0},
        {"real clock", {}, "wait-screen 8 200\nwait 2\nclick 100 100\nkey Enter\ntype abc\nwait 1\nquit\n", 0},
        {"a failing script", {"--fast"}, "wait-screen 8 200\nexpect-screen 5\n", 3},
    };
    for (const Case& c : cases) {
        const auto record = dir / "run.rec";
        testsupport::WriteFile(dir / "s.txt", c.script);
        std::vector<std::string> extra = {"--headless", "--trace-frames", "--record", record.string()};
        extra.insert(extra.end(), c.clock.begin(), c.clock.end());
        const auto recorded = RunProgram(Command((dir / "s.txt").string(), extra));
        EXPECT_EQ(recorded.exitCode, c.status) << c.name << ": " << recorded.out;
        EXPECT_NE(recorded.out.find("screen 8\n"), std::string::npos) << c.name;
        // The script is gone: the replay needs none of it.
        std::filesystem::remove(dir / "s.txt");
        // Only the record is passed: no settings, data folder, token or clock option, though the
        // recorded run had them.
        const auto replayed = RunProgram({BinPath(GetParam()).string(), "--replay", record.string()});
        EXPECT_EQ(replayed.exitCode, c.status) << c.name;
        EXPECT_EQ(replayed.out, recorded.out) << c.name;
    }
    // A record is replayed by the program that made it.
    const std::string other = std::string(GetParam()) == "halcyra" ? "quorvane2" : "halcyra";
    // run.rec still holds the last case, whose own status is 3, so exit code 4 tells a refusal
    // from a replay.
    const auto refused = RunWithStderr({BinPath(other).string(), "--replay", (dir / "run.rec").string()});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_EQ(refused.out, other + ": replay: the record is of " + GetParam() + ", not of " + other + "\n");
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, HeadlessRunTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
