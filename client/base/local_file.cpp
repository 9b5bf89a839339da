/*
 * Maps game paths to real ones through platform::DataPath and moves whole files between disk and
 * byte vectors. ReadLocalFile and LocalFileSize use a plain ifstream, while player files go
 * through platform::RegularFile and platform::ReplaceFileContents, whose error texts end up in the
 * debug lines. Failure comes back as nullopt or false, so an empty vector means a file that opened
 * but gave no bytes.
 */
#include "client/base/local_file.h"

#include <fstream>
#include <string>

#include "client/base/debug_print.h"
#include "platform/paths.h"
#include "platform/regular_file.h"
#include "platform/replace_file.h"

namespace {

// No write of a player file takes this long: a temporary this old lost its writer.
constexpr std::chrono::seconds kStaleWriteAge{60};

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadLocalFile(std::string_view gamePath, std::size_t maxBytes)
{
    std::ifstream in(platform::DataPath(gamePath), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    // Asking for no more than is left keeps the result within maxBytes: with 5000, the reads are
    // 4096 and then 904. A longer file is cut there without any sign to the caller.
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof chunk, maxBytes - bytes.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // A short last read sets eofbit and failbit, so only badbit tells a real read error from the
    // end of the file.
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> LocalFileSize(std::string_view gamePath)
{
    std::ifstream in(platform::DataPath(gamePath), std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so the position is the size; -1 means failure and must be
    // caught before the unsigned cast.
    const auto end = in.tellg();
    if (end < 0) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

std::optional<std::vector<std::uint8_t>> ReadPlayerFile(std::string_view gamePath, std::size_t maxBytes)
{
    platform::RegularFile file = platform::RegularFile::Open(platform::DataPath(gamePath));
    if (!file.IsOpen()) {
        if (file.Refusal() != platform::FileRefusal::Missing)
            DebugPrint("%.*s not read : %s \n", static_cast<int>(gamePath.size()), gamePath.data(), file.Error().c_str());
        return std::nullopt;
    }
    auto bytes = file.ReadPrefix(maxBytes);
    if (!bytes) DebugPrint("%.*s not read : %s \n", static_cast<int>(gamePath.size()), gamePath.data(), file.Error().c_str());
    return bytes;
}

void RemoveStaleWrites(std::string_view gamePath)
{
    platform::RemoveStaleTemporaries(platform::DataPath(gamePath), kStaleWriteAge);
}

bool WriteLocalFile(std::string_view gamePath, std::span<const std::uint8_t> bytes)
{
    std::string error;
    if (platform::ReplaceFileContents(platform::DataPath(gamePath), bytes, &error)) return true;
    DebugPrint("%.*s not saved : %s \n", static_cast<int>(gamePath.size()), gamePath.data(), error.c_str());
    return false;
}
