// A file from outside that the program reads: opened once, never through a link and without waiting on a
// fifo or a device, and checked on that descriptor (a regular file of a bounded size) before a byte of it
// is read; everything is then read from the same descriptor, never by its name again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

class RegularFile {
public:
    // Opens `path` for reading; nothing, with `error` saying why ("is missing", "is a link, which is not
    // followed", "is not a regular file (a folder)", "is too large (N bytes, at most M)", "cannot be
    // opened (...)"), when it is not a regular file of at most `maxBytes`. The reason does not name the
    // path: the caller says what the file is.
    static std::optional<RegularFile> Open(const std::string& path, std::uint64_t maxBytes, std::string* error);
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // Reads up to `out.size()` bytes into `out`: their count, fewer only at the end of the file. False with
    // `error` when the file cannot be read, or would give more than `maxBytes` in all (a file that grew
    // after it was opened, or one whose size the system does not know).
    bool Read(std::span<std::uint8_t> out, std::size_t& got, std::string* error);
    // Reads the rest of the file into `out`, under the same limit.
    bool ReadRest(std::string& out, std::string* error);
    // Reads up to `out.size()` bytes from `offset`, whatever Read has read (the place Read reads from
    // stays): their count, fewer only at the end of the file or of the first `maxBytes`.
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got, std::string* error) const;
    // The file's size when it was opened (at most `maxBytes`).
    std::uint64_t Size() const { return m_size; }

private:
    RegularFile(int fd, std::uint64_t size, std::uint64_t maxBytes) : m_fd(fd), m_size(size), m_max(maxBytes) {}
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_max = 0;
    std::uint64_t m_read = 0;
};

}  // namespace platform
