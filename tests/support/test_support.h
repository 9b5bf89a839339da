// Helpers for tests: scratch folders, files, and the project's programs run as real processes.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string ReadFile(const std::filesystem::path& path);
// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Path of a program or library in the build's bin folder.
std::filesystem::path BinPath(const std::string& name);
// Path below the source tree.
std::filesystem::path SourcePath(const std::string& relative);
// Where a test keeps a snapshot for people to look at after the run: test-snapshots beside the build's
// bin folder (made when missing).
std::filesystem::path KeptSnapshotPath(const std::string& name);

// A program of the project running beside the test, its standard output readable line by line.
// Standard error is passed through to the test's own. The process is killed when the object goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // args[0] is the program's path. False when it could not be started.
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& workDir = {});
    // The next line of standard output (without its line end); nothing at end of output or time-out.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Reads lines until one equals `line`; false at end of output or time-out. Lines read are kept in
    // Lines().
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Exit code once the process ended (a signal gives 128 + its number); nothing on time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Kill();
    // The ended process's peak resident memory in kilobytes (0 until it has ended).
    long PeakKilobytes() const { return m_peakKilobytes; }
    const std::vector<std::string>& Lines() const { return m_lines; }
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_out = -1;
    std::string m_pending;
    std::vector<std::string> m_lines;
    std::optional<int> m_exit;
    long m_peakKilobytes = 0;
};

// Consecutive ports of 127.0.0.1 where nothing listens, held (bound, not listening) while the object
// lives, so a connect there is refused and no other process can take one meanwhile. Port() is 0 when
// no such row was found.
class RefusingPorts {
public:
    explicit RefusingPorts(int count = 3);
    ~RefusingPorts();
    RefusingPorts(const RefusingPorts&) = delete;
    RefusingPorts& operator=(const RefusingPorts&) = delete;
    int Port() const { return m_first; }

private:
    void CloseAll();
    std::vector<int> m_fds;
    int m_first = 0;
};

// The port of the first "listen NAME PORT" line the test peer prints (its base port for a broker), 0
// when none comes within the time.
int PeerListenPort(ChildProcess& peer, std::chrono::milliseconds timeout = std::chrono::seconds(60));

struct ProcessResult {
    int exitCode = -1;
    std::string out;               // everything written to standard output
    long peakKilobytes = 0;        // the program's peak resident memory
};

// Runs a program to its end (killed after `timeout`, exit code -1 then).
ProcessResult RunProgram(const std::vector<std::string>& args, const std::filesystem::path& workDir = {},
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace testsupport
