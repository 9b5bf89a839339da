// Files replaced whole, never truncated in place: the new contents go to a file of their own in the same
// folder (made exclusively under an unpredictable hidden name, never through a link), are written and
// synced, and only then renamed over the old name. A failure at any step leaves the old file as it was
// and removes the new one. A lock file serves writers that must replace several files as one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

class TemporaryFile {
public:
    // A new empty file ".<name>.<random>.part" in `folder`, mode 0600 until SetMode. Nothing (and
    // `error` set) when it cannot be made.
    static std::optional<TemporaryFile> Create(const std::string& folder, const std::string& name, std::string* error);
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&&) = delete;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Removes the file unless it was committed.
    ~TemporaryFile();

    const std::string& Path() const { return m_path; }
    bool Write(std::span<const std::uint8_t> bytes, std::string* error);
    // Appends everything `fd` has left to read.
    bool CopyFrom(int fd, std::string* error);
    // Sets the permission bits on the open file.
    bool SetMode(unsigned mode, std::string* error);
    // Syncs, closes and renames the file to `target` (in the same folder), which it replaces.
    bool CommitAs(const std::string& target, std::string* error);

private:
    TemporaryFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::string m_path;
    bool m_committed = false;
};

// Replaces the file at `path` with `bytes`. A new file gets the mode files are made with (0666 less the
// umask); a replaced regular file keeps its permission bits. False with `error` on failure, the old file
// untouched.
bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

// Replaces `target` with a copy of the regular file `source` (opened without following a link), made
// with permission bits `mode`. False with `error` on failure, the old target untouched.
bool ReplaceWithCopy(const std::string& source, const std::string& target, unsigned mode, std::string* error);
// Gives `existing` the second name `target` (replacing what has that name): a hard link made under a
// temporary name and renamed, or a copy with the same permission bits where no link can be made.
bool ReplaceWithLink(const std::string& existing, const std::string& target, std::string* error);

// An exclusive flock held on a lock file (made when missing, never through a link) for the life of the
// object; it waits for other holders. Not held when the file cannot be made.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace platform
