// The playtest's verdict from the processes' lines: digests compared shot by shot and at each battle's
// end across clients, error lines, crashes and failed scripts, and the peer's game over in the closing
// line.
#include <gtest/gtest.h>

#include <cctype>

#include "tools/playtest/game_watch.h"

namespace {

// Each row is one game of three clients, told in the order the output arrives. Rows interleave the
// clients freely, as processes running side by side would.
struct WatchCase {
    const char* name;
    // Clients count from 1, which leaves 0 free to mark a line for PeerLine. The texts are string
    // literals, so the rows own no memory for them.
    std::vector<std::pair<int, const char*>> lines;   // client (0: the peer), line
    // A negative code stands for the signal that ended the process: -11 must read as "crashed
    // (signal 11)", while 3 must read as "exited with code 3". When the list is empty no client is
    // reported as ended, so the verdict has to come from the lines alone.
    std::vector<std::pair<int, int>> exits;           // client, exit code
    // The whole text is compared, so a change in the verdict's wording has to be made here too.
    const char* failure;                              // nullptr: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WatchCase. The first suite passes no name generator and its tests are merely numbered; this
// printed name is what tells a failing row from the others.
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

class GameWatchTest : public testing::TestWithParam<WatchCase> {};

TEST_P(GameWatchTest, VerdictFromTheLines)
{
    const WatchCase& c = GetParam();
    // Three clients even where a row speaks for one or two: a client that sends no digest is no
    // failure, as the battle rows without client 3 show.
    GameWatch watch(3);
    for (const auto& [client, line] : c.lines) {
        if (client == 0)
            watch.PeerLine(line);
        else
            watch.ClientLine(client, line);
    }
    // Exits come after all the lines, whatever the row. In the row with "error 7" from client 1
    // and code -6 from client 2, the error is therefore known first and the later crash must not
    // replace it.
    for (const auto& [client, code] : c.exits) watch.ClientEnded(client, code);
    if (c.failure) {
        // An assertion rather than an expectation: it leaves the test when there is no failure, so
        // the next line never dereferences an empty result.
        ASSERT_TRUE(watch.Failure());
        EXPECT_EQ(*watch.Failure(), c.failure);
    } else {
        // The streamed message is evaluated only when the expectation fails, which is just when
        // there is a failure to dereference.
        EXPECT_FALSE(watch.Failure()) << *watch.Failure();
    }
}

// The battle rows show that games are counted for each client by its own screens, not by arrival.
// In the later-battle row client 1 sends AA, returns to screen 6 and sends BB before client 2 says
// anything; client 2 then sends AA and BC. AA is held against AA and BB against BC, hence "shot 1
// of game 2". The first game goes unnumbered in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameWatchTest,
    testing::Values(
        WatchCase{"agreeing digests, in any order",
                  {{1, "digest 1 00000000000000AA"}, {2, "digest 2 00000000000000BB"}, {3, "digest 1 00000000000000AA"},
                   {2, "digest 1 00000000000000AA"}, {1, "digest 2 00000000000000BB"}},
                  {{1, 0}, {2, 0}, {3, 0}},
                  nullptr},
        WatchCase{"a digest that differs names the shot and both clients",
                  {{1, "digest 1 00000000000000AA"}, {2, "digest 1 00000000000000AA"}, {3, "digest 1 00000000000000AB"}},
                  {},
                  "digests differ at shot 1: client 1 00000000000000AA, client 3 00000000000000AB"},
        WatchCase{"an error line", {{1, "screen 5"}, {2, "error 7"}}, {}, "client 2: error 7"},
        WatchCase{"a crash", {{3, "screen 6"}}, {{1, 0}, {3, -11}}, "client 3 crashed (signal 11)"},
        WatchCase{"a failed script names its last line",
                  {{2, "script c.script:9: screen 5 did not come within 2000 ticks (the screen is 4)"}},
                  {{2, 3}},
                  "client 2 exited with code 3 after \"script c.script:9: screen 5 did not come within 2000 ticks (the "
                  "screen is 4)\""},
        WatchCase{"the first failure is the one reported", {{1, "error 7"}}, {{2, -6}}, "client 1: error 7"},
        WatchCase{"every battle numbers its shots from 1 again",
                  {{1, "screen 6"}, {2, "screen 6"}, {1, "digest 1 00000000000000AA"}, {2, "digest 1 00000000000000AA"},
                   {1, "screen 7"}, {1, "screen 5"}, {1, "screen 9"}, {1, "screen 6"}, {1, "digest 1 00000000000000BB"},
                   {2, "screen 7"}, {2, "screen 5"}, {2, "screen 9"}, {2, "screen 6"}, {2, "digest 1 00000000000000BB"}},
                  {},
                  nullptr},
        WatchCase{"a digest that differs in a later battle names the game",
                  {{1, "screen 6"}, {1, "digest 1 00000000000000AA"}, {1, "screen 5"}, {1, "screen 6"},
                   {1, "digest 1 00000000000000BB"}, {2, "screen 6"}, {2, "digest 1 00000000000000AA"},
                   {2, "screen 7"}, {2, "screen 6"}, {2, "digest 1 00000000000000BC"}},
                  {},
                  "digests differ at shot 1 of game 2: client 1 00000000000000BB, client 2 00000000000000BC"},
        WatchCase{"end digests that agree, each battle its own",
                  {{1, "screen 6"}, {2, "screen 6"}, {1, "digest 1 00000000000000AA"}, {2, "digest 1 00000000000000AA"},
                   {2, "digest end 00000000000000CC"}, {1, "digest end 00000000000000CC"}, {1, "screen 7"},
                   {2, "screen 7"}, {1, "screen 6"}, {1, "digest end 00000000000000DD"}, {2, "screen 6"},
                   {2, "digest end 00000000000000DD"}},
                  {},
                  nullptr},
        WatchCase{"an end digest that differs names the end and both clients",
                  {{1, "screen 6"}, {1, "digest 1 00000000000000AA"}, {1, "digest end 00000000000000CC"},
                   {3, "screen 6"}, {3, "digest 1 00000000000000AA"}, {3, "digest end 00000000000000CD"}},
                  {},
                  "digests differ at the end: client 1 00000000000000CC, client 3 00000000000000CD"},
        WatchCase{"an end digest that differs in a later battle names the game",
                  {{1, "screen 6"}, {1, "digest end 00000000000000CC"}, {1, "screen 7"}, {1, "screen 6"},
                   {1, "digest end 00000000000000DD"}, {2, "screen 6"}, {2, "digest end 00000000000000CC"},
                   {2, "screen 7"}, {2, "screen 6"}, {2, "digest end 00000000000000DE"}},
                  {},
                  "digests differ at the end of game 2: client 1 00000000000000DD, client 2 00000000000000DE"},
        WatchCase{"lines of the peer and other lines are no failure",
                  {{0, "refused c1 C_PLAY_RELAY not the turn's player"}, {1, "sent 5100"}, {1, "digest x y"}},
                  {},
                  nullptr}));

TEST(GameWatch, ClosingLineFromThePeersGameOver)
{
    GameWatch watch(2);
    // Checked before any line arrives, so that the true result at the end can only come from what
    // is fed in between.
    EXPECT_FALSE(watch.GameOver());
    watch.PeerLine("turn room 0 3 slot 1");
    // The closing line takes its 7 turns, winner team 1 and the reason from here, the reason
    // without its brackets. The number of clients comes from the constructor.
    watch.PeerLine("gameover room 0 winner 1 turns 7 (knock-out)");
    for (const char* line : {"screen 12", "screen 11", "screen 6", "digest 1 0123456789ABCDEF"}) watch.ClientLine(1, line);
    // The same shot and value as client 1's digest, which completes the one pair that can be
    // compared.
    watch.ClientLine(2, "digest 1 0123456789ABCDEF");
    watch.ClientEnded(1, 0);
    // One of two clients has ended, which is not enough yet.
    EXPECT_FALSE(watch.AllEnded());
    watch.ClientEnded(2, 0);
    EXPECT_TRUE(watch.AllEnded());
    EXPECT_TRUE(watch.GameOver());
    EXPECT_EQ(watch.Summary(), "game: 2 clients, 7 turns, digests agree, winner team 1, knock-out");
    // Only the screen lines are kept, in order of arrival and without the digest line that
    // followed them.
    EXPECT_EQ(watch.Screens(1), (std::vector<int>{12, 11, 6}));
    // Two digest lines make one comparison, so the count is of comparisons and not of lines.
    EXPECT_EQ(watch.DigestsCompared(), 1u);
}

// Beside a person the closing lines name every game the peer started, in order: its result with how it
// ended and the person's team, that every player left it, or that the person's client ended during it
// (a game over that came after a player's client ended, or after the run took its end, decides nothing).
// Every case begins so: the person logs in on connection c1 with any account, the opponent on c2.
const char* const kLogins[] = {"login c2 player2", "login c1 a person", "wait c1", "create room 0 c1 slot 0"};
// The closing's team for the person is read from the pair of the person's connection: c1:0 here
// gives team 0, and the row with c1:3 gives team 3.
constexpr const char* kStart = "start room 0 stage 2 event 0 players 2 by c1 teams c1:0 c2:1";

struct PersonCase {
    const char* name;
    std::vector<const char*> peerLines;   // after kLogins; "(cut short)": the run takes its end there
    // One line for each game started, numbered from 1. With no game started there is still one
    // line, and it carries no number.
    std::vector<std::string> closing;
};

void PrintTo(const PersonCase& c, std::ostream* os) { *os << c.name; }

class PersonSummaryTest : public testing::TestWithParam<PersonCase> {};

TEST_P(PersonSummaryTest, OneLinePerGame)
{
    // No client line is fed in these cases, yet the closings expect "digests agree": with nothing
    // compared, nothing differs.
    GameWatch watch(2);
    // Lists the accounts played by scripts; a login with another account is the person's. In
    // kLogins the opponent logs in first, so the order of logins cannot decide it.
    watch.PersonBeside({"player2"});
    for (const char* line : kLogins) watch.PeerLine(line);
    for (const char* line : GetParam().peerLines) {
        // The view makes this a comparison of characters; two plain pointers would be compared by
        // address.
        if (std::string_view(line) == "(cut short)")
            watch.CutShort();
        else
            watch.PeerLine(line);
    }
    EXPECT_EQ(watch.PersonSummary(), GetParam().closing);
}

// A closed connection counts only for a game whose teams list it: c3 is logged in but absent from
// "c1:0 c2:1", so game 1 keeps its result. With two rooms open, the game over of room 1 settles
// game 2 and leaves game 1 undecided; game 2 was played by c3 and c4, so its line ends without the
// person's team. An abandoned game still takes a number, and the next one is game 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonSummaryTest,
    testing::Values(
        PersonCase{"no game began", {}, {"game: the person's client ended before the game was over"}},
        PersonCase{"two games over, a third running",
                   {kStart, "gameover room 0 winner 1 turns 5 (knock-out)", "battle-end room 0", kStart,
                    "gameover room 0 winner 0 turns 2 (turn limit: more living tanks)", "battle-end room 0", kStart,
                    "turn room 0 1 slot 0"},
                   {"game 1: 2 clients, 5 turns, digests agree, winner team 1, knock-out, the person's team 0",
                    "game 2: 2 clients, 2 turns, digests agree, winner team 0, turn limit: more living tanks, the "
                    "person's team 0",
                    "game 3: the person's client ended before the game was over"}},
        PersonCase{"the person on team 3, a tie at the limit",
                   {"start room 0 stage 2 event 0 players 2 by c1 boss slots 3 teams c1:3 c2:1",
                    "gameover room 0 winner 1 turns 20 (turn limit: a tie drawn from the seed)"},
                   {"game 1: 2 clients, 20 turns, digests agree, winner team 1, turn limit: a tie drawn from the seed, "
                    "the person's team 3"}},
        PersonCase{"a game every player left, then one over",
                   {kStart, "left room 0 slot 0", "left room 0 slot 1", "battle-end room 0 (abandoned)", kStart,
                    "gameover room 0 winner 1 turns 3 (knock-out)"},
                   {"game 1: every player left before the game was over",
                    "game 2: 2 clients, 3 turns, digests agree, winner team 1, knock-out, the person's team 0"}},
        // The person's client ends during the battle: the peer hands the game to the team left.
        PersonCase{"a game over after a player's client ended",
                   {kStart, "closed c1", "left room 0 slot 0", "dead room 0 slot 0",
                    "gameover room 0 winner 1 turns 1 (knock-out)", "leave room 0 c1 slot 0"},
                   {"game 1: the person's client ended before the game was over"}},
        PersonCase{"a game over after the run took its end",
                   {kStart, "(cut short)", "gameover room 0 winner 1 turns 4 (knock-out)"},
                   {"game 1: the person's client ended before the game was over"}},
        PersonCase{"a game over before the end keeps its winner",
                   {kStart, "gameover room 0 winner 0 turns 4 (knock-out)", "(cut short)", "closed c1",
                    "battle-end room 0"},
                   {"game 1: 2 clients, 4 turns, digests agree, winner team 0, knock-out, the person's team 0"}},
        PersonCase{"a connection of no player of the game cuts nothing",
                   {"login c3 player3", kStart, "closed c3", "closed 41000/2",
                    "gameover room 0 winner 0 turns 4 (knock-out)"},
                   {"game 1: 2 clients, 4 turns, digests agree, winner team 0, knock-out, the person's team 0"}},
        PersonCase{"games of two rooms at once each end their own",
                   {kStart, "start room 1 stage 3 event 0 players 2 by c3 teams c3:0 c4:1",
                    "gameover room 1 winner 0 turns 4 (knock-out)"},
                   {"game 1: the person's client ended before the game was over",
                    "game 2: 2 clients, 4 turns, digests agree, winner team 0, knock-out"}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a generated test name, so "no
        // game began" becomes "no_game_began".
        std::string name = info.param.name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // Names must remain distinct after the replacement: two rows that differ only in
        // punctuation would collide, and GoogleTest refuses duplicates.
        return name;
    });

}  // namespace

