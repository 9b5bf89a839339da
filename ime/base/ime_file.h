// Files of the input-method libraries. The libraries name their files "folder\name" relative to the
// working folder; here they are "folder/name". Header only: every library keeps its own copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replace_file.h"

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

// Replaces the file's contents as one step, by the one whole-file writer of the project
// (platform/replace_file.h): the bytes go to a hidden temporary file of this writer's own beside it, made
// exclusively, which is then renamed over the old one. Copies of a program that end at once may write the
// same file together: each renames a whole file of its own, so the file is always one of theirs, never a
// mix or a truncated one. A failed write leaves the old file as it was; a replaced file keeps its
// permissions (read without following a link), a new one gets the mode files are made with; a read-only
// file, a folder, a pipe or a device is not written. The libraries that write compile that writer in.
inline bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    return platform::ReplaceFileContents(path, bytes, nullptr);
}

}  // namespace ime
