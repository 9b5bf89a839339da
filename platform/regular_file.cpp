#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

const char* KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a fifo";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of another kind";
}

std::string TooLarge(std::uint64_t maxBytes)
{
    return "is too large (more than " + std::to_string(maxBytes) + " bytes)";
}

}  // namespace

std::optional<RegularFile> RegularFile::Open(const std::string& path, std::uint64_t maxBytes, std::string* error)
{
    // No link is followed, and a fifo or a device does not hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT) Fail(error, "is missing");
        else if (code == ELOOP) Fail(error, "is a link, which is not followed");
        else Fail(error, std::string("cannot be opened (") + std::strerror(code) + ")");
        return std::nullopt;
    }
    struct stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    else if (!S_ISREG(info.st_mode)) problem = std::string("is not a regular file (") + KindOf(info.st_mode) + ")";
    else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) problem = TooLarge(maxBytes);
    if (!problem.empty()) {
        ::close(fd);
        Fail(error, problem);
        return std::nullopt;
    }
    return RegularFile(fd, static_cast<std::uint64_t>(info.st_size), maxBytes);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(other.m_fd), m_size(other.m_size), m_max(other.m_max), m_read(other.m_read)
{
    other.m_fd = -1;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool RegularFile::Read(std::span<std::uint8_t> out, std::size_t& got, std::string* error)
{
    got = 0;
    const std::uint64_t allowed = std::min<std::uint64_t>(out.size(), m_max - m_read);
    while (got < allowed) {
        const ssize_t n = ::read(m_fd, out.data() + got, static_cast<std::size_t>(allowed - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        m_read += static_cast<std::uint64_t>(n);
    }
    if (got < out.size() && m_read == m_max) {
        // At the limit with more asked for: the file must end here.
        std::uint8_t more = 0;
        ssize_t n;
        do n = ::read(m_fd, &more, 1);
        while (n < 0 && errno == EINTR);
        if (n < 0) return Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n > 0) return Fail(error, TooLarge(m_max));
    }
    return true;
}

bool RegularFile::ReadRest(std::string& out, std::string* error)
{
    out.clear();
    std::uint8_t buffer[1 << 16];
    for (std::size_t got = sizeof buffer; got == sizeof buffer;) {
        if (!Read(buffer, got, error)) return false;
        out.append(reinterpret_cast<const char*>(buffer), got);
    }
    return true;
}

bool RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got, std::string* error) const
{
    got = 0;
    const std::uint64_t allowed = offset >= m_max ? 0 : std::min<std::uint64_t>(out.size(), m_max - offset);
    while (got < allowed) {
        const ssize_t n = ::pread(m_fd, out.data() + got, static_cast<std::size_t>(allowed - got),
                                  static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace platform
