// Files read from outside the program: opened once, by a name whose last part is never followed as a
// link, without waiting (a pipe or a device never holds the reader), and checked on the open descriptor;
// only a regular file is read, and only up to a bound. Nothing is checked by name and then reopened:
// whatever is read (its kind, owner, mode, size and bytes) is what that one open found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_facts.h"

namespace platform {

enum class FileRefusal {
    None,
    Missing,      // nothing by that name
    Link,         // a symbolic link (not followed)
    NotRegular,   // a folder, a pipe, a device, a socket
    TooLarge,     // more bytes than the reader takes
    Unreadable,   // cannot be opened or read (permissions, an I/O error)
};

// "missing", "a link", ... for messages.
const char* RefusalText(FileRefusal refusal);

class RegularFile {
public:
    // Opens `path` for reading. Closed (with Refusal() and Error() set) unless it is a regular file.
    static RegularFile Open(const std::string& path);
    // The same for `name` in the folder open as `folderFd`.
    static RegularFile OpenAt(int folderFd, const std::string& name);
    // Opens `path` as a regular file of at most `maxBytes`, a bound every later read keeps (a file that
    // grows after the open is refused where it passes it); nothing, with `error` saying why ("is
    // missing", "is a link, which is not followed", "is not a regular file (a folder)", "is too large
    // (more than M bytes)", "cannot be opened (...)"), otherwise. The reason does not name the path: the
    // caller says what the file is.
    static std::optional<RegularFile> Open(const std::string& path, std::uint64_t maxBytes, std::string* error);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    bool IsOpen() const { return m_fd >= 0; }
    FileRefusal Refusal() const { return m_refusal; }
    // "<path> is a link", "<path>: No such file or directory", ...; empty when open.
    const std::string& Error() const { return m_error; }
    // The refusal as the bounded Open words it ("is a link, which is not followed", ...).
    const std::string& Reason() const { return m_reason; }
    int Descriptor() const { return m_fd; }
    // Kind, owner and mode of the open file.
    const FileFacts& Facts() const { return m_facts; }
    // Size when it was opened.
    std::uint64_t Size() const { return m_size; }

    // The whole file from its start when it holds at most `maxBytes`; nothing (Refusal() TooLarge or
    // Unreadable) otherwise. A file that grows while it is read is measured by what is read.
    std::optional<std::vector<std::uint8_t>> ReadAll(std::uint64_t maxBytes);
    // At most the first `maxBytes` bytes (a longer file is cut); nothing when it cannot be read.
    std::optional<std::vector<std::uint8_t>> ReadPrefix(std::uint64_t maxBytes);

    // Reads on from where the last Read ended, up to `out.size()` bytes into `out`: their count, fewer only
    // at the end of the file. False with `error` when the file cannot be read, or would give more than the
    // open's bound in all (a file that grew after it was opened, or one whose size the system does not know).
    bool Read(std::span<std::uint8_t> out, std::size_t& got, std::string* error);
    // Reads the rest of the file into `out`, under the same bound.
    bool ReadRest(std::string& out, std::string* error);
    // Reads up to `out.size()` bytes from `offset`, whatever Read has read (the place Read reads from
    // stays): their count, fewer only at the end of the file or of the open's bound.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got, std::string* error) const;

private:
    RegularFile() = default;
    static RegularFile Opened(int fd, const std::string& path);
    static RegularFile Refused(FileRefusal refusal, std::string error, std::string reason);
    std::optional<std::vector<std::uint8_t>> ReadWhole(std::uint64_t maxBytes, bool cut);

    int m_fd = -1;
    FileRefusal m_refusal = FileRefusal::None;
    std::string m_error;
    std::string m_reason;            // the refusal without the path ("is not a regular file (a fifo)")
    FileFacts m_facts;
    std::uint64_t m_size = 0;
    std::uint64_t m_max = std::numeric_limits<std::uint64_t>::max();   // the bound of Read and the span ReadAt
    std::uint64_t m_read = 0;                                          // what Read has read
};

// A folder opened once, never through a link: its entries are listed and opened from that open folder,
// so a folder renamed or swapped in by name meanwhile is never read.
class Folder {
public:
    static Folder Open(const std::string& path);
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&&) = delete;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

    bool IsOpen() const { return m_fd >= 0; }
    // Why it is not open ("<path> is a link", ...).
    const std::string& Error() const { return m_error; }
    // The names of its entries, "." and ".." left out.
    std::vector<std::string> Names() const;
    // One entry opened as RegularFile::Open does.
    RegularFile OpenFile(const std::string& name) const;

private:
    Folder() = default;
    int m_fd = -1;
    std::string m_error;
};

// The whole regular file at `path` when it holds at most `maxBytes`; nothing otherwise, with the reason
// in `why` and a message in `error` when asked for.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::uint64_t maxBytes,
                                                         FileRefusal* why = nullptr, std::string* error = nullptr);

}  // namespace platform
