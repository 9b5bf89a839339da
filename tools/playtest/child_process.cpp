/*
 * Runs a program as a child process and hands its output back as lines. Start puts both output
 * streams on one pipe, and ReadLines drains it, holding an unfinished line in m_partial between
 * calls. The process and its output end separately: m_pid goes back to -1 when the exit is
 * collected, m_fd when the pipe is closed, and AwaitEnd waits for both. Stop goes from SIGINT
 * through SIGTERM to Kill, reading output between the signals.
 */
#include "tools/playtest/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

PlayChild::~PlayChild() { Kill(); }

bool PlayChild::Start(const std::vector<std::string>& argv, std::string* error)
{
    if (argv.empty()) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        if (error) *error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        // execv returns only on failure; the message then reaches the parent as an output line and
        // 127 as the exit code, although Start returns true.
        execv(args[0], args.data());
        const char message[] = "playtest: cannot start the program\n";
        [[maybe_unused]] const auto n = write(STDERR_FILENO, message, sizeof message - 1);
        _exit(127);
    }
    // While the parent holds a write end, read cannot report the end of the output.
    close(fds[1]);
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    m_pid = pid;
    m_fd = fds[0];
    return true;
}

void PlayChild::ReadLines(std::vector<std::string>& lines)
{
    if (m_fd < 0) return;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            m_partial.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            close(m_fd);
            m_fd = -1;
        }
        break;
    }
    std::size_t start = 0;
    // With "ab\ncd" held, "ab" is handed out, start becomes 3 and "cd" stays for the next read.
    for (std::size_t eol; (eol = m_partial.find('\n', start)) != std::string::npos; start = eol + 1)
        lines.push_back(m_partial.substr(start, eol - start));
    m_partial.erase(0, start);
    if (m_fd < 0 && !m_partial.empty()) {
        lines.push_back(m_partial);
        m_partial.clear();
    }
}

bool PlayChild::Ended()
{
    // The system may reuse a collected pid, so it is not waited for again.
    if (m_exit) return true;
    if (m_pid < 0) return true;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r != m_pid) return false;
    m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    m_pid = -1;
    return true;
}

void PlayChild::Kill()
{
    if (m_pid > 0 && !m_exit) {
        kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        m_pid = -1;
    }
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

bool PlayChild::AwaitEnd(int milliseconds, std::vector<std::string>& lines)
{
    constexpr int kPollMs = 20;
    // Its output is read meanwhile, so a full pipe never holds it up, and to its end.
    for (int waited = 0; waited < milliseconds; waited += kPollMs) {
        // A program can exit with output still in the pipe, so its exit alone does not end the
        // wait.
        if (Ended() && m_fd < 0) return true;
        PollChildren({this}, kPollMs);
        ReadLines(lines);
    }
    return Ended() && m_fd < 0;
}

void PlayChild::Interrupt()
{
    if (m_pid <= 0 || m_exit || m_bInterrupted) return;
    kill(m_pid, SIGINT);
    m_bInterrupted = true;
}

void PlayChild::Stop(int graceMilliseconds, std::vector<std::string>& lines)
{
    constexpr int kCloseMs = 1000;
    Interrupt();
    // AwaitEnd also fails when just the pipe is still open; a program already collected then gets
    // no signal.
    if (!AwaitEnd(graceMilliseconds, lines) && m_pid > 0 && !m_exit) {
        kill(m_pid, SIGTERM);
        AwaitEnd(kCloseMs, lines);
    }
    Kill();
}

void PollChildren(const std::vector<PlayChild*>& children, int milliseconds)
{
    std::vector<pollfd> fds;
    for (const PlayChild* child : children)
        if (child->Fd() >= 0) fds.push_back({child->Fd(), POLLIN, 0});
    // The sleep keeps AwaitEnd from spinning when the output is over but the program still runs.
    if (fds.empty()) {
        usleep(static_cast<useconds_t>(milliseconds) * 1000);
        return;
    }
    poll(fds.data(), fds.size(), milliseconds);
}
