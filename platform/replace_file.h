// Files replaced whole, never truncated in place: the new contents go to a file of their own in the same
// folder (made exclusively under an unpredictable hidden name, never through a link), are written and
// synced, and only then renamed over the old name. A failure at any step leaves the old file as it was
// and removes the new one. A lock file serves writers that must replace several files as one.
// Every whole-file writer of the programs and of the input-method libraries is ReplaceFileContents.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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
    // Appends the whole of the file open as `fd`, read from its start (its offset is left alone).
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

// The folder a path names a file of ("." for a bare name).
std::string FolderOf(const std::string& path);

// Whether the file at `path` may be replaced whole: it is missing, a regular file whose mode lets the
// user write it, or a symbolic link (which is replaced itself, never followed). A read-only file, a
// folder, a pipe or a device is left alone: false with `error` saying why.
bool MayReplace(const std::string& path, std::string* error);

// Replaces the file at `path` with `bytes` when MayReplace allows it. A new file (or one in place of a
// link) gets the mode files are made with (0666 less the umask); a replaced regular file keeps its
// permission bits, read without following a link. False with `error` on failure, the old file untouched.
bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

// Removes the temporary files ReplaceFileContents leaves for `path` when its writer is killed
// (".<name>.<letters>.part" beside it) that were last changed at least `minAge` ago: a temporary a
// running writer is still filling is younger. Zero removes every one: for files whose writers all hold
// one lock, taken by the caller. Returns how many went.
int RemoveStaleTemporaries(const std::string& path, std::chrono::seconds minAge);

// Replaces `target` with a copy of the regular file `source` (opened without following a link), made
// with permission bits `mode`. False with `error` on failure, the old target untouched.
bool ReplaceWithCopy(const std::string& source, const std::string& target, unsigned mode, std::string* error);
// The same from a file the caller has open (and checked) as `sourceFd`, read from its start.
bool ReplaceWithCopyOf(int sourceFd, const std::string& target, unsigned mode, std::string* error);
// Gives `existing` the second name `target` (replacing what has that name): a hard link made under a
// temporary name and renamed, or a copy with the same permission bits where no link can be made. A
// `target` that is already a name of `existing` is left as it is.
bool ReplaceWithLink(const std::string& existing, const std::string& target, std::string* error);

// An exclusive flock held on a lock file (made when missing, never through a link, and only a regular
// file) for the life of the object; it waits for other holders. Not held, with Error() saying why, when
// the file cannot be made or opened, or is not a regular file.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool Held() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

// Test tooling: called at every step of a replacement that leaves the file system in a new state
// ("made", "written", "synced", "renamed", "removed") with the path it touched, so a test can stop the
// writer there as a kill would. Empty: nothing is called.
using FileStepHook = std::function<void(const char* step, const std::string& path)>;
void SetFileStepHook(FileStepHook hook);
// Calls the hook (for writers built on these files, such as the journal).
void FileStep(const char* step, const std::string& path);

}  // namespace platform
