// A started program whose standard output and error come back through one pipe, read line by line
// without blocking, so one loop can follow several programs at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

class PlayChild {
public:
    PlayChild() = default;
    ~PlayChild();
    PlayChild(const PlayChild&) = delete;
    PlayChild& operator=(const PlayChild&) = delete;

    // Starts `argv[0]` (a path, never through a shell) with the rest as its arguments. False with `error`.
    bool Start(const std::vector<std::string>& argv, std::string* error);

    // The descriptor to poll for output (-1 once the output has ended).
    int Fd() const { return m_fd; }
    // Reads what is there and appends complete lines to `lines` (the last unfinished line as well once
    // the output has ended).
    void ReadLines(std::vector<std::string>& lines);

    // Whether the program has ended (collects its exit); its status as from waitpid.
    bool Ended();
    // The exit code, or -signal for a program ended by a signal; empty while it runs.
    std::optional<int> ExitCode() const { return m_exit; }
    // Ends the program (SIGKILL) and collects it.
    void Kill();
    // Asks the program to end at its next step (SIGINT, sent once); Stop then waits for it.
    void Interrupt();
    // Ends the program at its next step (SIGINT, which the clients take as a script's quit, whatever
    // screen they show: their records stay whole) and collects it, appending its last lines to `lines`.
    // If it has not ended after `graceMilliseconds` it is asked to close (SIGTERM), as a desktop would,
    // and then killed.
    void Stop(int graceMilliseconds, std::vector<std::string>& lines);

private:
    // Reads the program's lines until it has ended and its output is over; false after `milliseconds`.
    bool AwaitEnd(int milliseconds, std::vector<std::string>& lines);

    int m_pid = -1;
    int m_fd = -1;
    std::string m_partial;
    std::optional<int> m_exit;
    bool m_bInterrupted = false;
};

// Waits up to `milliseconds` for output on any of the children.
void PollChildren(const std::vector<PlayChild*>& children, int milliseconds);
