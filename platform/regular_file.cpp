/*
 * Opens files and folders by descriptor and reads regular files within a byte limit. Each open
 * runs through OpenAt, which sorts errno into a FileRefusal, and then Opened, which checks the
 * kind with fstat on that same descriptor. The resulting object owns the descriptor, or holds the
 * refusal and its texts. Read and ReadRest advance the file position, while ReadAt, and ReadWhole
 * through it, use pread and leave it alone. A Folder supplies its own descriptor to OpenAt, so its
 * entries do not depend on the folder's path any more.
 */
#include "platform/regular_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// O_NONBLOCK: opening a pipe without a writer, or a device, returns at once; a regular file reads as
// always. O_NOCTTY: a terminal never becomes the program's.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr std::size_t kReadChunk = 64 * 1024;

// Gives back false so that a failing reader can report and return in one statement.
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

const char* RefusalText(FileRefusal refusal)
{
    switch (refusal) {
    case FileRefusal::None: return "readable";
    case FileRefusal::Missing: return "missing";
    case FileRefusal::Link: return "a link";
    case FileRefusal::NotRegular: return "not a regular file";
    case FileRefusal::TooLarge: return "too large";
    case FileRefusal::Unreadable: return "unreadable";
    }
    return "unreadable";
}

// AT_FDCWD makes a relative path start at the current folder, as plain open does.
RegularFile RegularFile::Open(const std::string& path) { return OpenAt(AT_FDCWD, path); }

RegularFile RegularFile::OpenAt(int folderFd, const std::string& name)
{
    const int fd = ::openat(folderFd, name.c_str(), kOpenFlags);
    if (fd < 0) {
        // Saved at once, because the calls that build the messages may change errno.
        const int error = errno;
        // ENOTDIR means that a part before the last one is not a folder, so nothing can exist
        // under this name.
        if (error == ENOENT || error == ENOTDIR)
            return Refused(FileRefusal::Missing, name + " is missing", "is missing");
        // O_NOFOLLOW refuses a link with ELOOP; a link loop gives the same.
        if (error == ELOOP) return Refused(FileRefusal::Link, name + " is a link", "is a link, which is not followed");
        // A socket cannot be opened at all.
        if (error == ENXIO)
            return Refused(FileRefusal::NotRegular, name + " is not a regular file", "is not a regular file (a socket)");
        return Refused(FileRefusal::Unreadable, name + ": " + std::strerror(error),
                       std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    return Opened(fd, name);
}

std::optional<RegularFile> RegularFile::Open(const std::string& path, std::uint64_t maxBytes, std::string* error)
{
    RegularFile file = Open(path);
    if (!file.IsOpen()) {
        Fail(error, file.Reason());
        return std::nullopt;
    }
    // The size check catches a file that is already too long; `m_max` below covers growth and
    // files whose reported size is too small.
    if (file.m_size > maxBytes) {
        Fail(error, TooLarge(maxBytes));
        return std::nullopt;
    }
    file.m_max = maxBytes;
    return file;
}

// Takes over `fd`: it is closed on each refusal and otherwise belongs to the returned object, so
// the caller must not close it.
RegularFile RegularFile::Opened(int fd, const std::string& path)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Kept before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return Refused(FileRefusal::Unreadable, path + ": " + std::strerror(error),
                       std::string("cannot be read (") + std::strerror(error) + ")");
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refused(FileRefusal::NotRegular, path + " is not a regular file",
                       std::string("is not a regular file (") + KindOf(info.st_mode) + ")");
    }
    RegularFile file;
    file.m_fd = fd;
    file.m_facts = InspectDescriptor(fd);
    file.m_size = static_cast<std::uint64_t>(info.st_size);
    return file;
}

RegularFile RegularFile::Refused(FileRefusal refusal, std::string error, std::string reason)
{
    RegularFile file;
    file.m_refusal = refusal;
    file.m_error = std::move(error);
    file.m_reason = std::move(reason);
    return file;
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(other.m_fd), m_refusal(other.m_refusal), m_error(std::move(other.m_error)),
      m_reason(std::move(other.m_reason)), m_facts(other.m_facts), m_size(other.m_size), m_max(other.m_max),
      m_read(other.m_read)
{
    // The source must give up the descriptor, or its destructor would close the file under the new
    // owner.
    other.m_fd = -1;
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far has no other owner and would leak if it were just
        // overwritten. The self-assignment test keeps this from closing the one about to be taken.
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        m_refusal = other.m_refusal;
        m_error = std::move(other.m_error);
        m_reason = std::move(other.m_reason);
        m_facts = other.m_facts;
        m_size = other.m_size;
        m_max = other.m_max;
        m_read = other.m_read;
        other.m_fd = -1;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

// Reads from offset 0 wherever Read stands. With `cut` the result stops at `maxBytes`; without it
// a longer file is refused. A closed object returns nothing and keeps the refusal from its open.
std::optional<std::vector<std::uint8_t>> RegularFile::ReadWhole(std::uint64_t maxBytes, bool cut)
{
    if (m_fd < 0) return std::nullopt;
    // Refuses by the size at opening, before any reading. The count after the loop is still needed
    // for a file that has grown since.
    if (!cut && m_size > maxBytes) {
        m_refusal = FileRefusal::TooLarge;
        m_error = "more than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    // Only a starting capacity: a file that reports size 0 but has content is still read in full
    // by the loop.
    bytes.reserve(static_cast<std::size_t>(std::min(m_size, maxBytes)));
    std::uint8_t chunk[kReadChunk];
    // One byte past the bound tells a file that grew past it from one that ends there.
    const std::uint64_t wanted = cut ? maxBytes : maxBytes + 1;
    // With `maxBytes` 100 and no cut, `wanted` is 101: a file of 100 bytes ends with n == 0 and is
    // accepted, while one that yields 101 is refused below.
    while (bytes.size() < wanted) {
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, wanted - bytes.size()));
        std::size_t n = 0;
        if (!ReadAt(bytes.size(), std::span(chunk, room), n, &m_error)) {
            m_refusal = FileRefusal::Unreadable;
            return std::nullopt;
        }
        // The file ended before the bound, perhaps because it shrank after the open; what was read
        // is the result.
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (!cut && bytes.size() > maxBytes) {
        m_refusal = FileRefusal::TooLarge;
        m_error = "more than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> RegularFile::ReadAll(std::uint64_t maxBytes)
{
    return ReadWhole(maxBytes, false);
}

std::optional<std::vector<std::uint8_t>> RegularFile::ReadPrefix(std::uint64_t maxBytes)
{
    return ReadWhole(maxBytes, true);
}

// Fills `out` through as many read calls as it takes, since one call may return less than asked.
// `got` counts the bytes delivered even when the result is false.
bool RegularFile::Read(std::span<std::uint8_t> out, std::size_t& got, std::string* error)
{
    got = 0;
    if (m_fd < 0) return Fail(error, m_reason);
    // `m_read` never passes `m_max`, so the subtraction cannot wrap. With a bound of 100 and 90
    // bytes read, a 64-byte buffer is allowed 10.
    const std::uint64_t allowed = std::min<std::uint64_t>(out.size(), m_max - m_read);
    while (got < allowed) {
        const ssize_t n = ::read(m_fd, out.data() + got, static_cast<std::size_t>(allowed - got));
        // A signal interrupted the call before any byte arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        m_read += static_cast<std::uint64_t>(n);
    }
    // A short result alone cannot tell the end of the file from the end of the allowance. One more
    // byte is tried: none means the file ends exactly at the bound, one means it is too large.
    if (got < out.size() && m_read == m_max) {
        // At the bound with more asked for: the file must end here.
        std::uint8_t more = 0;
        ssize_t n;
        do n = ::read(m_fd, &more, 1);
        while (n < 0 && errno == EINTR);
        if (n < 0) return Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n > 0) return Fail(error, TooLarge(m_max));
    }
    return true;
}

// On failure `out` keeps the pieces read before the error.
bool RegularFile::ReadRest(std::string& out, std::string* error)
{
    out.clear();
    std::uint8_t buffer[1 << 16];
    // A full buffer means there may be more; a short one marks the end. A rest of exactly 65536
    // bytes therefore takes a second round that gets 0.
    for (std::size_t got = sizeof buffer; got == sizeof buffer;) {
        if (!Read(buffer, got, error)) return false;
        out.append(reinterpret_cast<const char*>(buffer), got);
    }
    return true;
}

bool RegularFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got, std::string* error) const
{
    got = 0;
    if (m_fd < 0) return Fail(error, m_reason);
    // Testing the offset first keeps the subtraction from wrapping. With a bound of 100, offset 95
    // and a 10-byte buffer, 5 bytes are allowed; offset 100 or more gives 0 and still succeeds.
    const std::uint64_t allowed = offset >= m_max ? 0 : std::min<std::uint64_t>(out.size(), m_max - offset);
    while (got < allowed) {
        // pread takes its own offset and leaves the descriptor's position unchanged, which is what
        // lets this method be const and mix with Read.
        const ssize_t n = ::pread(m_fd, out.data() + got, static_cast<std::size_t>(allowed - got),
                                  static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

Folder Folder::Open(const std::string& path)
{
    Folder folder;
    folder.m_fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder.m_fd < 0) {
        const int error = errno;
        // O_NOFOLLOW with O_DIRECTORY refuses a link with ELOOP or ENOTDIR.
        struct stat info {};
        // Decides only the wording, as the open has already failed. `error` was saved first
        // because lstat may change errno.
        const bool link = ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
        folder.m_error = path + (link ? " is a link" : std::string(": ") + std::strerror(error));
    }
    return folder;
}

// Clearing the source's descriptor leaves just one destructor to close it.
Folder::Folder(Folder&& other) noexcept : m_fd(other.m_fd), m_error(std::move(other.m_error)) { other.m_fd = -1; }

Folder::~Folder()
{
    if (m_fd >= 0) ::close(m_fd);
}

std::vector<std::string> Folder::Names() const
{
    std::vector<std::string> names;
    if (m_fd < 0) return names;
    // A descriptor of its own for the listing: closedir closes it, this one stays open.
    const int listing = ::dup(m_fd);
    if (listing < 0) return names;
    // On success the stream owns `listing`, and closedir closes it; on failure it must be closed
    // by hand.
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    ::rewinddir(dir);
    // A duplicated descriptor shares its read position with `m_fd`. Without the rewind before this
    // loop, a second call to Names would start where the first one ended and find nothing.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

RegularFile Folder::OpenFile(const std::string& name) const
{
    // An empty name fails with ENOENT, so a closed folder yields a file refused as Missing.
    if (m_fd < 0) return RegularFile::OpenAt(AT_FDCWD, "");
    return RegularFile::OpenAt(m_fd, name);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::uint64_t maxBytes,
                                                         FileRefusal* why, std::string* error)
{
    RegularFile file = RegularFile::Open(path);
    const bool opened = file.IsOpen();
    // On a file that did not open this returns nothing at once and leaves the refusal from the
    // open in place for `why`.
    auto bytes = file.ReadAll(maxBytes);
    if (why) *why = file.Refusal();
    // The open's error already names the path, while one set by ReadAll does not, so the path is
    // put in front only for a file that had opened.
    if (error) *error = bytes ? std::string() : opened ? path + ": " + file.Error() : file.Error();
    return bytes;
}

}  // namespace platform
