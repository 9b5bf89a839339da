/*
 * Replaces files by building the new content under a temporary name in the target's folder and
 * renaming it over the target, so that readers find either the old file or the complete new one.
 * TemporaryFile carries the sequence: Create, Write or CopyFrom, SetMode, then CommitAs; if any
 * step fails, its destructor removes the temporary. ReplacementMode decides whether
 * ReplaceFileContents may go ahead and with which permissions. RemoveStaleTemporaries recognises
 * leftovers by the name pattern that TemporaryPath makes, so the two must change together.
 * FileLock is separate and holds an exclusive flock for as long as the object lives.
 */
#include "platform/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

namespace platform {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomLetters = 12;
// The mode before the umask is taken off: 0666 with umask 022 gives 0644.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kDefaultUmask = 022;
// The nine permission bits plus set-user-ID, set-group-ID and sticky; the mask strips the file
// type from st_mode.
constexpr mode_t kPermissionBits = 07777;
constexpr const char* kTemporarySuffix = ".part";

FileStepHook& StepHook()
{
    static FileStepHook hook;
    return hook;
}

// Adds the text of the current errno, so it must run before another call can change that value.
bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

std::string RandomLetters()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Zeroed so that the name is still well formed if getrandom fails: bytes not filled become
    // 'a', and O_EXCL or link then detects a clash.
    std::uint8_t bytes[kRandomLetters] = {};
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    std::string letters;
    // The -1 leaves out the terminating null, for 62 letters. Byte 61 gives '9', 62 wraps to 'a',
    // and 255 gives index 7, 'h'.
    for (const std::uint8_t b : bytes) letters += kLetters[b % (sizeof kLetters - 1)];
    return letters;
}

// The process's umask, read without changing it.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The rest of the line is a tab and octal digits; stoul skips the blank, and base 8 reads
        // "0022" as 022.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return kDefaultUmask;
}

std::string NameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Staying in the target's folder keeps the later rename within one file system, where it is
// atomic. Folder "/d" and name "save" give "/d/.save.", twelve letters, then ".part".
std::string TemporaryPath(const std::string& folder, const std::string& name)
{
    return folder + "/." + name + "." + RandomLetters() + kTemporarySuffix;
}

// Whether `entry` is a temporary name TemporaryPath makes for `name`.
bool IsTemporaryOf(const std::string& entry, const std::string& name)
{
    const std::string head = "." + name + ".";
    const std::string tail = kTemporarySuffix;
    // The exact length also keeps the comparisons below within range. For "save" it is 6 + 12 + 5
    // = 23; a temporary of "save.x" has 25 and is not mistaken for one of "save".
    if (entry.size() != head.size() + kRandomLetters + tail.size()) return false;
    if (entry.compare(0, head.size(), head) != 0 || entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    for (std::size_t i = head.size(); i < head.size() + kRandomLetters; ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

bool InGroup(gid_t group)
{
    // Checked separately because getgroups need not list the effective group.
    if (group == ::getegid()) return true;
    // A size of 0 asks only for the number of groups.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group) return true;
    return false;
}

// Whether the file's mode lets the user write it: the owner's bit for the owner, else the group's bit
// for a member of its group, else the others' bit. A file made read-only stays read-only to every
// writer of ours, the superuser's included.
bool ModeLetsUserWrite(const struct stat& info)
{
    // Only the first class that fits counts, as in the kernel's own check: an owner without the
    // write bit is refused even when the group has it.
    if (info.st_uid == ::geteuid()) return (info.st_mode & S_IWUSR) != 0;
    if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

// The mode the replacement of `path` gets, when it may be replaced (see MayReplace).
std::optional<mode_t> ReplacementMode(const std::string& path, std::string* error)
{
    struct stat old {};
    if (::lstat(path.c_str(), &old) != 0) {
        // Nothing to replace is no obstacle: the file will be new and gets the usual creation
        // mode.
        if (errno == ENOENT) return kNewFileMode & ~CurrentUmask();
        Fail(error, "cannot look at " + path);
        return std::nullopt;
    }
    // The rename replaces the link itself and not the file it points to, so the mode is that of a
    // new file.
    if (S_ISLNK(old.st_mode)) return kNewFileMode & ~CurrentUmask();
    if (!S_ISREG(old.st_mode)) {
        if (error) *error = path + " is not a regular file";
        return std::nullopt;
    }
    if (!ModeLetsUserWrite(old)) {
        if (error) *error = path + " is read-only";
        return std::nullopt;
    }
    return old.st_mode & kPermissionBits;
}

}  // namespace

// "save" gives ".", "/save" gives "/", and "a/b/save" gives "a/b".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SetFileStepHook(FileStepHook hook) { StepHook() = std::move(hook); }

void FileStep(const char* step, const std::string& path)
{
    // An unset hook tests false, so steps cost almost nothing unless one is installed.
    if (const FileStepHook& hook = StepHook()) hook(step, path);
}

std::optional<TemporaryFile> TemporaryFile::Create(const std::string& folder, const std::string& name,
                                                   std::string* error)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = TemporaryPath(folder, name);
        // O_EXCL makes the open fail if the name exists in any form, so no existing file is ever
        // written to. Mode 0600 keeps the unfinished content private until SetMode.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            FileStep("made", path);
            return TemporaryFile(fd, path);
        }
        // Only a taken name is worth another try; other errors would most likely repeat.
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
    // The moved-from object must neither close the descriptor nor delete the file, so it is marked
    // as committed too.
    other.m_fd = -1;
    other.m_committed = true;
}

TemporaryFile::~TemporaryFile()
{
    if (m_fd >= 0) ::close(m_fd);
    // Covers each path that ends before a successful rename, including a failed CommitAs, whose
    // descriptor is closed by then.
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
            // A write that returns 0 sets no errno, and Fail needs one for its message.
            if (n == 0) errno = ENOSPC;
            return Fail(error, "cannot write " + m_path);
        }
        done += static_cast<std::size_t>(n);
    }
    FileStep("written", m_path);
    return true;
}

bool TemporaryFile::CopyFrom(int fd, std::string* error)
{
    std::uint8_t buffer[64 * 1024];
    // pread with its own offset copies from the start wherever `fd` stands, and leaves that
    // position unchanged.
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, "cannot read the source of " + m_path);
        if (n == 0) return true;
        if (!Write({buffer, static_cast<std::size_t>(n)}, error)) return false;
        offset += n;
    }
}

bool TemporaryFile::SetMode(unsigned mode, std::string* error)
{
    // fchmod is not subject to the umask, so the mode is set exactly. It belongs after the
    // writing, since a write may clear the set-user-ID and set-group-ID bits.
    if (m_fd < 0 || ::fchmod(m_fd, static_cast<mode_t>(mode) & kPermissionBits) != 0) return Fail(error, "cannot set the mode of " + m_path);
    return true;
}

bool TemporaryFile::CommitAs(const std::string& target, std::string* error)
{
    if (m_fd < 0) return Fail(error, "commit after commit");
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an empty or partial file.
    const bool synced = ::fsync(m_fd) == 0;
    // Closed even when fsync failed, and `m_fd` is cleared in either case so the destructor does
    // not close it again.
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed) return Fail(error, "cannot save " + m_path);
    FileStep("synced", m_path);
    if (::rename(m_path.c_str(), target.c_str()) != 0) return Fail(error, "cannot rename to " + target);
    // From here the temporary name is gone, and the destructor must not try to unlink it.
    m_committed = true;
    FileStep("renamed", target);
    return true;
}

bool MayReplace(const std::string& path, std::string* error) { return ReplacementMode(path, error).has_value(); }

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    const std::optional<mode_t> mode = ReplacementMode(path, error);
    if (!mode) return false;
    auto file = TemporaryFile::Create(FolderOf(path), NameOf(path), error);
    if (!file) return false;
    // Stops at the first failing step; `file` then goes out of scope and deletes the temporary,
    // leaving the old file as it was.
    return file->Write(bytes, error) && file->SetMode(*mode, error) && file->CommitAs(path, error);
}

int RemoveStaleTemporaries(const std::string& path, std::chrono::seconds minAge)
{
    const std::string folder = FolderOf(path);
    const std::string name = NameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Names are gathered first and deleted after the listing, so the folder does not change while
    // readdir walks it.
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (!IsTemporaryOf(entryName, name)) continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
        // With a minimum age of 3600, a file last changed 3600 seconds ago is taken and one of
        // 3599 is left, as it may belong to a writer still at work.
        if (now - info.st_mtime >= minAge.count()) stale.push_back(entryName);
    }
    int removed = 0;
    for (const std::string& entryName : stale) {
        // Works relative to the open folder, so `dir` has to stay open until this loop is done. A
        // file that is already gone is just not counted.
        if (::unlinkat(::dirfd(dir), entryName.c_str(), 0) == 0) {
            ++removed;
            FileStep("removed", folder + "/" + entryName);
        }
    }
    ::closedir(dir);
    return removed;
}

// The mode comes from the caller, and ReplacementMode is not consulted. `sourceFd` stays open and
// remains the caller's.
bool ReplaceWithCopyOf(int sourceFd, const std::string& target, unsigned mode, std::string* error)
{
    auto file = TemporaryFile::Create(FolderOf(target), NameOf(target), error);
    return file && file->CopyFrom(sourceFd, error) && file->SetMode(mode, error) && file->CommitAs(target, error);
}

bool ReplaceWithCopy(const std::string& source, const std::string& target, unsigned mode, std::string* error)
{
    // O_NONBLOCK keeps a fifo without a writer from holding the open; fstat then refuses it.
    const int fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open " + source);
    struct stat info {};
    bool done = false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // After a successful fstat errno says nothing about the file's kind, so Fail is given a
        // fitting value.
        errno = EINVAL;
        Fail(error, source + " is not a regular file");
    } else {
        done = ReplaceWithCopyOf(fd, target, mode, error);
    }
    ::close(fd);
    return done;
}

// Makes `target` another hard link to `existing`. link cannot replace an existing name, so the
// link is made under a temporary name and then renamed over the target.
bool ReplaceWithLink(const std::string& existing, const std::string& target, std::string* error)
{
    struct stat from {}, to {};
    if (::lstat(existing.c_str(), &from) != 0) return Fail(error, "cannot read " + existing);
    // Renaming a name over another name of the same file does nothing and would leave the temporary.
    const auto same = [&from](const struct stat& other) { return other.st_dev == from.st_dev && other.st_ino == from.st_ino; };
    if (::lstat(target.c_str(), &to) == 0 && same(to)) return true;
    const std::string folder = FolderOf(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string path = TemporaryPath(folder, NameOf(target));
        if (::link(existing.c_str(), path.c_str()) == 0) {
            FileStep("made", path);
            const bool renamed = ::rename(path.c_str(), target.c_str()) == 0;
            // Reported before the lstat below can change errno.
            if (!renamed) Fail(error, "cannot rename to " + target);
            // Still there after a rename when the target became a name of the same file meanwhile.
            struct stat left {};
            if (::lstat(path.c_str(), &left) == 0 && same(left)) ::unlink(path.c_str());
            if (renamed) FileStep("renamed", target);
            return renamed;
        }
        // Other failures, such as a different file system or one without hard links, end the
        // attempts and lead to the copy.
        if (errno != EEXIST) break;
    }
    return ReplaceWithCopy(existing, target, from.st_mode & kPermissionBits, error);
}

FileLock::FileLock(const std::string& path)
{
    // flock needs no write access: a lock file the user may only read still serves.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kNewFileMode);
    if (m_fd < 0) {
        m_error = path + (errno == ELOOP ? " is a link" : std::string(": ") + std::strerror(errno));
        return;
    }
    struct stat info {};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_error = path + " is not a regular file";
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Waits without a time limit until other holders release the lock; a signal only restarts the
    // wait.
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        m_error = path + ": " + std::strerror(errno);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock. The lock file itself stays, ready for the next
    // holder.
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace platform
