/*
 * Gives tests scratch folders, whole-file reads and writes, paths into the build and source trees,
 * child processes and ports that refuse a connect. A child's output takes one route: Start keeps
 * the read end of a pipe, ReadLine gathers bytes in m_pending and cuts lines from them, and
 * WaitForLine, PeerListenPort and RunProgram loop over ReadLine. Wait is where a process is reaped
 * and its exit code and peak memory are recorded; Kill goes through it too. Sockets, pipe ends and
 * folders belong to the objects that made them and go with them.
 */
#include "tests/support/test_support.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

TempDir::TempDir()
{
    // mkdtemp overwrites the X's in place, so it needs a writable string, and `pattern` holds the
    // real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code form keeps remove_all from throwing out of a destructor; a folder that cannot
    // be removed stays behind silently.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    // A failed open leaves the stream in a failed state that write does not clear, so the one
    // check below covers both steps.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line end adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives
    // "a", "" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::filesystem::path BinPath(const std::string& name) { return std::filesystem::path(QV_BIN_DIR) / name; }

std::filesystem::path SourcePath(const std::string& relative)
{
    return std::filesystem::path(QV_SOURCE_DIR) / relative;
}

std::filesystem::path KeptSnapshotPath(const std::string& name)
{
    // The name "any" is only there to be stripped: with a bin folder /b/bin, the first parent_path
    // gives /b/bin and the second /b, so the folder is /b/test-snapshots.
    const auto folder = BinPath("any").parent_path().parent_path() / "test-snapshots";
    std::filesystem::create_directories(folder);
    return folder / name;
}

ChildProcess::~ChildProcess()
{
    // Kill does nothing for a child that Wait has already reaped.
    Kill();
    if (m_out >= 0) close(m_out);
}

bool ChildProcess::Start(const std::vector<std::string>& args, const std::filesystem::path& workDir)
{
    if (args.empty() || m_pid > 0) return false;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child and of other programs spawned meanwhile;
    // a stray copy of the write end would hold back the end of output. The copy that dup2 puts on
    // standard output does not carry the flag and survives.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which outlive the spawn call. argv[0] stays as
    // the caller wrote it; only the path to run is made absolute.
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The program path is made absolute so that a working folder does not change what runs.
    const std::string program = std::filesystem::absolute(args[0]).string();
    const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end, or read would never report the end of output
    // while this process holds it.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        m_pid = -1;
        return false;
    }
    m_out = pipeFds[0];
    return true;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // The buffer is searched before the pipe and the clock are looked at, so lines already
        // received are still handed out after the output ended or the time ran out.
        const auto newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_lines.push_back(line);
            return line;
        }
        if (m_out < 0) return std::nullopt;
        // Rounded down to whole milliseconds, so less than one millisecond left counts as a
        // time-out. Bytes of an unfinished line stay in m_pending for the next call.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd fd{m_out, POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left.count()));
        // A signal interrupted the wait; the loop works out the remaining time again, so
        // interruptions do not extend the deadline.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t got = read(m_out, buffer, sizeof buffer);
        // poll also wakes for a hang-up, and read then gives 0. What is left without a line end is
        // handed out once as the last line; later calls stop at m_out < 0.
        if (got <= 0) {
            close(m_out);
            m_out = -1;
            if (!m_pending.empty()) {
                std::string line = std::move(m_pending);
                m_pending.clear();
                m_lines.push_back(line);
                return line;
            }
            return std::nullopt;
        }
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ChildProcess::WaitForLine(const std::string& line, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const auto next = ReadLine(left);
        if (!next) return false;
        if (*next == line) return true;
    }
}

namespace {

// A TCP socket bound to 127.0.0.1:port (0: a free one), not listening; -1 when the port is taken.
int BindOnly(int port, int* bound)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // With port 0 the system picks the port during bind, and getsockname writes that choice back
    // into `at`. On failure *bound is left untouched.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        ::close(fd);
        return -1;
    }
    *bound = ntohs(at.sin_port);
    return fd;
}

}  // namespace

// The first socket takes any free port and the rest must get the numbers right after it: for a
// count of 3 and a base of 40000, also 40001 and 40002. One taken port spoils the row, and the
// next attempt starts from a new base.
RefusingPorts::RefusingPorts(int count)
{
    for (int attempt = 0; attempt < 50 && m_first == 0; ++attempt) {
        CloseAll();
        int base = 0;
        const int first = BindOnly(0, &base);
        if (first < 0) return;
        m_fds.push_back(first);
        // The row may not run past the last port: from base 65535 with a count of 3 only one
        // socket is held, so the size test below fails.
        for (int i = 1; i < count && base + i <= 0xFFFF; ++i) {
            int bound = 0;
            const int fd = BindOnly(base + i, &bound);
            if (fd < 0) break;
            m_fds.push_back(fd);
        }
        if (static_cast<int>(m_fds.size()) == count) m_first = base;
    }
    if (m_first == 0) CloseAll();
}

RefusingPorts::~RefusingPorts() { CloseAll(); }

void RefusingPorts::CloseAll()
{
    for (const int fd : m_fds) ::close(fd);
    // Emptying the list lets the constructor and the destructor both call this without closing a
    // descriptor twice.
    m_fds.clear();
}

int PeerListenPort(ChildProcess& peer, std::chrono::milliseconds timeout)
{
    while (auto line = peer.ReadLine(timeout)) {
        std::istringstream words(*line);
        std::string verb, name;
        int port = 0;
        // All three words must parse: "listen game 9000" gives 9000, while a line whose third word
        // is missing or no number is passed over.
        if (words >> verb >> name >> port && verb == "listen") return port;
    }
    return 0;
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    // A process can be reaped only once, so later calls answer from the stored code.
    if (m_exit) return m_exit;
    if (m_pid <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        rusage usage{};
        // WNOHANG makes this a poll every 5 ms. It comes before the deadline test, so even a zero
        // time-out checks once.
        const pid_t done = wait4(m_pid, &status, WNOHANG, &usage);
        if (done == m_pid) {
            m_peakKilobytes = usage.ru_maxrss;
            // A child ended by SIGKILL (9) gives 137.
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Once reaped, the number may be given to another process; forgetting it keeps Kill
            // from signalling that one.
            m_pid = -1;
            return m_exit;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        usleep(5000);
    }
}

void ChildProcess::Kill()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    Wait(std::chrono::seconds(10));
}

ProcessResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& workDir,
                         std::chrono::milliseconds timeout)
{
    ProcessResult result;
    ChildProcess child;
    if (!child.Start(args, workDir)) return result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            child.Kill();
            return result;
        }
        const auto line = child.ReadLine(left);
        // Nothing means either the end of output or a time-out; the Wait below tells them apart.
        if (!line) break;
        result.out += *line + "\n";
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // One deadline covers reading and waiting. At least 1 ms is passed on, and a child that closed
    // its output but runs on is killed below, with the output so far kept and the exit code left
    // at -1.
    const auto code = child.Wait(std::max(left, std::chrono::milliseconds(1)));
    if (!code) {
        child.Kill();
        return result;
    }
    result.exitCode = *code;
    result.peakKilobytes = child.PeakKilobytes();
    return result;
}

}  // namespace testsupport
