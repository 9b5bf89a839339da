// Files of the input-method libraries. The libraries name their files "folder\name" relative to the
// working folder; here they are "folder/name". Header only: every library keeps its own copy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// Replaces the file's contents as one step: the bytes go to a temporary file beside it, which is then
// renamed over the old one, so a failed write leaves the old file as it was.
inline bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

}  // namespace ime
