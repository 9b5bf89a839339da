#include "client/screens/self_update.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

#include "client/base/debug_print.h"
#include "client/variant/build_profile.h"
#include "platform/file_facts.h"
#include "platform/paths.h"
#include "platform/replace_file.h"
#include "client/base/game_settings.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::uint8_t, 4> kVersionSignature = {0xBD, 0x04, 0xEF, 0xFE};
constexpr std::size_t kVersionRecordTail = 12;   // structure version, most and least significant words
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr const char* kUpgraderFolder = "upgrader";
constexpr const char* kNewSuffix = ".new";
constexpr const char* kBackupSuffix = ".backup";

std::uint32_t LittleEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Group and others never get to write an installed file.
constexpr unsigned kSharedWriteBits = 0022;
// The mode of a new program when there is no installed one to take it from.
constexpr unsigned kProgramMode = 0755;

// Copies `from` over `to` through a new file beside `to` (see platform/replace_file.h), with `mode`.
// False (and no trace left) on any failure.
bool InstallCopy(const fs::path& from, const fs::path& to, unsigned mode)
{
    std::string error;
    if (platform::ReplaceWithCopy(from.string(), to.string(), mode & ~kSharedWriteBits, &error)) return true;
    DebugPrint("copy failed : %s \n", error.c_str());
    return false;
}

bool SameBytes(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const auto sizeA = fs::file_size(a, ec);
    if (ec) return false;
    const auto sizeB = fs::file_size(b, ec);
    if (ec || sizeA != sizeB) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    std::array<char, kReadChunk> bufA{}, bufB{};
    while (fa && fb) {
        fa.read(bufA.data(), bufA.size());
        fb.read(bufB.data(), bufB.size());
        if (fa.gcount() != fb.gcount()) return false;
        if (std::memcmp(bufA.data(), bufB.data(), static_cast<std::size_t>(fa.gcount())) != 0) return false;
    }
    return fa.eof() && fb.eof();
}

// Keeps the installed program as the backup without ever removing it: a second name for the same
// file (a copy where the file system has no links), renamed over an older backup.
bool KeepBackup(const fs::path& program, const fs::path& backup)
{
    std::string error;
    if (platform::ReplaceWithLink(program.string(), backup.string(), &error)) return true;
    DebugPrint("backup failed : %s \n", error.c_str());
    return false;
}

}  // namespace

FileVersion ReadFileVersion(const fs::path& file)
{
    FileVersion version;
    // Only a regular file is read: a device or a pipe could hold the reader for ever.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return version;
    std::ifstream in(file, std::ios::binary);
    if (!in) return version;
    // The record may straddle two chunks: the tail of one chunk is kept in front of the next.
    constexpr std::size_t kKeep = kVersionSignature.size() + kVersionRecordTail - 1;
    std::vector<std::uint8_t> window;
    std::vector<std::uint8_t> chunk(kReadChunk);
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        window.insert(window.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        const auto at = std::search(window.begin(), window.end(), kVersionSignature.begin(), kVersionSignature.end());
        const auto offset = static_cast<std::size_t>(at - window.begin());
        if (at != window.end() && offset + kVersionSignature.size() + kVersionRecordTail <= window.size()) {
            const std::uint8_t* words = window.data() + offset + kVersionSignature.size() + 4;
            version.present = true;
            version.mostSignificant = LittleEndian32(words);
            version.leastSignificant = LittleEndian32(words + 4);
            return version;
        }
        // A signature found too near the end waits for the next chunk with its record.
        const std::size_t keepFrom = at != window.end() ? offset : (window.size() > kKeep ? window.size() - kKeep : 0);
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(keepFrom));
    }
    return version;
}

bool ReplacesVersion(const FileVersion& source, const FileVersion& target)
{
    if (!source.present) return false;
    if (!target.present) return true;
    if (source.mostSignificant != target.mostSignificant) return source.mostSignificant > target.mostSignificant;
    return source.leastSignificant > target.leastSignificant;
}

std::string ReadUpgraderPath() { return CurrentSettings().updaterPath; }

bool IsInstallableFile(const fs::path& file)
{
    const std::string name = file.filename().string();
    if (name.empty() || name.front() == '.') return false;
    const platform::FileFacts facts = platform::InspectFile(file.string());
    // A group may write only when it is the user's own primary group.
    const bool groupSafe = !facts.groupWritable || facts.usersOwnGroup;
    return facts.regular && facts.ownedByUser && facts.ownerReadable && facts.ownerWritable && groupSafe &&
           !facts.othersWritable;
}

bool CopyIfNewerVersion(const fs::path& target, const fs::path& source, const std::string& name)
{
    const fs::path to = target / name;
    const fs::path from = source / name;
    const unsigned mode = platform::InspectFile(from.string()).permissions;
    const platform::FileFacts existing = platform::InspectFile(to.string());
    if (!existing.exists) return InstallCopy(from, to, mode);
    // Folders, pipes and devices at a target are left alone, unopened.
    if (!existing.regular && !existing.link) {
        DebugPrint("%s skipped \n", name.c_str());
        return false;
    }
    if (!ReplacesVersion(ReadFileVersion(from), ReadFileVersion(to))) return false;
    return InstallCopy(from, to, mode);
}

int SyncUpgraderFolder(const fs::path& target, const fs::path& programFolder)
{
    if (programFolder.empty()) return 0;
    const fs::path source = programFolder / kUpgraderFolder;
    std::error_code ec;
    fs::create_directory(source, ec);
    if (!platform::InspectFile(source.string()).folder) {
        DebugPrint("upgrader is not a folder \n");
        return 0;
    }
    int copied = 0;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "." || name == "..") continue;
        if (!IsInstallableFile(it->path())) continue;
        if (CopyIfNewerVersion(target, source, name)) ++copied;
    }
    return copied;
}

bool IsNewClientExecutable(const fs::path& newFile, const fs::path& oldFile)
{
    std::error_code ec;
    if (!fs::exists(oldFile, ec)) return true;
    return !SameBytes(newFile, oldFile);
}

ProgramSwap SwapClientProgram(const fs::path& folder, std::string_view programName)
{
    const std::string name(programName);
    const fs::path program = folder / name;
    const fs::path fresh = folder / (name + kNewSuffix);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(fresh, ec))) return ProgramSwap::NoNewFile;
    if (!IsInstallableFile(fresh)) {
        DebugPrint("new program refused \n");
        return ProgramSwap::Refused;
    }
    if (!IsNewClientExecutable(fresh, program)) {
        DebugPrint("CopyQ2FILE returns FALSE \n");
        return ProgramSwap::Unchanged;
    }
    DebugPrint("CopyQ2FILE returns TRUE \n");
    // The new program runs as the installed one did: it takes that program's mode.
    const platform::FileFacts installed = platform::InspectFile(program.string());
    const unsigned mode = installed.exists ? installed.permissions : kProgramMode;
    if (installed.exists && !KeepBackup(program, folder / (name + kBackupSuffix))) return ProgramSwap::Failed;
    const bool copied = InstallCopy(fresh, program, mode);
    DebugPrint("re : %d \n", copied ? 1 : 0);
    return copied ? ProgramSwap::Swapped : ProgramSwap::Failed;
}

void RunSelfUpdate()
{
    const std::string updater = ReadUpgraderPath();
    const fs::path programFolder = platform::ProgramFolder();
    if (!updater.empty()) SyncUpgraderFolder(updater, programFolder);
    SwapClientProgram(programFolder, Profile().programName);
}
