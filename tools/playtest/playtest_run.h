// One playtest from start to end: a data folder from `mkdata demo` with its settings, the test peer as
// broker and game server, and the clients on their scripts; every process's lines are followed until the
// game is over and every client has ended.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/playtest/play_scripts.h"

struct PlaytestOptions {
    PlayPlan plan;
    std::string keepDir;        // the working folder, kept afterwards; empty: a temporary one, removed
    std::string snapshotsDir;   // when set, every client writes a snapshot of each screen on its road here
    bool person = false;        // client 1 in a window for a person, without a script; the others play
                                // game after game, and the run ends when the person's client ends
    std::string personScript;   // test tooling: with `person`, client 1 runs headless on this script instead
    bool personScriptInWindow = false;   // with `personScript`: client 1 runs in a window on its script, and
                                         // every client keeps the real clock, as beside a person
    std::string binDir;         // where mkdata, testpeer and the clients are; empty: beside this program
    int timeLimitSeconds = 600; // a game not over by then fails (not in person mode)
};

// What a finished playtest measured.
struct PlaytestResult {
    int turns = 0;              // the turns the peer counted (0 without a game over)
    double gameCpuSeconds = 0;  // user and system time of the peer and the clients (not of mkdata)
};

// Where the programs are: `binDir`, or the folder of this program when it is empty.
std::filesystem::path PlaytestBinFolder(const std::string& binDir);

// Runs the playtest, printing "N: LINE" for every line of client N, "peer: LINE" for the peer's event
// lines, and last either the closing "game: ..." line (0) or the reason it failed (1; 2 when it could
// not be set up). With a person the others play game after game and the run ends as soon as the
// person's client has ended: the others are stopped at once, and the closing lines say how each game
// ended, "game K: ..." (GameWatch::PersonSummary). An interrupt (Ctrl+C) ends the run as the person's
// client's end does, or, without a person, fails it with "interrupted".
int RunPlaytest(const PlaytestOptions& options, std::FILE* out, PlaytestResult* result = nullptr);
