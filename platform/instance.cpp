#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/clock.h"

namespace platform {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;
constexpr std::uint32_t kPollMilliseconds = 20;

// A file name made of the given words; anything but letters, digits, '.' and '-' becomes '_', so a name
// can never leave the folder.
std::string LockFileName(std::string_view kind, std::string_view a, std::string_view b = {})
{
    std::string name(kind);
    for (const std::string_view part : {a, b}) {
        if (part.empty()) continue;
        name += '-';
        for (const char c : part) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '-';
            name += plain ? c : '_';
        }
    }
    return name + ".lock";
}

std::string LockFilePath(const std::string& fileName)
{
    const std::string folder = RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/" + fileName;
}

int OpenLockFile(const std::string& path, int flags)
{
    if (path.empty()) return -1;
    return ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, kPrivateFile);
}

// Whether another open file description holds a lock on the file.
bool IsHeld(const std::string& path)
{
    const int fd = OpenLockFile(path, O_RDONLY);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

pid_t ReadHolder(const std::string& path)
{
    const int fd = OpenLockFile(path, O_RDONLY);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return (end != text && pid > 1) ? static_cast<pid_t>(pid) : 0;
}

// Waits until the lock is free; false when `limit` passed first.
bool WaitUntilFree(const std::string& path, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (IsHeld(path)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        SleepMilliseconds(kPollMilliseconds);
    }
    return true;
}

}  // namespace

std::string RuntimeFolder()
{
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
        struct stat st {};
        if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
    }
    const std::string folder = "/tmp/quorvane-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), kPrivateFolder);
    struct stat st {};
    // The folder must be ours, private and a real folder: another user must not be able to plant locks.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

std::unique_ptr<NamedMutex> NamedMutex::Create(std::string_view name, bool& alreadyExisted)
{
    alreadyExisted = false;
    const int fd = OpenLockFile(LockFilePath(LockFileName("mutex", name)), O_RDWR | O_CREAT);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<NamedMutex>(new NamedMutex(fd, true));
    if (errno != EWOULDBLOCK) {
        ::close(fd);
        return nullptr;
    }
    alreadyExisted = true;
    return std::unique_ptr<NamedMutex>(new NamedMutex(fd, false));
}

NamedMutex::~NamedMutex() { ::close(m_fd); }

std::unique_ptr<WindowRegistration> WindowRegistration::Create(std::string_view windowClass, std::string_view title)
{
    const int fd = OpenLockFile(LockFilePath(LockFileName("window", windowClass, title)), O_RDWR | O_CREAT);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<WindowRegistration>(new WindowRegistration(fd));
}

WindowRegistration::~WindowRegistration()
{
    // Emptied before the lock goes, so a stale id is never read as a live window's.
    if (::ftruncate(m_fd, 0) != 0) {
        // Nothing to do: the lock below still tells that the window is gone.
    }
    ::close(m_fd);
}

PreviousInstance ClosePreviousInstance(std::string_view windowClass, std::string_view title,
                                       std::chrono::milliseconds grace)
{
    const std::string path = LockFilePath(LockFileName("window", windowClass, title));
    if (path.empty() || !IsHeld(path)) return PreviousInstance::None;
    const pid_t pid = ReadHolder(path);
    if (pid == 0 || pid == ::getpid()) return PreviousInstance::None;
    ::kill(pid, SIGTERM);
    if (WaitUntilFree(path, grace)) return PreviousInstance::Closed;
    ::kill(pid, SIGKILL);
    // The lock goes with the process; wait for that so the new window can take its place.
    WaitUntilFree(path, grace);
    return PreviousInstance::Terminated;
}

}  // namespace platform
