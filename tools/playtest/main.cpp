// playtest: a whole game of two to four headless clients against the test peer.
//
//   playtest [--clients N] [--program quorvane2|halcyra] [--seed S] [--max-turns T] [--aim-error E]
//            [--keep DIR] [--snapshots DIR] [--person] [--person-script FILE] [--person-window-script FILE]
//            [--walker N --walk-ticks T] [--stage-event K] [--boss] [--items A,B,C,D]
//   playtest --replay DIR
//
// Writes a data folder (`mkdata demo`) and each client's script, starts the peer (`testpeer serve`) and
// the clients, and prints every client's lines as "N: LINE" and the peer's event lines as "peer: LINE".
// The last line is "game: N clients, T turns, digests agree, winner team W, ENDING" (ENDING: how the peer
// says it ended, "knock-out", "turn limit: more living tanks" or "turn limit: a tie drawn from the seed";
// exit 0), or the reason the game failed (exit 1): an error line, digests that differ for one shot or a
// battle's end, a crash or a failed script, no game over in time. --keep keeps the working folder (data,
// settings, scripts, the peer's whole log in
// peer.log, and each client's record clientN.rec and lines clientN.log); --snapshots has every
// client write a snapshot of each screen on its road; --person puts client 1 in a window for a person:
// the opponent waits for the person as long as it takes, follows the person into every room the person
// makes or sits in (leaving a room the person has left), and after each game goes back to the room and
// gets ready for the next one; the run ends as soon as the person's client ends, with one closing line
// "game K: ..., the person's team P" per game. --person-script (test tooling) is --person with client 1
// headless on the given script and every client on the fast clock; --person-window-script (test tooling)
// is --person with client 1 in its window on the given script and every client on the real clock, as a
// person's run is (its kept game replays like any other).
// --aim-error is the largest miss of the headless players' shots in pixels (0: every shot is aimed
// true). --walker N has client N hold its walk key T ticks in each of its turns. --stage-event K gives the
// battle the stage event K (0 none, 1 meteors, 2 earthquake, 3 mines); --boss has client 1 pick the
// boss mode (the first player of each team is its boss). --items gives every client the four item ids
// (each 1-36) in its item slots; without it the peer draws each client's four from the seed. --replay
// replays each client of a kept game from its record and compares the digests with the kept ones: exit 0
// when they match, 1 when a replay differs, fails or goes another way, 2 when a kept record or log cannot
// be read.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/playtest/playtest_replay.h"
#include "tools/playtest/playtest_run.h"

namespace {

int Usage()
{
    std::fputs("usage: playtest [--clients N] [--program quorvane2|halcyra] [--seed S] [--max-turns T] [--aim-error E]\n"
               "                [--keep DIR] [--snapshots DIR] [--person] [--person-script FILE] [--person-window-script FILE]\n"
               "                [--walker N --walk-ticks T] [--stage-event K] [--boss] [--items A,B,C,D]\n"
               "       playtest --replay DIR\n",
               stderr);
    return 2;
}

bool Number(std::string_view text, long low, long high, long& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv)
{
    PlaytestOptions options;
    if (argc == 3 && std::string_view(argv[1]) == "--replay") return ReplayKeptGame(argv[2], {}, stdout);
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--person") {
            options.person = true;
            continue;
        }
        if (a == "--boss") {
            options.plan.bossMode = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string_view value = argv[++i];
        long number = 0;
        if (a == "--clients" && Number(value, 2, 4, number)) {
            options.plan.clients = static_cast<int>(number);
        } else if (a == "--program" && (value == "quorvane2" || value == "halcyra")) {
            options.plan.program = std::string(value);
        } else if (a == "--seed" && Number(value, 0, 0xFFFFFFFFL, number)) {
            options.plan.seed = static_cast<std::uint32_t>(number);
        } else if (a == "--max-turns" && Number(value, 1, 1000, number)) {
            options.plan.maxTurns = static_cast<int>(number);
        } else if (a == "--aim-error" && Number(value, 0, 1000, number)) {
            options.plan.aimError = static_cast<int>(number);
        } else if (a == "--keep" && !value.empty()) {
            options.keepDir = std::string(value);
        } else if (a == "--walker" && Number(value, 1, 4, number)) {
            options.plan.walker = static_cast<int>(number);
        } else if (a == "--walk-ticks" && Number(value, 1, 100000, number)) {
            options.plan.walkTicks = static_cast<int>(number);
        } else if (a == "--stage-event" && Number(value, 0, 3, number)) {
            options.plan.stageEvent = static_cast<int>(number);
        } else if (a == "--items") {
            options.plan.items = gamepeer::ParseItemIds(value);
            if (!options.plan.items) {
                std::fprintf(stderr, "playtest: --items needs four item ids from 1 to %d as A,B,C,D, not \"%s\"\n",
                             gamepeer::kLastItemId, std::string(value).c_str());
                return 2;
            }
        } else if (a == "--snapshots" && !value.empty()) {
            options.snapshotsDir = std::string(value);
        } else if ((a == "--person-script" || a == "--person-window-script") && !value.empty()) {
            options.person = true;
            options.personScript = std::string(value);
            options.personScriptInWindow = a == "--person-window-script";
        } else {
            return Usage();
        }
    }
    // A walker walks in each of its turns: it must be one of the clients, and its walk must be given.
    if (options.plan.walker > options.plan.clients || (options.plan.walker > 0) != (options.plan.walkTicks > 0))
        return Usage();
    return RunPlaytest(options, stdout);
}
