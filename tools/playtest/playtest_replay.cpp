/*
 * Checks that recorded clients, run again from their records, print the same digests as in the
 * kept game. ReplayKeptGame first loads each record's program name and the digests of its log,
 * then starts one child process per record, gathers their output until they have all finished, and
 * compares client by client. Vectors indexed from 0 carry the state between these phases, with
 * index i standing for client i + 1. The first failure found ends the run with its message and
 * exit code.
 */
#include "tools/playtest/playtest_replay.h"

#include <memory>
#include <set>
#include <sstream>

#include "client/app/run_record.h"
#include "platform/regular_file.h"
#include "platform/run_log.h"
#include "tools/playtest/child_process.h"
#include "tools/playtest/playtest_run.h"

namespace fs = std::filesystem;

namespace {

// The shot word of a battle's end digest ("digest end HEX").
const std::string kEndOfBattle = "end";

// Whether something (a file, a link, anything) has the name: a link is not followed.
bool KeptFileThere(const fs::path& path)
{
    std::error_code error;
    // A dangling link or a name whose status cannot be read still counts as there, so the caller
    // goes on to open it and reports the reason instead of taking it for the end of the clients.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// The program a kept record is of; empty with `error` when it is no whole record of a client program.
std::string ProgramOfRecord(const fs::path& path, std::string& error)
{
    const auto log = platform::RunLog::Replay(path.string(), &error);
    if (!log) return {};
    const std::string program = RecordedProgram(log->Start());
    // The name is later appended to the program folder and started as a process, so a record can
    // select only one of these two.
    if (program != "quorvane2" && program != "halcyra") {
        error = path.string() + ": the record names no client program";
        return {};
    }
    return program;
}

// The lines of a kept client's log; false with `error` when it is no regular file within the limit.
bool ReadKeptLines(const fs::path& path, std::vector<std::string>& lines, std::string& error)
{
    auto file = platform::RegularFile::Open(path.string(), kMaxKeptLinesBytes, &error);
    std::string text;
    if (!file || !file->ReadRest(text, &error)) {
        error = path.string() + ": the file " + error;
        return false;
    }
    lines.clear();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return true;
}

// The word between the first two spaces: in "digest 12 9af3" they stand at 6 and 9, so two
// characters from 7 give "12". Without a second space the rest of the line is taken; without any,
// the result is empty.
std::string ShotOf(const std::string& digestLine)
{
    const std::size_t a = digestLine.find(' ');
    const std::size_t b = digestLine.find(' ', a + 1);
    return a == std::string::npos ? std::string() : digestLine.substr(a + 1, b == std::string::npos ? b : b - a - 1);
}

std::string HexOf(const std::string& digestLine)
{
    const std::size_t b = digestLine.rfind(' ');
    return b == std::string::npos ? digestLine : digestLine.substr(b + 1);
}

}  // namespace

// RunPlaytest passes this same path to a client's --record, so a changed name applies to writing
// and replaying alike, but folders kept earlier would no longer be found.
fs::path KeptRecordPath(const fs::path& folder, int client)
{
    return folder / ("client" + std::to_string(client) + ".rec");
}

fs::path KeptLinesPath(const fs::path& folder, int client)
{
    return folder / ("client" + std::to_string(client) + ".log");
}

std::vector<std::string> DigestLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.starts_with("digest ")) out.push_back(line);
    return out;
}

std::string FirstDigestDifference(int client, const std::vector<std::string>& kept,
                                  const std::vector<std::string>& replayed)
{
    int games = 1;   // the game of the digest at hand: each battle's end digest closes one
    const auto where = [&](const std::string& line) {
        const std::string shot = ShotOf(line);
        return "client " + std::to_string(client) +
               (shot == kEndOfBattle ? ", the end of game " + std::to_string(games) : ", shot " + shot);
    };
    // Runs to the end of the longer list, so a digest missing or added at the tail is a difference
    // too.
    for (std::size_t i = 0; i < kept.size() || i < replayed.size(); ++i) {
        if (i >= replayed.size())
            return where(kept[i]) + ": the replay has no digest where the kept game had " + HexOf(kept[i]);
        if (i >= kept.size())
            return where(replayed[i]) + ": the replay has digest " + HexOf(replayed[i]) + " where the kept game had none";
        // Whole lines are compared, so a different shot word counts as well as a different digest;
        // the place named is the kept line's.
        if (kept[i] != replayed[i])
            return where(kept[i]) + ": the replay has " + replayed[i] + " where the kept game had " + kept[i];
        // Counted only after the comparison, because an end digest belongs to the game it closes:
        // a mismatch in the second end line is reported as game 2.
        if (ShotOf(kept[i]) == kEndOfBattle) ++games;
    }
    return {};
}

int ReplayKeptGame(const std::string& folder, const std::string& binDir, std::FILE* out)
{
    const auto say = [out](const std::string& line, int code) {
        std::fprintf(out, "replay: %s\n", line.c_str());
        std::fflush(out);
        return code;
    };
    const fs::path bin = PlaytestBinFolder(binDir);
    // Every kept record and log is read before any replay starts: one that cannot be read is named.
    std::vector<std::string> programs;
    std::vector<std::vector<std::string>> keptDigests;
    // Clients are numbered without gaps: the first missing record ends the search, and a log is
    // looked for only where its record exists.
    for (int c = 1; KeptFileThere(KeptRecordPath(folder, c)); ++c) {
        const std::string who = "client " + std::to_string(c) + ": ";
        std::string error;
        programs.push_back(ProgramOfRecord(KeptRecordPath(folder, c), error));
        if (programs.back().empty()) return say(who + error, 2);
        std::vector<std::string> kept;
        if (!ReadKeptLines(KeptLinesPath(folder, c), kept, error)) return say(who + error, 2);
        keptDigests.push_back(DigestLines(kept));
    }
    if (programs.empty()) return say("no client records (client1.rec ...) in " + folder, 2);
    std::vector<std::unique_ptr<PlayChild>> replays;
    // All replays are started before any is waited for, so they run side by side.
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::string error;
        replays.push_back(std::make_unique<PlayChild>());
        const fs::path record = KeptRecordPath(folder, static_cast<int>(i) + 1);
        if (!replays.back()->Start({(bin / programs[i]).string(), "--replay", record.string()}, &error))
            return say(programs[i] + ": " + error, 2);
    }

    std::vector<std::vector<std::string>> lines(replays.size());
    std::vector<PlayChild*> all;
    for (auto& r : replays) all.push_back(r.get());
    for (bool running = true; running;) {
        PollChildren(all, 100);
        running = false;
        for (std::size_t i = 0; i < replays.size(); ++i) {
            replays[i]->ReadLines(lines[i]);
            // A child is finished only when it has exited and its output is closed; stopping at
            // the exit alone could lose last lines still in the pipe, which would then look like
            // missing digests.
            if (!replays[i]->Ended() || replays[i]->Fd() >= 0) running = true;
        }
    }
    std::set<std::string> shots;
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const int client = static_cast<int>(i) + 1;
        // Checked before the digests, since a replay that broke off would otherwise be reported as
        // a missing digest, hiding its own last line. Other nonzero exit codes do not fail here
        // and leave the verdict to the digests.
        if (replays[i]->ExitCode() == platform::kReplayFailedExit || replays[i]->ExitCode() < 0) {
            const std::string last = lines[i].empty() ? std::string("no output") : lines[i].back();
            return say("client " + std::to_string(client) + ": the replay failed (" + last + ")", 1);
        }
        const std::vector<std::string>& kept = keptDigests[i];
        const std::vector<std::string> replayed = DigestLines(lines[i]);
        if (const std::string difference = FirstDigestDifference(client, kept, replayed); !difference.empty())
            return say(difference, 1);
        // A set, because several clients print a digest for the same shot: equal shot words count
        // once in the closing line.
        for (const std::string& line : kept)
            if (ShotOf(line) != kEndOfBattle) shots.insert(ShotOf(line));
    }
    return say(std::to_string(replays.size()) + " clients, " + std::to_string(shots.size()) +
                   " shots, digests match the kept game",
               0);
}
