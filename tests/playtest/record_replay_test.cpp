// A kept whole game replays: every client's record, replayed by its program without peer, clock or
// script, prints the lines the client printed in the game, and playtest --replay finds the digests of the
// kept game. A damaged record ends its replay with a clear reason, and a kept digest that differs from
// the replay's is named with its client and shot.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/run_log.h"
#include "tests/support/test_support.h"
#include "tools/playtest/child_process.h"
#include "tools/playtest/play_scripts.h"
#include "tools/playtest/playtest_replay.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

using testsupport::Lines;

// Runs a program to its end, its standard output and error as lines.
std::pair<int, std::vector<std::string>> RunBoth(const std::vector<std::string>& args)
{
    PlayChild child;
    std::string error;
    EXPECT_TRUE(child.Start(args, &error)) << error;
    std::vector<std::string> lines;
    while (!child.Ended() || child.Fd() >= 0) {
        PollChildren({&child}, 100);
        child.ReadLines(lines);
    }
    return {child.ExitCode().value_or(-1), lines};
}

// The byte offset of the first record of `kind` whose payload is longer than `longer` (0: none).
std::size_t FindRecord(const std::string& bytes, platform::RunRecordKind kind, std::size_t longer)
{
    for (std::size_t at = platform::kRunLogHeaderSize; at + 5 <= bytes.size();) {
        std::uint32_t length = 0;
        for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
        if (static_cast<std::uint8_t>(bytes[at + 4]) == static_cast<std::uint8_t>(kind) && length > longer) return at;
        at += 9 + length;
    }
    return 0;
}

class RecordReplayTest : public testing::TestWithParam<const char*> {};

TEST_P(RecordReplayTest, AKeptGameReplaysToItsDigestsAndADamagedRecordIsRefused)
{
    const std::string program = GetParam();
    testsupport::TempDir dir;
    const auto game = testsupport::RunProgram({BinPath("playtest").string(), "--clients", "2", "--program", program,
                                               "--seed", "3", "--max-turns", "3", "--keep", dir.path().string()},
                                              {}, 600s);
    ASSERT_EQ(game.exitCode, 0) << game.out;

    const auto replay = testsupport::RunProgram({BinPath("playtest").string(), "--replay", dir.path().string()}, {}, 600s);
    std::smatch match;
    const std::string last = Lines(replay.out).empty() ? std::string() : Lines(replay.out).back();
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
    ASSERT_TRUE(std::regex_match(last, match, std::regex(R"(replay: 2 clients, (\d+) shots, digests match the kept game)")))
        << last;
    EXPECT_GE(std::stoi(match[1]), 3) << "a shot in each of the turns";

    // Each client's own replay prints what the client printed in the game, screens and digests alike.
    for (int client = 1; client <= 2; ++client) {
        const auto [code, lines] = RunBoth({BinPath(program).string(), "--replay", KeptRecordPath(dir.path(), client).string()});
        EXPECT_EQ(code, 0) << (lines.empty() ? "" : lines.back());
        EXPECT_EQ(lines, Lines(testsupport::ReadFile(KeptLinesPath(dir.path(), client)))) << "client " << client;
    }

    // Damaged copies of client 1's record: each is refused before anything runs, with its reason.
    const std::string record = testsupport::ReadFile(KeptRecordPath(dir.path(), 1));
    const std::size_t frame = FindRecord(record, platform::RunRecordKind::Sent, 20);
    ASSERT_GT(frame, 0u) << "the record carries received frames";
    struct Damage {
        const char* name;
        std::string bytes;
        std::string error;
    };
    std::string changedFrame = record;
    changedFrame[frame + 5 + 22] = static_cast<char>(changedFrame[frame + 5 + 22] ^ 0x40);
    std::string longFrame = record;
    longFrame[frame + 2] = static_cast<char>(0x0F);   // past the end of the file, within any record's bound
    const Damage cases[] = {
        {"cut short", record.substr(0, record.size() / 2), "the file is cut short"},
        {"without its end", record.substr(0, record.size() - 13), "the file is cut short: the record has no end"},
        {"a frame's byte changed", changedFrame, "the record at byte " + std::to_string(frame) + " is damaged"},
        {"a frame's length changed", longFrame,
         "the file is cut short: the record at byte " + std::to_string(frame) + " is not whole"},
    };
    for (const Damage& c : cases) {
        const fs::path path = dir / "damaged.rec";
        testsupport::WriteFile(path, c.bytes);
        const auto [code, lines] = RunBoth({BinPath(program).string(), "--replay", path.string()});
        EXPECT_EQ(code, platform::kReplayFailedExit) << c.name;
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_TRUE(lines[0].starts_with(program + ": replay: " + path.string() + ": " + c.error)) << c.name << ": " << lines[0];
    }

    // An end that says another status than the replayed run ends with: the replay went another way, and
    // playtest says so for the client (the record's end is its last 13 bytes: head, status, check sum).
    {
        const fs::path lying = dir / "lying";
        fs::create_directory(lying);
        for (int client = 1; client <= 2; ++client) {
            fs::copy_file(KeptRecordPath(dir.path(), client), KeptRecordPath(lying, client));
            fs::copy_file(KeptLinesPath(dir.path(), client), KeptLinesPath(lying, client));
        }
        std::string bytes = record;
        const std::vector<std::uint8_t> status = {0xFF, 0xFF, 0xFF, 0xFF};
        const std::uint32_t check = platform::RunRecordCheck(platform::RunRecordKind::End, status);
        bytes.replace(bytes.size() - 8, 4, std::string(status.begin(), status.end()));
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<std::size_t>(i)] = static_cast<char>(check >> (8 * i));
        testsupport::WriteFile(KeptRecordPath(lying, 1), bytes);
        const auto [code, lines] = RunBoth({BinPath(program).string(), "--replay", KeptRecordPath(lying, 1).string()});
        EXPECT_EQ(code, platform::kReplayFailedExit);
        const std::string reason = "went another way than the recorded run: it ended with status 0 where the recorded run ended with -1";
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(reason), std::string::npos) << lines.back();
        const auto replayed = testsupport::RunProgram({BinPath("playtest").string(), "--replay", lying.string()}, {}, 600s);
        EXPECT_EQ(replayed.exitCode, 1) << replayed.out;
        EXPECT_NE(replayed.out.find("replay: client 1: the replay failed ("), std::string::npos) << replayed.out;
        EXPECT_NE(replayed.out.find(reason), std::string::npos) << replayed.out;
    }

    // A kept digest that the replay does not give: the client and the shot are named.
    std::vector<std::string> kept = Lines(testsupport::ReadFile(KeptLinesPath(dir.path(), 2)));
    const auto digest = std::find_if(kept.begin(), kept.end(), [](const std::string& l) { return l.starts_with("digest "); });
    ASSERT_NE(digest, kept.end());
    const std::string shot = digest->substr(7, digest->find(' ', 7) - 7);
    *digest = "digest " + shot + " 0123456789ABCDEF";
    std::string text;
    for (const std::string& line : kept) text += line + "\n";
    testsupport::WriteFile(KeptLinesPath(dir.path(), 2), text);
    const auto differs = testsupport::RunProgram({BinPath("playtest").string(), "--replay", dir.path().string()}, {}, 600s);
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_NE(differs.out.find("replay: client 2, shot " + shot + ": the replay has digest "), std::string::npos)
        << differs.out;
}

INSTANTIATE_TEST_SUITE_P(Programs, RecordReplayTest, testing::Values("quorvane2", "halcyra"));

// A kept game of quorvane2's two clients replays: playtest --replay finds its digests, and each client's
// record, whole, replays to the lines the client printed.
void ExpectKeptGameReplays(const fs::path& kept)
{
    const auto replay = testsupport::RunProgram({BinPath("playtest").string(), "--replay", kept.string()}, {}, 300s);
    const std::vector<std::string> lines = Lines(replay.out);
    EXPECT_EQ(replay.exitCode, 0) << replay.out;
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(replay: 2 clients, \d+ shots, digests match the kept game)")))
        << lines.back();
    for (int client = 1; client <= 2; ++client) {
        const auto [code, printed] = RunBoth({BinPath("quorvane2").string(), "--replay", KeptRecordPath(kept, client).string()});
        EXPECT_EQ(code, 0) << "client " << client << ": " << (printed.empty() ? "" : printed.back());
        EXPECT_EQ(printed, Lines(testsupport::ReadFile(KeptLinesPath(kept, client)))) << "client " << client;
    }
}

// The screens client `client` of a kept game showed, as "screen N" lines.
std::vector<std::string> KeptScreens(const fs::path& kept, int client)
{
    std::vector<std::string> screens;
    for (const std::string& line : Lines(testsupport::ReadFile(KeptLinesPath(kept, client))))
        if (line.starts_with("screen ")) screens.push_back(line);
    return screens;
}

// A kept game beside a (scripted) person who plays a game and quits in the room: the opponent, back in
// the room too (or already in the waiting room, following the person out), is stopped at its next step,
// so its record is whole and the kept game replays.
TEST(RecordReplay, AKeptPersonRunReplaysWithTheStoppedOpponent)
{
    testsupport::TempDir dir;
    PlayPlan plan;
    plan.maxTurns = 2;
    testsupport::WriteFile(dir / "person.script", PlayScript(plan, 1));
    const fs::path kept = dir / "run";
    const auto game = testsupport::RunProgram({BinPath("playtest").string(), "--person-script",
                                               (dir / "person.script").string(), "--max-turns", "2", "--keep",
                                               kept.string()},
                                              {}, 120s);
    ASSERT_EQ(game.exitCode, 0) << game.out;
    const std::vector<std::string> screens = KeptScreens(kept, 2);
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(screens.back() == "screen 5" || screens.back() == "screen 4") << screens.back();
    ExpectKeptGameReplays(kept);
}

// Ctrl+C at the run command while both clients wait in the room (or were just put out by its countdown): playtest ends the run as when the
// person's client ends, both clients end at a clean point, and the kept game replays.
TEST(RecordReplay, AnInterruptedPersonRunEndsWithItsClosingLineAndReplays)
{
    testsupport::TempDir dir;
    PlayPlan plan;
    std::string script = PlayScript(plan, 1);
    const std::size_t ready = script.find("wait-room ");
    ASSERT_NE(ready, std::string::npos);
    script = script.substr(0, script.find('\n', ready) + 1) + "wait 100000000\n";
    testsupport::WriteFile(dir / "person.script", script);
    const fs::path kept = dir / "run";
    PlayChild run;
    std::string error;
    ASSERT_TRUE(run.Start({BinPath("playtest").string(), "--person-script", (dir / "person.script").string(), "--keep",
                           kept.string()},
                          &error))
        << error;
    std::vector<std::string> lines;
    bool opponentInRoom = false;
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (!opponentInRoom && !run.Ended() && std::chrono::steady_clock::now() < until) {
        PollChildren({&run}, 100);
        run.ReadLines(lines);
        opponentInRoom = std::find(lines.begin(), lines.end(), "2: screen 5") != lines.end();
    }
    ASSERT_TRUE(opponentInRoom) << (lines.empty() ? "no output" : lines.back());
    run.Stop(60000, lines);
    EXPECT_EQ(run.ExitCode(), 0) << "playtest ended by itself, not by the signal";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "game: the person's client ended before the game was over");
    for (int client = 1; client <= 2; ++client) {
        const std::vector<std::string> screens = KeptScreens(kept, client);
        ASSERT_FALSE(screens.empty());
        // On the fast clock the room's 30-second start countdown can put the person out (and the opponent
        // follows it) before the interrupt lands on a busy machine: the room or the waiting room.
        EXPECT_TRUE(screens.back() == "screen 5" || screens.back() == "screen 4")
            << "client " << client << " was stopped on " << screens.back();
    }
    ExpectKeptGameReplays(kept);
}

// Runs a program through the shell with its standard error on its standard output, killed after a
// minute (exit code -1 then).
testsupport::ProcessResult RunWithErrors(const std::vector<std::string>& args)
{
    std::string line = "exec";
    for (const std::string& a : args) line += " '" + a + "'";
    return testsupport::RunProgram({"/bin/sh", "-c", line + " 2>&1"}, {}, 60s);
}

// What stands at a name in place of a record or a log: each is refused on its descriptor, never followed,
// waited on or read whole.
struct HostileFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;   // after "the file "
};

std::vector<HostileFile> HostileFiles(std::uint64_t maxBytes)
{
    return {
        {"missing", [](const fs::path&) {}, "is missing"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is not a regular file (a folder)"},
        {"a fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file (a fifo)"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a link, which is not followed"},
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p, p); }, "is a link, which is not followed"},
        {"too large",
         [maxBytes](const fs::path& p) {
             testsupport::WriteFile(p, std::string("QVRUNREC"));
             fs::resize_file(p, maxBytes + 1);   // sparse: it takes no room
         },
         "is too large"},
    };
}

// A replay of what is no record file ends at once with status 4 and one line that names the file and
// why, holding no more memory than a program that reads nothing: /dev/zero is not read whole, a fifo
// does not hold the program.
TEST(RecordReplay, AReplayOfWhatIsNoRecordFileEndsAtOnceWithItsReason)
{
    testsupport::TempDir dir;
    auto cases = HostileFiles(platform::kMaxRunLogBytes);
    cases.push_back({"/dev/zero", {}, "is not a regular file (a character device)"});
    constexpr long kMemoryLimitKilobytes = 200 * 1024;
    for (const HostileFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = c.make ? dir / "client.rec" : fs::path(c.name);
        if (c.make) {
            fs::remove_all(path);
            c.make(path);
        }
        const auto run = RunWithErrors({BinPath("quorvane2").string(), "--replay", path.string()});
        EXPECT_EQ(run.exitCode, platform::kReplayFailedExit) << run.out;
        EXPECT_TRUE(run.out.starts_with("quorvane2: replay: " + path.string() + ": the file " + c.reason)) << run.out;
        EXPECT_EQ(Lines(run.out).size(), 1u) << run.out;
        EXPECT_LT(run.peakKilobytes, kMemoryLimitKilobytes);
    }
}

// playtest --replay reads every kept record and log before any replay starts: one it cannot read ends it
// with status 2 and a line naming the client, the file and why; nothing hangs or aborts.
TEST(RecordReplay, PlaytestNamesAKeptRecordOrLogItCannotRead)
{
    testsupport::TempDir dir;
    // Client 1's record and log are readable (a record of a run that did nothing).
    const fs::path kept = dir / "kept";
    fs::create_directory(kept);
    {
        std::string error;
        auto log = platform::RunLog::Record(KeptRecordPath(kept, 1).string(), {{"program", "quorvane2"}}, &error);
        ASSERT_TRUE(log) << error;
        log->Finish(0);
    }
    testsupport::WriteFile(KeptLinesPath(kept, 1), std::string("screen 12\n"));
    struct Case {
        std::string name;
        fs::path file;                            // client 2's file that is hostile
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    std::vector<Case> cases;
    for (const HostileFile& h : HostileFiles(platform::kMaxRunLogBytes))
        if (std::string(h.name) != "missing")   // no client 2 then: a game of one
            cases.push_back({std::string("record: ") + h.name, KeptRecordPath(kept, 2), h.make, std::string("the file ") + h.reason});
    for (const HostileFile& h : HostileFiles(kMaxKeptLinesBytes))
        cases.push_back({std::string("log: ") + h.name, KeptLinesPath(kept, 2), h.make, std::string("the file ") + h.reason});
    cases.push_back({"record: cut short", KeptRecordPath(kept, 2),
                     [&](const fs::path& p) {
                         const std::string whole = testsupport::ReadFile(KeptRecordPath(kept, 1));
                         testsupport::WriteFile(p, whole.substr(0, whole.size() - 13));
                     },
                     "the file is cut short: the record has no end"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& p : {KeptRecordPath(kept, 2), KeptLinesPath(kept, 2)}) {
            fs::remove_all(p);
            fs::copy_file(p == KeptRecordPath(kept, 2) ? KeptRecordPath(kept, 1) : KeptLinesPath(kept, 1), p);
        }
        fs::remove_all(c.file);
        c.make(c.file);
        const auto run = testsupport::RunProgram({BinPath("playtest").string(), "--replay", kept.string()}, {}, 60s);
        EXPECT_EQ(run.exitCode, 2) << run.out;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().starts_with("replay: client 2: " + c.file.string() + ": " + c.reason)) << lines.back();
    }
}

TEST(RecordReplay, TheFirstDigestThatDiffersIsNamed)
{
    const std::vector<std::string> kept = {"digest 1 00000000000000AA", "digest 2 00000000000000BB"};
    struct Case {
        std::vector<std::string> replayed;
        std::string difference;
    };
    const Case cases[] = {
        {kept, ""},
        {{"digest 1 00000000000000AA", "digest 2 00000000000000CC"},
         "client 3, shot 2: the replay has digest 2 00000000000000CC where the kept game had digest 2 00000000000000BB"},
        {{"digest 1 00000000000000AA"}, "client 3, shot 2: the replay has no digest where the kept game had 00000000000000BB"},
        {{"digest 1 00000000000000AA", "digest 2 00000000000000BB", "digest 3 00000000000000DD"},
         "client 3, shot 3: the replay has digest 00000000000000DD where the kept game had none"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstDigestDifference(3, kept, c.replayed), c.difference);
    EXPECT_EQ(DigestLines({"screen 6", "digest 1 AB", "recv 0401", "digest 2 CD", "digest end EF"}),
              (std::vector<std::string>{"digest 1 AB", "digest 2 CD", "digest end EF"}));

    // Each battle's end digest is compared as the shots' are, and named by its game.
    const std::vector<std::string> games = {"digest 1 00000000000000AA", "digest end 00000000000000EE",
                                            "digest 1 00000000000000BB", "digest end 00000000000000FF"};
    const Case ends[] = {
        {games, ""},
        {{games[0], "digest end 00000000000000E0", games[2], games[3]},
         "client 2, the end of game 1: the replay has digest end 00000000000000E0 where the kept game had digest end "
         "00000000000000EE"},
        {{games[0], games[1], games[2], "digest end 00000000000000F0"},
         "client 2, the end of game 2: the replay has digest end 00000000000000F0 where the kept game had digest end "
         "00000000000000FF"},
        {{games[0], games[1], games[2]}, "client 2, the end of game 2: the replay has no digest where the kept game had 00000000000000FF"},
    };
    for (const Case& c : ends) EXPECT_EQ(FirstDigestDifference(2, games, c.replayed), c.difference);
}

}  // namespace
