// One running copy of the program: the named mutex, and a record of the program's window through which
// a later start finds the running one and asks it to close. Both are lock files under the user's
// runtime folder held with flock, so they vanish with the process that holds them; the window's record
// holds the process id of its holder.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// $XDG_RUNTIME_DIR, or else /tmp/quorvane-<uid> (made private to the user). Empty when neither is usable
// (for example a folder of that name that belongs to someone else).
std::string RuntimeFolder();

class NamedMutex {
public:
    // Opens the named mutex. `alreadyExisted` tells whether another process holds it. Null when the
    // lock file cannot be made.
    static std::unique_ptr<NamedMutex> Create(std::string_view name, bool& alreadyExisted);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    bool Owned() const { return m_owned; }

private:
    NamedMutex(int fd, bool owned) : m_fd(fd), m_owned(owned) {}
    int m_fd;
    bool m_owned;
};

// The record of a window of the given class and title; made by the window itself.
class WindowRegistration {
public:
    // Null when another process already holds a window of this class and title, or on failure.
    static std::unique_ptr<WindowRegistration> Create(std::string_view windowClass, std::string_view title);
    ~WindowRegistration();
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;

private:
    explicit WindowRegistration(int fd) : m_fd(fd) {}
    int m_fd;
};

enum class PreviousInstance {
    None,         // no window of that class and title exists
    Closed,       // it was asked to close and did
    Terminated,   // it did not close within the grace time and was ended
};

// Asks the process that holds a window of this class and title to close (SIGTERM, which it turns into
// WM_CLOSE); when the window still exists after `grace`, the process is ended (SIGKILL).
PreviousInstance ClosePreviousInstance(std::string_view windowClass, std::string_view title,
                                       std::chrono::milliseconds grace = std::chrono::milliseconds(1000));

}  // namespace platform
