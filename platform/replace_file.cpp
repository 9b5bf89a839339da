#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomLetters = 12;
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kDefaultUmask = 022;
constexpr mode_t kPermissionBits = 07777;

bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

std::string RandomLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint8_t bytes[kRandomLetters] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    std::string letters;
    for (const std::uint8_t b : bytes) letters += kLetters[b % (sizeof kLetters - 1)];
    return letters;
}

// The process's umask, read without changing it.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return kDefaultUmask;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<TemporaryFile> TemporaryFile::Create(const std::string& folder, const std::string& name,
                                                   std::string* error)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = folder + "/." + name + "." + RandomLetters() + ".part";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return TemporaryFile(fd, path);
        if (errno != EEXIST) {
            Fail(error, "cannot make a file in " + folder);
            return std::nullopt;
        }
    }
    Fail(error, "no free temporary name in " + folder);
    return std::nullopt;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path)), m_committed(other.m_committed)
{
    other.m_fd = -1;
    other.m_committed = true;
}

TemporaryFile::~TemporaryFile()
{
    if (m_fd >= 0) ::close(m_fd);
    if (!m_committed && !m_path.empty()) ::unlink(m_path.c_str());
}

bool TemporaryFile::Write(std::span<const std::uint8_t> bytes, std::string* error)
{
    if (m_fd < 0) return Fail(error, "write after commit");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return Fail(error, "cannot write " + m_path);
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool TemporaryFile::CopyFrom(int fd, std::string* error)
{
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, "cannot read the source of " + m_path);
        if (n == 0) return true;
        if (!Write({buffer, static_cast<std::size_t>(n)}, error)) return false;
    }
}

bool TemporaryFile::SetMode(unsigned mode, std::string* error)
{
    if (m_fd < 0 || ::fchmod(m_fd, static_cast<mode_t>(mode) & kPermissionBits) != 0) return Fail(error, "cannot set the mode of " + m_path);
    return true;
}

bool TemporaryFile::CommitAs(const std::string& target, std::string* error)
{
    if (m_fd < 0) return Fail(error, "commit after commit");
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) return Fail(error, "cannot save " + m_path);
    if (::rename(m_path.c_str(), target.c_str()) != 0) return Fail(error, "cannot rename to " + target);
    m_committed = true;
    return true;
}

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    auto file = TemporaryFile::Create(FolderOf(path), NameOf(path), error);
    if (!file) return false;
    struct stat old {};
    const mode_t mode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & kPermissionBits
                                                                                  : kNewFileMode & ~CurrentUmask();
    return file->Write(bytes, error) && file->SetMode(mode, error) && file->CommitAs(path, error);
}

bool ReplaceWithCopy(const std::string& source, const std::string& target, unsigned mode, std::string* error)
{
    const int fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + source);
    struct stat info {};
    bool done = false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        Fail(error, source + " is not a regular file");
    } else if (auto file = TemporaryFile::Create(FolderOf(target), NameOf(target), error)) {
        done = file->CopyFrom(fd, error) && file->SetMode(mode, error) && file->CommitAs(target, error);
    }
    ::close(fd);
    return done;
}

bool ReplaceWithLink(const std::string& existing, const std::string& target, std::string* error)
{
    const std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = folder + "/." + NameOf(target) + "." + RandomLetters() + ".part";
        if (::link(existing.c_str(), path.c_str()) == 0) {
            if (::rename(path.c_str(), target.c_str()) == 0) return true;
            Fail(error, "cannot rename to " + target);
            ::unlink(path.c_str());
            return false;
        }
        if (errno != EEXIST) break;
    }
    struct stat info {};
    if (::lstat(existing.c_str(), &info) != 0) return Fail(error, "cannot read " + existing);
    return ReplaceWithCopy(existing, target, info.st_mode & kPermissionBits, error);
}

FileLock::FileLock(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
}

FileLock::~FileLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace platform
