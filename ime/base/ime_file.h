// Files of the input-method libraries. The libraries name their files "folder\name" relative to the
// working folder; here they are "folder/name". Header only: every library keeps its own copy.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace ime {

inline std::string FilePath(std::string_view gamePath)
{
    std::string path(gamePath);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

inline FilePtr OpenFile(const std::string& path, const char* mode) { return FilePtr(std::fopen(path.c_str(), mode)); }

// Size of an open file, or -1.
inline std::int64_t FileSize(std::FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return size;
}

// Reads at most `maxBytes` bytes from the start of the file (all of it by default). False when the file
// cannot be opened or read.
inline bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out,
                          std::int64_t maxBytes = INT64_MAX)
{
    out.clear();
    const FilePtr f = OpenFile(path, "rb");
    if (!f) return false;
    std::int64_t size = FileSize(f.get());
    if (size < 0) return false;
    if (size > maxBytes) size = maxBytes;
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && std::fread(out.data(), 1, out.size(), f.get()) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

// Replaces the file's contents as one step: the bytes go to a temporary file of this writer's own beside
// it, which is then renamed over the old one. Copies of a program that end at once may write the same
// file together: each renames a whole file of its own, so the file is always one of theirs, never a mix
// or a truncated one. A failed write leaves the old file as it was; the file keeps its permissions.
inline bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
    ::unlink(temp.c_str());
    return false;
}

}  // namespace ime
