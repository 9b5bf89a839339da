// Runs recorded in a window on an X server replay headless: the replay, whose window is another back end,
// takes every input the recorded window had (its activation included) and the desktop's clipboard text
// it pasted from the record, and prints the lines the run printed; a kept person run, the person's client
// in a window on a script beside the opponent and the test peer, replays to the digests of its battle.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/sdl_window.h"
#include "platform/clipboard.h"
#include "tests/support/test_support.h"
#include "tools/playtest/play_scripts.h"
#include "tools/playtest/playtest_replay.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kToken = "0123456789ABCDE";

using testsupport::Lines;

// The program's event lines among a client's kept lines (which also hold what it wrote on standard
// error, such as a window's word that sound is off; a replay has no sound to speak of).
std::vector<std::string> EventLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        for (const char* kind : {"screen ", "error ", "digest ", "sent ", "recv "})
            if (line.starts_with(kind)) out.push_back(line);
    return out;
}

// A program's run through the shell, its standard error kept in `errors`.
testsupport::ProcessResult RunKeepingErrors(const std::vector<std::string>& args, const fs::path& errors,
                                            std::chrono::milliseconds timeout = 120s)
{
    std::string line;
    for (const std::string& a : args) line += "'" + a + "' ";
    return testsupport::RunProgram({"/bin/sh", "-c", line + "2>'" + errors.string() + "'"}, {}, timeout);
}

class WindowReplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (run through run_under_xvfb.sh)";
    }
};

struct WindowedCase {
    const char* name;
    std::vector<std::string> options;
    bool interrupted;   // no script: the run is ended by an interrupt (Ctrl+C) once the error screen shows
};

// A windowed client without a broker (the error screen), recorded: on "wait 60" / "quit" on either clock,
// or without a script until an interrupt ends it. Replayed from its record alone, it ends with the
// recorded status and prints the lines the recorded run printed.
TEST_F(WindowReplayTest, AWindowedRunReplays)
{
    const testsupport::RefusingPorts refusing;   // the broker ports, where nothing listens
    ASSERT_GT(refusing.Port(), 0);
    testsupport::TempDir dir;
    const std::string port = std::to_string(refusing.Port());
    testsupport::WriteFile(dir / "client.cfg",
                           std::string("launch_token = ") + kToken + "\nbroker_port_base = " + port + "\n");
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", dir.path().string(), "--port", port,
                                       "--no-ime"})
                  .exitCode,
              0);
    testsupport::WriteFile(dir / "s.txt", "wait 60\nquit\n");
    const std::string script = (dir / "s.txt").string();
    const WindowedCase cases[] = {
        {"a script on the real clock", {"--script", script}, false},
        {"a script on the virtual clock", {"--script", script, "--fast"}, false},
        {"no script, interrupted", {}, true},
    };
    for (const WindowedCase& c : cases) {
        const fs::path record = dir / "run.rec";
        std::string line = "exec '" + BinPath("quorvane2").string() + "' --window --settings '" +
                           (dir / "client.cfg").string() + "' --data '" + dir.path().string() + "' --record '" +
                           record.string() + "' ";
        for (const std::string& o : c.options) line += "'" + o + "' ";
        line += std::string(kToken) + " 2>'" + (dir / "run.err").string() + "'";
        testsupport::ChildProcess run;
        ASSERT_TRUE(run.Start({"/bin/sh", "-c", line})) << c.name;
        if (c.interrupted) {
            ASSERT_TRUE(run.WaitForLine("error 1", 60s)) << c.name << ": no error screen";
            kill(run.pid(), SIGINT);
        }
        while (run.ReadLine(60s)) {
        }
        ASSERT_EQ(run.Wait(60s), 0) << c.name << ": " << testsupport::ReadFile(dir / "run.err");
        const std::string runErrors = testsupport::ReadFile(dir / "run.err");
        EXPECT_EQ(runErrors.find("running headless"), std::string::npos) << c.name << ": " << runErrors;
        const std::vector<std::string> lines = run.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "screen 8"), lines.end()) << c.name << ": no error screen";

        const auto replay = RunKeepingErrors({BinPath("quorvane2").string(), "--replay", record.string()}, dir / "replay.err");
        EXPECT_EQ(replay.exitCode, 0) << c.name << ": " << testsupport::ReadFile(dir / "replay.err");
        EXPECT_EQ(Lines(replay.out), lines) << c.name;
    }
}

// The test peer as the game server of the waiting room: its lists, the game login and the echo of the
// chat line "hello".
constexpr const char* kChatPeer = R"(listen-broker b
accept-broker b c
wait-room 3 "open room"
wait-user amy
wait-user tester
serve-wait c C_WAIT_USERLIST
send c S_WAIT_LOGIN u8:0
expect c C_WAIT_CHAT text:"[tester      ] hello"
send c S_WAIT_CHAT text:"[tester      ] hello"
print finished
wait 3600000
)";

// A text that the desktop's clipboard holds (this test's, served while the client runs), pasted with
// Ctrl+V into the waiting room's chat line of a windowed client and sent: the replay, which has no
// desktop, pastes the recorded text and sends the same line.
TEST_F(WindowReplayTest, ATextPastedFromTheDesktopReplays)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "peer.txt", kChatPeer);
    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", "quorvane2"}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", (dir / "data").string(), "--port",
                                       std::to_string(base), "--no-ime"})
                  .exitCode,
              0);
    testsupport::WriteFile(dir / "client.cfg", std::string("launch_token = ") + kToken +
                                                   "\nbroker_port_base = " + std::to_string(base) + "\n");
    testsupport::WriteFile(dir / "s.txt", "wait 40\nkeydown Control\nkey V\nkeyup Control\nwait 5\nkey Enter\n"
                                          "wait-recv 3301 2000\nwait 10\nquit\n");

    platform::WindowOptions options;
    options.title = "clipboard owner";
    options.fullScreen = false;
    std::string error;
    auto owner = platform::SdlWindow::Open(options, &error);
    ASSERT_NE(owner, nullptr) << error;
    ASSERT_TRUE(platform::SetClipboardText("hello", platform::CodePage::Utf8));

    const fs::path record = dir / "run.rec";
    const std::string line = "exec '" + BinPath("quorvane2").string() + "' --window --settings '" +
                             (dir / "client.cfg").string() + "' --data '" + (dir / "data").string() + "' --script '" +
                             (dir / "s.txt").string() + "' --enter-screen 4 --cipher-seed 0 --player tester " +
                             "--trace-frames --record '" + record.string() + "' " + kToken + " 2>'" +
                             (dir / "run.err").string() + "'";
    testsupport::ChildProcess run;
    ASSERT_TRUE(run.Start({"/bin/sh", "-c", line}));
    // The clipboard's owner answers the client's request for its text while it pumps.
    std::optional<int> status;
    for (const auto start = std::chrono::steady_clock::now(); !status && std::chrono::steady_clock::now() - start < 120s;) {
        owner->PumpEvents();
        run.ReadLine(10ms);
        status = run.Wait(0ms);
    }
    while (run.ReadLine(10s)) {
    }
    ASSERT_EQ(status, 0) << testsupport::ReadFile(dir / "run.err");
    const std::vector<std::string> lines = run.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "sent 3300"), lines.end()) << "the pasted line was not sent";
    EXPECT_TRUE(peer.WaitForLine("finished", 60s)) << "the peer did not get the pasted line";

    const auto replay = RunKeepingErrors({BinPath("quorvane2").string(), "--replay", record.string()}, dir / "replay.err");
    EXPECT_EQ(replay.exitCode, 0) << testsupport::ReadFile(dir / "replay.err");
    EXPECT_EQ(Lines(replay.out), lines);
}

// A person run whose person is a script in a window (the real clock, as beside a person): a game through
// the test peer to its end, kept, and replayed by playtest from the records alone; each client's own
// replay prints the event lines it printed in the game.
TEST_F(WindowReplayTest, AKeptPersonRunInAWindowReplays)
{
    testsupport::TempDir dir;
    PlayPlan plan;
    plan.maxTurns = 2;
    testsupport::WriteFile(dir / "person.script", PlayScript(plan, 1));
    const fs::path kept = dir / "run";
    const auto game = testsupport::RunProgram({BinPath("playtest").string(), "--person-window-script",
                                               (dir / "person.script").string(), "--max-turns", "2", "--keep",
                                               kept.string()},
                                              {}, 600s);
    ASSERT_EQ(game.exitCode, 0) << game.out;
    // playtest shows what the clients say on standard error among their lines.
    EXPECT_EQ(game.out.find("running headless"), std::string::npos) << game.out;
    const std::vector<std::string> personLines = Lines(testsupport::ReadFile(KeptLinesPath(kept, 1)));
    ASSERT_FALSE(DigestLines(personLines).empty()) << "the person's client fired no shot";

    const auto replay = testsupport::RunProgram({BinPath("playtest").string(), "--replay", kept.string()}, {}, 300s);
    const std::vector<std::string> replayLines = Lines(replay.out);
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
    ASSERT_FALSE(replayLines.empty());
    EXPECT_TRUE(replayLines.back().starts_with("replay: 2 clients, ") &&
                replayLines.back().ends_with(" shots, digests match the kept game"))
        << replayLines.back();
    for (int client = 1; client <= 2; ++client) {
        const auto own = RunKeepingErrors({BinPath("quorvane2").string(), "--replay", KeptRecordPath(kept, client).string()},
                                          dir / "own.err", 300s);
        EXPECT_EQ(own.exitCode, 0) << "client " << client << ": " << testsupport::ReadFile(dir / "own.err");
        EXPECT_EQ(Lines(own.out), EventLines(Lines(testsupport::ReadFile(KeptLinesPath(kept, client)))))
            << "client " << client;
    }
}

}  // namespace
