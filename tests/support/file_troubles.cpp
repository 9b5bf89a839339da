/*
 * Creates the obstacles and frees whatever gets stuck on them. FinishesWithin runs a call on its
 * own thread and, past the time limit, repeats a release step, for which ReleaseFifo is suited.
 * FullDisk changes the file size limit and a signal handler for the whole process, so it also
 * affects other threads until it is destroyed.
 */
#include "tests/support/file_troubles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>

namespace testsupport {

const char* KindName(NotRegular kind)
{
    switch (kind) {
    case NotRegular::Fifo: return "Fifo";
    case NotRegular::Folder: return "Folder";
    case NotRegular::Device: return "Device";
    }
    return "?";
}

bool MakeNotRegular(const std::filesystem::path& path, NotRegular kind)
{
    switch (kind) {
    case NotRegular::Fifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case NotRegular::Folder: {
        std::error_code error;
        return std::filesystem::create_directory(path, error);
    }
    case NotRegular::Device: {
        struct stat null {};
        // Creating a device node normally needs privileges, so an ordinary user gets false here.
        return ::stat("/dev/null", &null) == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, null.st_rdev) == 0;
    }
    }
    return false;
}

void ReleaseFifo(const std::filesystem::path& path)
{
    // A reader blocked in its open goes on once a writer opens; a writer once a reader does.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    // A non-blocking open for reading succeeds without a writer, whereas the write-only open above
    // fails when no reader exists.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0) {
        char drain[4096];
        while (::read(reader, drain, sizeof drain) > 0) {
        }
        ::close(reader);
    }
}

bool FinishesWithin(std::chrono::seconds bound, const std::function<void()>& body, const std::function<void()>& release)
{
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(bound) == std::future_status::ready) {
        // get() rethrows an exception from `body` in the caller.
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) release();
    done.get();
    return false;
}

FullDisk::FullDisk()
{
    // Ignored first, because the signal's default action would kill the process at the first write
    // over the limit.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit none = m_saved;
    none.rlim_cur = 0;   // the soft limit only, so that it can be raised again
    ::setrlimit(RLIMIT_FSIZE, &none);
}

FullDisk::~FullDisk()
{
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

}  // namespace testsupport
