#include "tools/playtest/playtest_run.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "client/variant/build_profile.h"
#include "tools/playtest/child_process.h"
#include "tools/playtest/game_watch.h"
#include "tools/playtest/playtest_replay.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kToken = "0123456789ABCDE";
// How long the test peer may take to open its ports (a busy machine starts programs slowly).
constexpr int kPeerStartSeconds = 60;

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

// The peer's lines worth showing: its events, not the frames it traces.
bool PeerEventLine(const std::string& line) { return !line.starts_with("recv ") && !line.starts_with("sent "); }

// Removes the temporary working folder unless it is to be kept.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& keep)
    {
        if (!keep.empty()) {
            std::error_code error;
            const fs::path path = fs::absolute(keep, error);
            if (!error) fs::create_directories(path, error);
            if (error) {
                m_error = keep + ": " + error.message();
                return;
            }
            m_path = path;
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "playtest-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
            m_remove = true;
        }
    }
    ~WorkFolder()
    {
        std::error_code error;
        if (m_remove) fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }
    // Why there is no folder (empty when there is one or the reason is not known).
    const std::string& Error() const { return m_error; }

private:
    fs::path m_path;
    std::string m_error;
    bool m_remove = false;
};

using Clock = std::chrono::steady_clock;

// Ctrl+C in the terminal reaches playtest and the programs it started alike. The clients end at their
// next step on it; playtest, instead of dying at once, ends the run as when the person's client ends,
// so the clients' last lines are kept and the closing lines come.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnPlaytestInterrupt(int) { g_interrupted = 1; }

class InterruptWatch {
public:
    InterruptWatch()
    {
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = OnPlaytestInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptWatch() { sigaction(SIGINT, &m_previous, nullptr); }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;
    bool Interrupted() const { return g_interrupted != 0; }

private:
    struct sigaction m_previous;
};

// User and system time of the children collected so far.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

fs::path PlaytestBinFolder(const std::string& binDir)
{
    if (!binDir.empty()) return binDir;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path() : self.parent_path();
}

int RunPlaytest(const PlaytestOptions& options, std::FILE* out, PlaytestResult* result)
{
    PlayPlan plan = options.plan;
    plan.person = options.person;
    // Beside a person the opponents play game after game, as long as the person's window is open.
    if (options.person) plan.games = 0;
    const BuildProfile& profile = plan.program == "halcyra" ? kHalcyraProfile : kQuorvane2Profile;
    const fs::path bin = PlaytestBinFolder(options.binDir);
    const auto fail = [&](const std::string& reason, int code) {
        std::fprintf(out, "playtest: %s\n", reason.c_str());
        std::fflush(out);
        return code;
    };

    WorkFolder work(options.keepDir);
    if (work.Path().empty()) return fail("cannot make a working folder" + (work.Error().empty() ? "" : " " + work.Error()), 2);
    const fs::path settings = work.Path() / "client.cfg";
    const fs::path data = work.Path() / "data";
    const std::string tokenLine = std::string("launch_token = ") + kToken + "\n";
    if (!WriteText(settings, tokenLine)) return fail("cannot write " + settings.string(), 2);

    // The peer first, on three broker ports in a row that it holds from the start; the clients' settings
    // and the data's server list then name the first of them.
    const int mapCount = static_cast<int>(profile.roomMaps.size());
    const double cpuBefore = ChildrenCpuSeconds();
    PlayChild peer;
    std::string error;
    std::vector<std::string> peerArgs = {(bin / "testpeer").string(), "serve", "--settings", settings.string(),
                                         "--data", data.string(), "--program", plan.program, "--broker-port", "0",
                                         "--max-turns", std::to_string(plan.maxTurns), "--seed", std::to_string(plan.seed),
                                         "--stage", std::to_string(PlayStage(plan, mapCount)), "--stage-event",
                                         std::to_string(plan.stageEvent)};
    if (plan.items) {
        peerArgs.push_back("--items");
        peerArgs.push_back(gamepeer::ItemIdsText(*plan.items));
    }
    if (!peer.Start(peerArgs, &error)) return fail("testpeer: " + error, 2);
    const int clients = plan.clients;
    GameWatch watch(clients);
    if (options.person) {
        std::vector<std::string> opponents;
        for (int c = 2; c <= clients; ++c) opponents.push_back(PlayAccount(c));
        watch.PersonBeside(opponents);
    }
    // Every line of the peer, its traced frames too, goes to peer.log in the working folder.
    std::ofstream peerLog(work.Path() / "peer.log");
    const auto peerLines = [&]() {
        std::vector<std::string> lines;
        peer.ReadLines(lines);
        for (const std::string& line : lines) {
            peerLog << line << '\n';
            watch.PeerLine(line);
            if (PeerEventLine(line)) std::fprintf(out, "peer: %s\n", line.c_str());
        }
        return lines;
    };
    // The broker's three ports and the game server's must be open before the first client starts.
    int base = 0;
    {
        int listening = 0;
        const auto until = Clock::now() + std::chrono::seconds(kPeerStartSeconds);
        while (listening < 4 && Clock::now() < until && !peer.Ended()) {
            PollChildren({&peer}, 100);
            for (const std::string& line : peerLines()) {
                if (!line.starts_with("listen ")) continue;
                ++listening;
                if (base == 0 && line.starts_with("listen broker ")) base = std::atoi(line.c_str() + 14);
            }
        }
        if (listening < 4 || base <= 0) return fail("the test peer did not open its ports", 2);
    }
    if (!WriteText(settings, tokenLine + "broker_port_base = " + std::to_string(base) + "\n"))
        return fail("cannot write " + settings.string(), 2);

    double mkdataCpu = 0;
    {
        const double cpuStart = ChildrenCpuSeconds();
        PlayChild mkdata;
        if (!mkdata.Start({(bin / "mkdata").string(), "demo", "--settings", settings.string(), data.string()}, &error))
            return fail("mkdata: " + error, 2);
        std::vector<std::string> lines;
        while (!mkdata.Ended() || mkdata.Fd() >= 0) {
            PollChildren({&mkdata, &peer}, 100);
            mkdata.ReadLines(lines);
            peerLines();
        }
        if (mkdata.ExitCode() != 0) {
            for (const auto& line : lines) std::fprintf(out, "mkdata: %s\n", line.c_str());
            return fail("mkdata demo failed", 2);
        }
        mkdataCpu = ChildrenCpuSeconds() - cpuStart;
    }

    std::vector<fs::path> scripts;
    for (int c = 1; c <= clients; ++c) {
        scripts.push_back(work.Path() / ("client" + std::to_string(c) + ".script"));
        if (!WriteText(scripts.back(), PlayScript(plan, c, options.snapshotsDir.empty() ? std::string()
                                                                                           : fs::absolute(options.snapshotsDir).string())))
            return fail("cannot write " + scripts.back().string(), 2);
    }

    // Beside a person the opponents keep the real clock: their waits are then long enough for a person's
    // road, and their turns come at a person's pace. A scripted person has no pace of its own: there every
    // client runs on the fast clock, as in a game of scripts, unless the script plays in a window, where
    // it meets what a person meets, the real clock included.
    const bool fast = !options.person || (!options.personScript.empty() && !options.personScriptInWindow);
    std::vector<std::unique_ptr<PlayChild>> players;
    for (int c = 1; c <= clients; ++c) {
        std::vector<std::string> args = {(bin / plan.program).string(), "--settings", settings.string(), "--data",
                                         data.string()};
        if (options.person && c == 1) {
            if (options.personScript.empty()) {
                args.push_back("--window");
            } else if (options.personScriptInWindow) {
                args.push_back("--window");
                args.push_back("--script");
                args.push_back(fs::absolute(options.personScript).string());
            } else {
                args.push_back("--headless");
                args.push_back("--fast");
                args.push_back("--script");
                args.push_back(fs::absolute(options.personScript).string());
            }
        } else {
            args.push_back("--headless");
            if (fast) args.push_back("--fast");
            args.push_back("--script");
            args.push_back(scripts[static_cast<std::size_t>(c - 1)].string());
        }
        // A kept game keeps each client's record, to be replayed later (playtest --replay).
        if (!options.keepDir.empty()) {
            args.push_back("--record");
            args.push_back(KeptRecordPath(work.Path(), c).string());
        }
        if (profile.launchTokenCheck) args.push_back(kToken);
        players.push_back(std::make_unique<PlayChild>());
        if (!players.back()->Start(args, &error)) return fail(plan.program + ": " + error, 2);
    }

    const InterruptWatch interrupt;
    const auto start = Clock::now();
    std::vector<PlayChild*> all = {&peer};
    for (auto& p : players) all.push_back(p.get());
    std::vector<bool> reported(static_cast<std::size_t>(clients), false);
    // A kept game keeps each client's lines beside its record.
    std::vector<std::ofstream> clientLogs;
    if (!options.keepDir.empty())
        for (int c = 1; c <= clients; ++c) clientLogs.emplace_back(KeptLinesPath(work.Path(), c));
    while (true) {
        PollChildren(all, 100);
        peerLines();
        for (int c = 1; c <= clients; ++c) {
            PlayChild& p = *players[static_cast<std::size_t>(c - 1)];
            std::vector<std::string> lines;
            p.ReadLines(lines);
            for (const std::string& line : lines) {
                std::fprintf(out, "%d: %s\n", c, line.c_str());
                if (!clientLogs.empty()) clientLogs[static_cast<std::size_t>(c - 1)] << line << '\n';
                watch.ClientLine(c, line);
            }
            if (!reported[static_cast<std::size_t>(c - 1)] && p.Ended() && p.Fd() < 0) {
                reported[static_cast<std::size_t>(c - 1)] = true;
                watch.ClientEnded(c, *p.ExitCode());
            }
        }
        std::fflush(out);
        // A person's window is never closed under the person: a failure (the person's error screen, digests
        // that differ) is reported once the person has closed it.
        const bool personPlaying = options.person && options.personScript.empty() && !reported[0];
        if ((watch.Failure() && !personPlaying) || watch.AllEnded()) break;
        if (interrupt.Interrupted()) {
            if (!options.person) watch.GiveUp("interrupted");
            watch.CutShort();
            break;
        }
        // The opponent and the peer are there for the person only.
        if (options.person && reported[0]) {
            watch.CutShort();
            break;
        }
        if (!options.person && Clock::now() - start > std::chrono::seconds(options.timeLimitSeconds)) {
            watch.GiveUp("no game over within " + std::to_string(options.timeLimitSeconds) + " seconds");
            break;
        }
    }
    // The peer keeps serving until every client has gone (the clients still walk back to the room after
    // the game has ended); then it is ended, its last lines read first.
    PollChildren({&peer}, 100);
    peerLines();
    // Clients still running (a person's opponents, the clients of a kept game) are ended at their next
    // step, which keeps a kept client's record whole; the rest are done and killed.
    constexpr int kClientStopMs = 5000;
    const bool stopAtNextStep = !options.keepDir.empty() || options.person;
    // All at once, as a terminal's Ctrl+C reaches them all: none goes on to answer another's end first.
    if (stopAtNextStep)
        for (auto& player : players) player->Interrupt();
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (!stopAtNextStep) {
            players[i]->Kill();
            continue;
        }
        std::vector<std::string> last;
        players[i]->Stop(kClientStopMs, last);
        if (!clientLogs.empty())
            for (const std::string& line : last) clientLogs[i] << line << '\n';
    }
    peer.Kill();
    peerLines();
    if (result) {
        result->gameCpuSeconds = ChildrenCpuSeconds() - cpuBefore - mkdataCpu;
        result->turns = watch.GameOver() && !watch.Failure() ? watch.Turns() : 0;
    }

    if (watch.Failure()) return fail(*watch.Failure(), 1);
    if (options.person) {
        for (const std::string& line : watch.PersonSummary()) std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
        return 0;
    }
    if (!watch.GameOver()) return fail("no game over: every client ended before the peer decided one", 1);
    std::fprintf(out, "%s\n", watch.Summary().c_str());
    std::fflush(out);
    return 0;
}
