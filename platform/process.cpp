/*
 * Spawns child programs, remembers their process ids until they are reaped, and passes checked web
 * addresses to an opener program. StartProcess and OpenLink both end in Spawn, which records each
 * child in the shared ProcessState; ReapStartedProcesses later removes those that ended. The same
 * state holds the link settings and the list of requested links, all under one mutex.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

extern char** environ;

namespace platform {
namespace {

// `mutex` guards every other member; code outside Spawn and the public functions has no access to
// it.
struct ProcessState {
    std::mutex mutex;
    std::vector<pid_t> started;
    std::vector<std::string> links;
    bool linkOpening = true;
    std::string opener = "xdg-open";
};

ProcessState& State()
{
    static ProcessState state;
    return state;
}

// Spawns without a shell; standard output to /dev/null. `searchPath`: look the program up on PATH.
bool Spawn(const std::string& program, const std::vector<std::string>& args, bool searchPath, std::string* error)
{
    std::vector<char*> argv;
    // The exec interface takes non-const pointers but does not change the strings; `program` and
    // `args` outlive the call.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                              : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (rc != 0) {
        if (error) *error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    std::lock_guard lock(State().mutex);
    State().started.push_back(pid);
    return true;
}

// `prefix` must be given in lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool StartProcess(const std::string& program, const std::vector<std::string>& args, std::string* error)
{
    return Spawn(program, args, false, error);
}

void ReapStartedProcesses()
{
    std::lock_guard lock(State().mutex);
    auto& started = State().started;
    // waitpid gives 0 while the child still runs. The pid (now collected) and -1 (no such child to
    // wait for) both drop the entry.
    started.erase(std::remove_if(started.begin(), started.end(),
                                 [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                  started.end());
}

bool IsOpenableLink(std::string_view url)
{
    std::string_view rest;
    if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else return false;
    if (rest.empty()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, bytes from 0x80 up could be negative and count as blanks; as unsigned
        // they pass.
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

bool OpenLink(std::string_view url)
{
    std::string opener;
    {
        // This scope must end before Spawn, which locks the same non-recursive mutex and would
        // otherwise deadlock.
        std::lock_guard lock(State().mutex);
        State().links.emplace_back(url);
        // With opening off, the result still tells whether the address would have been accepted.
        if (!State().linkOpening) return IsOpenableLink(url);
        opener = State().opener;
    }
    if (!IsOpenableLink(url)) return false;
    return Spawn(opener, {std::string(url)}, true, nullptr);
}

void EnableLinkOpening(bool enabled)
{
    std::lock_guard lock(State().mutex);
    State().linkOpening = enabled;
}

void SetLinkOpener(const std::string& program)
{
    std::lock_guard lock(State().mutex);
    State().opener = program;
}

std::vector<std::string> RequestedLinks()
{
    std::lock_guard lock(State().mutex);
    return State().links;
}

void ClearRequestedLinks()
{
    std::lock_guard lock(State().mutex);
    State().links.clear();
}

}  // namespace platform
