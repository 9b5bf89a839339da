#include "tools/playtest/playtest_replay.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "client/app/run_record.h"
#include "platform/run_log.h"
#include "tools/playtest/child_process.h"
#include "tools/playtest/playtest_run.h"

namespace fs = std::filesystem;

namespace {

// The shot word of a battle's end digest ("digest end HEX").
const std::string kEndOfBattle = "end";

// The program a record file is of; empty with `error` when the file is no whole record.
std::string ProgramOfRecord(const fs::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<platform::RunRecord> records;
    platform::RunStartFields fields;
    if (!platform::ParseRunLog(bytes, records, &error)) return {};
    platform::ParseRunStart(records.front().payload, fields);
    const std::string program = RecordedProgram(fields);
    if (program != "quorvane2" && program != "halcyra") error = "the record names no client program";
    return program;
}

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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
    for (std::size_t i = 0; i < kept.size() || i < replayed.size(); ++i) {
        if (i >= replayed.size())
            return where(kept[i]) + ": the replay has no digest where the kept game had " + HexOf(kept[i]);
        if (i >= kept.size())
            return where(replayed[i]) + ": the replay has digest " + HexOf(replayed[i]) + " where the kept game had none";
        if (kept[i] != replayed[i])
            return where(kept[i]) + ": the replay has " + replayed[i] + " where the kept game had " + kept[i];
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
    std::vector<std::unique_ptr<PlayChild>> replays;
    for (int c = 1; fs::exists(KeptRecordPath(folder, c)); ++c) {
        std::string error;
        const std::string program = ProgramOfRecord(KeptRecordPath(folder, c), error);
        if (!error.empty()) return say("client " + std::to_string(c) + ": " + KeptRecordPath(folder, c).string() + ": " + error, 1);
        replays.push_back(std::make_unique<PlayChild>());
        if (!replays.back()->Start({(bin / program).string(), "--replay", KeptRecordPath(folder, c).string()}, &error))
            return say(program + ": " + error, 2);
    }
    if (replays.empty()) return say("no client records (client1.rec ...) in " + folder, 2);

    std::vector<std::vector<std::string>> lines(replays.size());
    std::vector<PlayChild*> all;
    for (auto& r : replays) all.push_back(r.get());
    for (bool running = true; running;) {
        PollChildren(all, 100);
        running = false;
        for (std::size_t i = 0; i < replays.size(); ++i) {
            replays[i]->ReadLines(lines[i]);
            if (!replays[i]->Ended() || replays[i]->Fd() >= 0) running = true;
        }
    }
    std::set<std::string> shots;
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const int client = static_cast<int>(i) + 1;
        if (replays[i]->ExitCode() == platform::kReplayFailedExit || replays[i]->ExitCode() < 0) {
            const std::string last = lines[i].empty() ? std::string("no output") : lines[i].back();
            return say("client " + std::to_string(client) + ": the replay failed (" + last + ")", 1);
        }
        const std::vector<std::string> kept = DigestLines(ReadLines(KeptLinesPath(folder, client)));
        const std::vector<std::string> replayed = DigestLines(lines[i]);
        if (const std::string difference = FirstDigestDifference(client, kept, replayed); !difference.empty())
            return say(difference, 1);
        for (const std::string& line : kept)
            if (ShotOf(line) != kEndOfBattle) shots.insert(ShotOf(line));
    }
    return say(std::to_string(replays.size()) + " clients, " + std::to_string(shots.size()) +
                   " shots, digests match the kept game",
               0);
}
