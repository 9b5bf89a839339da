// Whole games through the playtest tool: the test peer and two or four headless clients of either
// program on one demo data folder. Every client passes the road from the logo to the room and back
// after the result, the game ends with its closing line, and the typed passwords show in no line of
// any process. With the aim's error off, every shot finds its target and the game ends by knock-out
// (deaths, the game over of one team left: a knock-out), long before its turn limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/png_file.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/caption_probe.h"
#include "tools/playtest/child_process.h"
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
    int aimError;       // -1: the tool's default
};

void PrintTo(const GameCase& c, std::ostream* os)
{
    *os << c.program << " x" << c.clients << " seed " << c.seed << " aim error " << c.aimError;
}

using testsupport::Lines;

class PlaytestGameTest : public testing::TestWithParam<GameCase> {};

TEST_P(PlaytestGameTest, EveryClientPassesTheRoadAndTheGameEnds)
{
    const GameCase& c = GetParam();
    testsupport::TempDir dir;
    std::vector<std::string> args = {BinPath("playtest").string(), "--clients", std::to_string(c.clients),
                                     "--program", c.program, "--seed", std::to_string(c.seed),
                                     "--max-turns", std::to_string(c.maxTurns), "--keep", dir.path().string()};
    if (c.aimError >= 0) {
        args.push_back("--aim-error");
        args.push_back(std::to_string(c.aimError));
    }
    const auto result = testsupport::RunProgram(args, {}, 600s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    EXPECT_TRUE(lines.back().starts_with("game: " + std::to_string(c.clients) + " clients, ")) << lines.back();
    EXPECT_NE(lines.back().find(", digests agree, winner team "), std::string::npos) << lines.back();
    if (c.aimError == 0) {
        const auto over = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("peer: gameover "); });
        ASSERT_NE(over, lines.end());
        EXPECT_NE(over->find("(knock-out)"), std::string::npos) << *over;
        EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("peer: dead "); }),
                  lines.end());
    }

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
    const PlayPlan plan{c.clients, c.program, c.seed, c.maxTurns};   // the passwords do not depend on the aim
    for (int client = 1; client <= c.clients; ++client) {
        const std::string password = PlayPassword(plan, client);
        for (const std::string& line : lines) EXPECT_EQ(line.find(password), std::string::npos) << line;
        for (const std::string& line : Lines(peerLog.str())) EXPECT_EQ(line.find(password), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Games, PlaytestGameTest,
                         testing::Values(GameCase{"quorvane2", 2, 1, 8, -1}, GameCase{"quorvane2", 2, 3, 30, 0},
                                         GameCase{"halcyra", 2, 2, 30, 0}, GameCase{"quorvane2", 4, 0, 40, 0},
                                         GameCase{"halcyra", 4, 8, 40, 0}),
                         [](const auto& info) {
                             return std::string(info.param.program) + "_" + std::to_string(info.param.clients) + "_clients" +
                                    (info.param.aimError == 0 ? "_aimed_true" : "");
                         });

// The stage event and the boss mode asked for are the battle's (the peer starts it with them: the first
// player of each of the two teams is its boss), and the game still agrees.
TEST(Playtest, TheStageEventAndTheBossModeAskedForAreTheBattles)
{
    const auto result = testsupport::RunProgram({BinPath("playtest").string(), "--seed", "5", "--max-turns", "6",
                                                 "--clients", "4", "--stage-event", "2", "--boss"},
                                                {}, 600s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    EXPECT_NE(lines.back().find(", digests agree, "), std::string::npos) << lines.back();
    const auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("peer: start "); });
    ASSERT_NE(start, lines.end());
    EXPECT_NE(start->find(" event 2 "), std::string::npos) << *start;
    const std::size_t bosses = start->find(" boss slots ");
    ASSERT_NE(bosses, std::string::npos) << *start;
    const int mask = std::stoi(start->substr(bosses + 12), nullptr, 16);
    EXPECT_EQ(std::popcount(static_cast<unsigned>(mask)), 2) << *start;
}

// A snapshot as a frame to probe: each pixel 0xRRGGBB.
datagen::ProbeFrame ReadSnapshot(const std::filesystem::path& file)
{
    platform::RgbImage image;
    std::string error;
    if (!platform::ReadPng(file.string(), image, &error)) return {};
    datagen::ProbeFrame frame{image.width, image.height, {}};
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3)
        frame.pixels.push_back(static_cast<std::uint32_t>(image.rgb[i]) << 16 | image.rgb[i + 1] << 8 | image.rgb[i + 2]);
    return frame;
}

// Pixels of `area` within a few steps of the colour (a snapshot keeps 5-6-5 colours).
int PixelsNear(const datagen::ProbeFrame& frame, datagen::ProbeArea area, int r, int g, int b)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height && y < frame.height; ++y)
        for (int x = area.x; x < area.x + area.width && x < frame.width; ++x) {
            const std::uint32_t p = frame.At(x, y);
            if (std::abs(static_cast<int>(p >> 16) - r) <= 8 && std::abs(static_cast<int>(p >> 8 & 0xFF) - g) <= 8 &&
                std::abs(static_cast<int>(p & 0xFF) - b) <= 8)
                ++count;
        }
    return count;
}

// The lobby as the snapshot shows it: the peer's notice board filled (its five titles, in the grey of
// a title or the white of the chosen one, and the chosen notice's text under them) and its scroll
// buttons drawn as arrows.
void ExpectLobbyNoticeShown(const std::filesystem::path& shot)
{
    SCOPED_TRACE(shot.string());
    const datagen::ProbeFrame lobby = ReadSnapshot(shot);
    ASSERT_EQ(lobby.width, 640);
    for (int k = 0; k < 5; ++k) {
        const datagen::ProbeArea title{25, 118 + 20 * k, 400, 16};
        const int ink = PixelsNear(lobby, title, 150, 150, 150) + PixelsNear(lobby, title, 250, 250, 250) +
                        PixelsNear(lobby, title, 250, 200, 200);
        EXPECT_GT(ink, 30) << "notice title " << k;
    }
    const datagen::ProbeArea text{20, 242, 410, 160};
    EXPECT_GT(PixelsNear(lobby, text, 255, 255, 128) + PixelsNear(lobby, text, 255, 255, 255), 100) << "the notice's text";
    EXPECT_EQ(datagen::ArrowIn(lobby, {426, 225, 16, 24}), datagen::Arrow::Up);
    EXPECT_EQ(datagen::ArrowIn(lobby, {426, 380, 16, 24}), datagen::Arrow::Down);
}

// The peer's event lines "relay room R slot S code C" with code `code`.
long RelaysOf(const std::vector<std::string>& lines, int code)
{
    const std::string tail = " code " + std::to_string(code);
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.starts_with("peer: relay room ") && l.ends_with(tail); });
}

struct ItemGameCase {
    const char* program;
    std::uint32_t seed;
};

void PrintTo(const ItemGameCase& c, std::ostream* os) { *os << c.program << " seed " << c.seed; }

// Every client holds two second shots (id 25) and two item thieves (id 24), and uses one in most of its
// turns: the game shows a second shot (the shooter's 46) and a theft (the thief's 76) among the peer's
// event lines, the clients agree at every shot and at the battle's end, and the kept game replays to
// the same digests.
class PlaytestItemsTest : public testing::TestWithParam<ItemGameCase> {};

TEST_P(PlaytestItemsTest, SecondShotsAndThefts)
{
    const ItemGameCase& c = GetParam();
    testsupport::TempDir dir;
    const auto result = testsupport::RunProgram({BinPath("playtest").string(), "--program", c.program, "--seed",
                                                 std::to_string(c.seed), "--max-turns", "12", "--items", "25,25,24,24",
                                                 "--keep", dir.path().string()},
                                                {}, 600s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    EXPECT_NE(lines.back().find(", digests agree, winner team "), std::string::npos) << lines.back();
    EXPECT_GE(RelaysOf(lines, 46), 1) << "a second shot";
    EXPECT_GE(RelaysOf(lines, 76), 1) << "a theft";
    for (const char* id : {" id 25", " id 24"})
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.starts_with("peer: item room ") && l.ends_with(id); }),
                  lines.end())
            << id;
    // Every client compared its battle's end.
    for (int client = 1; client <= 2; ++client) {
        const std::string end = std::to_string(client) + ": digest end ";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(end); }), 1)
            << "client " << client;
    }

    const auto replay = testsupport::RunProgram({BinPath("playtest").string(), "--replay", dir.path().string()}, {}, 600s);
    const std::vector<std::string> replayed = Lines(replay.out);
    ASSERT_FALSE(replayed.empty());
    EXPECT_EQ(replay.exitCode, 0) << replayed.back();
    EXPECT_TRUE(replayed.back().starts_with("replay: 2 clients, ") && replayed.back().ends_with(" shots, digests match the kept game"))
        << replayed.back();
}

INSTANTIATE_TEST_SUITE_P(Programs, PlaytestItemsTest,
                         testing::Values(ItemGameCase{"quorvane2", 1}, ItemGameCase{"halcyra", 1}),
                         [](const auto& info) { return std::string(info.param.program); });

// A headless game of either program leaves a snapshot of every screen on each client's road, where a
// person can look at them after the test (build/<tree>/snapshots/<program>/clientN); the lobby's shows
// the notice the peer serves.
class PlaytestSnapshotTest : public testing::TestWithParam<const char*> {};

TEST_P(PlaytestSnapshotTest, EveryScreenOnTheRoadLeavesASnapshot)
{
    const std::string program = GetParam();
    const std::filesystem::path shots = BinPath("playtest").parent_path().parent_path() / "snapshots" / program;
    std::filesystem::remove_all(shots);
    const auto result = testsupport::RunProgram({BinPath("playtest").string(), "--clients", "2", "--program", program,
                                                 "--max-turns", "2", "--snapshots", shots.string()},
                                                {}, 600s);
    ASSERT_EQ(result.exitCode, 0) << result.out;
    for (int client = 1; client <= 2; ++client) {
        for (std::size_t n = 0; n < kRoad.size(); ++n) {
            char name[48];
            std::snprintf(name, sizeof name, "%02zu-screen-%d.png", n + 1, kRoad[n]);
            const std::filesystem::path shot = shots / ("client" + std::to_string(client)) / name;
            ASSERT_TRUE(std::filesystem::is_regular_file(shot)) << shot;
            // A 640 x 480 PNG: the signature, then the header chunk's width and height.
            std::ifstream in(shot, std::ios::binary);
            unsigned char head[24] = {};
            in.read(reinterpret_cast<char*>(head), sizeof head);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(head) + 1, 3), "PNG") << shot;
            EXPECT_EQ(head[18] << 8 | head[19], 640) << shot;
            EXPECT_EQ(head[22] << 8 | head[23], 480) << shot;
        }
        ExpectLobbyNoticeShown(shots / ("client" + std::to_string(client)) / "04-screen-2.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, PlaytestSnapshotTest, testing::Values("quorvane2", "halcyra"));

TEST(Playtest, RefusesArgumentsOutsideItsRange)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--clients", "1"}, {"--clients", "5"}, {"--program", "other"}, {"--seed", "x"},
          {"--max-turns", "0"}, {"--aim-error", "-1"}, {"--aim-error", "1001"}, {"--clients"}, {"--unknown", "1"},
          {"--walker", "3", "--walk-ticks", "10"}, {"--walker", "1"}, {"--walk-ticks", "10"},
          {"--walker", "1", "--walk-ticks", "0"}, {"--stage-event", "4"}, {"--stage-event", "-1"}, {"--replay"},
          {"--items"}, {"--items", "25,25,24"}, {"--items", "0,1,2,3"}, {"--items", "25,25,24,37"}, {"--items", "a,b,c,d"}}) {
        std::vector<std::string> argv = {BinPath("playtest").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = testsupport::RunProgram(argv, {}, 10s);
        EXPECT_EQ(result.exitCode, 2) << args[0];
        EXPECT_EQ(result.out, "") << "the usage goes to standard error";
    }
}

// Item ids outside 1-36 are named in the error, which says what --items takes.
TEST(Playtest, ItemsOutsideTheTableAreAClearError)
{
    PlayChild run;
    std::string error;
    ASSERT_TRUE(run.Start({BinPath("playtest").string(), "--items", "25,11,18,37"}, &error)) << error;
    std::vector<std::string> lines;
    while (!run.Ended() || run.Fd() >= 0) {
        PollChildren({&run}, 100);
        run.ReadLines(lines);
    }
    EXPECT_EQ(run.ExitCode(), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"playtest: --items needs four item ids from 1 to 36 as A,B,C,D, not \"25,11,18,37\""}));
}

// A --keep folder that cannot be made (below a plain file) ends the run with a message, not a crash.
TEST(Playtest, KeepFolderThatCannotBeMadeIsReported)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "file", "x");
    const auto result =
        testsupport::RunProgram({BinPath("playtest").string(), "--keep", (dir / "file" / "sub").string()}, {}, 10s);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find("playtest: cannot make a working folder"), std::string::npos) << result.out;
}

// A person who quits early: the run ends at once (the opponent and the peer are stopped) and says the
// game was not over, where the opponent would otherwise wait minutes for a room that never comes.
TEST(Playtest, EndsWhenThePersonsClientEnds)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "person.script", "wait-screen 11 600\nwait 5\nquit\n");
    const auto result = testsupport::RunProgram({BinPath("playtest").string(), "--person-script",
                                                 (dir / "person.script").string(), "--keep", (dir / "run").string()},
                                                {}, 90s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_FALSE(lines.empty()) << "the run was stopped after 90 s";
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    EXPECT_EQ(lines.back(), "game: the person's client ended before the game was over");
    // The opponent was on its road, not at its end.
    const auto opponent = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("2: screen "); });
    EXPECT_NE(opponent, lines.end()) << "the opponent had started";
}

// playtest beside a scripted person (`script`), with the turn limit 2, kept in `dir`/run.
testsupport::ProcessResult RunPersonScript(const testsupport::TempDir& dir, const std::string& script,
                                           std::chrono::seconds bound)
{
    testsupport::WriteFile(dir / "person.script", script);
    return testsupport::RunProgram({BinPath("playtest").string(), "--person-script", (dir / "person.script").string(),
                                    "--max-turns", "2", "--keep", (dir / "run").string()},
                                   {}, bound);
}

// Beside a person the opponent plays game after game: a scripted person starts a game, plays it to the
// turn limit, goes back to the room, starts a second one and quits in the room. The opponent gets ready
// again after the first game, both games' digests are compared shot by shot, and the run ends as soon as
// the person has quit, naming each game's result.
TEST(Playtest, BesideAPersonTheOpponentPlaysGameAfterGame)
{
    testsupport::TempDir dir;
    PlayPlan person;
    person.maxTurns = 2;
    person.games = 2;
    const auto result = RunPersonScript(dir, PlayScript(person, 1), 120s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_GE(lines.size(), 2u) << "the run was stopped after 120 s";
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    const std::string closing = "2 clients, 2 turns, digests agree, winner team ";
    EXPECT_TRUE(lines[lines.size() - 2].starts_with("game 1: " + closing)) << lines[lines.size() - 2];
    EXPECT_TRUE(lines.back().starts_with("game 2: " + closing)) << lines.back();

    // Both clients went the whole road twice, and both reported the second game's shots.
    const auto secondStart = std::find_if(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("peer: start room "); }) + 1,
                                          lines.end(), [](const std::string& l) { return l.starts_with("peer: start room "); });
    ASSERT_NE(secondStart, lines.end()) << "the peer started a second game";
    for (int client = 1; client <= 2; ++client) {
        const std::string prefix = std::to_string(client) + ": ";
        std::vector<int> battleScreens;
        for (const std::string& line : lines)
            if (line == prefix + "screen 9" || line == prefix + "screen 6" || line == prefix + "screen 7")
                battleScreens.push_back(std::stoi(line.substr(prefix.size() + 7)));
        EXPECT_EQ(battleScreens, (std::vector<int>{9, 6, 7, 9, 6, 7})) << "client " << client;
        EXPECT_NE(std::find_if(secondStart, lines.end(), [&](const std::string& l) { return l.starts_with(prefix + "digest 1 "); }),
                  lines.end())
            << "client " << client << " reported the second game's first shot";
    }
}

// The screens client `client` went through, from its "N: screen S" lines.
std::vector<int> ScreensOf(const std::vector<std::string>& lines, int client)
{
    std::vector<int> screens;
    const std::string prefix = std::to_string(client) + ": screen ";
    for (const std::string& line : lines)
        if (line.starts_with(prefix)) screens.push_back(std::stoi(line.substr(prefix.size())));
    return screens;
}

// A person who reads the room for 40 s of game time before every start: the room's 30-second start
// countdown puts the person out each time (the first game's room and every room after a game), the
// person makes a new room, and the opponent leaves the old one and follows into the new one, where it
// gets ready. Three games are played, and each closing line says how its game ended and the person's
// team.
TEST(Playtest, TheOpponentFollowsAPersonTheStartCountdownPutsOut)
{
    testsupport::TempDir dir;
    PlayPlan person;
    person.person = true;   // the person's waits have no limit of their own: the run's bound below holds
    person.maxTurns = 2;
    person.games = 3;
    person.roomReadTicks = 800;
    const auto result = RunPersonScript(dir, PlayScript(person, 1), 600s);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_GE(lines.size(), 3u) << "the run was stopped after 600 s";
    EXPECT_EQ(result.exitCode, 0) << lines.back();
    const std::regex closing(R"(game [123]: 2 clients, \d+ turns, digests agree, winner team [01], )"
                             R"((knock-out|turn limit: more living tanks|turn limit: a tie drawn from the seed), )"
                             R"(the person's team 0)");
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string& line = lines[lines.size() - 3 + k];
        EXPECT_TRUE(line.starts_with("game " + std::to_string(k + 1) + ": ")) << line;
        EXPECT_TRUE(std::regex_match(line, closing)) << line;
    }

    // The person: put out of the room by the countdown (4) before each game, then a new room (5) and the
    // game; the opponent went the same way, room for room.
    const std::vector<int> game = {4, 5, 9, 6, 7, 5};
    std::vector<int> road = {12, 11, 1, 2, 4, 5};
    for (int k = 0; k < 3; ++k) road.insert(road.end(), game.begin(), game.end());
    EXPECT_EQ(ScreensOf(lines, 1), road);
    std::vector<int> opponent = ScreensOf(lines, 2);
    if (opponent.size() == road.size() + 1 && opponent.back() == 4) opponent.pop_back();   // it followed the person out
    EXPECT_EQ(opponent, road);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("peer: create room "); }),
              4)
        << "the first room, and a new room before each game";
}

}  // namespace
