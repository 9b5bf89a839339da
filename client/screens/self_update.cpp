#include "client/screens/self_update.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <vector>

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

std::function<void(const fs::path&)>& OpenHook()
{
    static std::function<void(const fs::path&)> hook;
    return hook;
}

void Opened(const fs::path& source)
{
    if (const auto& hook = OpenHook()) hook(source);
}

// Copies the open file `from` over `to` through a new file beside `to` (see platform/replace_file.h),
// with `mode`. False (and no trace left) on any failure.
bool InstallCopy(platform::RegularFile& from, const fs::path& to, unsigned mode)
{
    std::string error;
    if (platform::ReplaceWithCopyOf(from.Descriptor(), to.string(), mode & ~kSharedWriteBits, &error)) return true;
    DebugPrint("copy failed : %s \n", error.c_str());
    return false;
}

bool SameBytes(platform::RegularFile& a, platform::RegularFile& b)
{
    if (a.Size() != b.Size()) return false;
    std::vector<std::uint8_t> bufA(kReadChunk), bufB(kReadChunk);
    for (std::uint64_t offset = 0;;) {
        std::size_t gotA = 0, gotB = 0;
        if (!a.ReadAt(offset, bufA, gotA, nullptr) || !b.ReadAt(offset, bufB, gotB, nullptr) || gotA != gotB) return false;
        if (gotA == 0) return true;
        if (std::memcmp(bufA.data(), bufB.data(), gotA) != 0) return false;
        offset += gotA;
    }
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
    // Only a regular file is read: a device or a pipe could hold the reader for ever.
    platform::RegularFile open = platform::RegularFile::Open(file.string());
    return ReadFileVersion(open);
}

FileVersion ReadFileVersion(platform::RegularFile& file)
{
    FileVersion version;
    if (!file.IsOpen()) return version;
    // The record may straddle two chunks: the tail of one chunk is kept in front of the next.
    constexpr std::size_t kKeep = kVersionSignature.size() + kVersionRecordTail - 1;
    std::vector<std::uint8_t> window;
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (std::uint64_t offset = 0;;) {
        std::size_t got = 0;
        if (!file.ReadAt(offset, chunk, got, nullptr) || got == 0) break;
        offset += got;
        window.insert(window.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        const auto at = std::search(window.begin(), window.end(), kVersionSignature.begin(), kVersionSignature.end());
        const auto found = static_cast<std::size_t>(at - window.begin());
        if (at != window.end() && found + kVersionSignature.size() + kVersionRecordTail <= window.size()) {
            const std::uint8_t* words = window.data() + found + kVersionSignature.size() + 4;
            version.present = true;
            version.mostSignificant = LittleEndian32(words);
            version.leastSignificant = LittleEndian32(words + 4);
            return version;
        }
        // A signature found too near the end waits for the next chunk with its record.
        const std::size_t keepFrom = at != window.end() ? found : (window.size() > kKeep ? window.size() - kKeep : 0);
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

bool IsInstallableFile(std::string_view name, const platform::FileFacts& facts)
{
    if (name.empty() || name.front() == '.') return false;
    // A group may write only when it is the user's own primary group.
    const bool groupSafe = !facts.groupWritable || facts.usersOwnGroup;
    return facts.regular && facts.ownedByUser && facts.ownerReadable && facts.ownerWritable && groupSafe &&
           !facts.othersWritable;
}

bool CopyIfNewerVersion(const fs::path& target, platform::RegularFile& source, const std::string& name)
{
    const fs::path to = target / name;
    const unsigned mode = source.Facts().permissions;
    const platform::FileFacts existing = platform::InspectFile(to.string());
    if (!existing.exists) return InstallCopy(source, to, mode);
    // Folders, pipes and devices at a target are left alone, unopened.
    if (!existing.regular && !existing.link) {
        DebugPrint("%s skipped \n", name.c_str());
        return false;
    }
    if (!ReplacesVersion(ReadFileVersion(source), ReadFileVersion(to))) return false;
    return InstallCopy(source, to, mode);
}

bool CopyIfNewerVersion(const fs::path& target, const fs::path& source, const std::string& name)
{
    platform::RegularFile file = platform::RegularFile::Open((source / name).string());
    Opened(source / name);
    if (!file.IsOpen() || !IsInstallableFile(name, file.Facts())) return false;
    return CopyIfNewerVersion(target, file, name);
}

int SyncUpgraderFolder(const fs::path& target, const fs::path& programFolder)
{
    if (programFolder.empty()) return 0;
    const fs::path source = programFolder / kUpgraderFolder;
    std::error_code ec;
    fs::create_directory(source, ec);
    // Read through one open of the folder: a folder put in its place by name later is never read.
    const platform::Folder folder = platform::Folder::Open(source.string());
    if (!folder.IsOpen()) {
        DebugPrint("upgrader not read : %s \n", folder.Error().c_str());
        return 0;
    }
    int copied = 0;
    for (const std::string& name : folder.Names()) {
        if (name.front() == '.') continue;
        platform::RegularFile file = folder.OpenFile(name);
        Opened(source / name);
        if (!file.IsOpen() || !IsInstallableFile(name, file.Facts())) continue;
        if (CopyIfNewerVersion(target, file, name)) ++copied;
    }
    return copied;
}

bool IsNewClientExecutable(platform::RegularFile& newFile, const fs::path& oldFile)
{
    platform::RegularFile installed = platform::RegularFile::Open(oldFile.string());
    if (!installed.IsOpen()) return true;
    return !SameBytes(newFile, installed);
}

ProgramSwap SwapClientProgram(const fs::path& folder, std::string_view programName)
{
    const std::string name(programName);
    const fs::path program = folder / name;
    const fs::path fresh = folder / (name + kNewSuffix);
    platform::RegularFile source = platform::RegularFile::Open(fresh.string());
    if (source.Refusal() == platform::FileRefusal::Missing) return ProgramSwap::NoNewFile;
    Opened(fresh);
    if (!source.IsOpen() || !IsInstallableFile(fresh.filename().string(), source.Facts())) {
        DebugPrint("new program refused \n");
        return ProgramSwap::Refused;
    }
    if (!IsNewClientExecutable(source, program)) {
        DebugPrint("CopyQ2FILE returns FALSE \n");
        return ProgramSwap::Unchanged;
    }
    DebugPrint("CopyQ2FILE returns TRUE \n");
    // The new program runs as the installed one did: it takes that program's mode.
    const platform::FileFacts installed = platform::InspectFile(program.string());
    const unsigned mode = installed.exists ? installed.permissions : kProgramMode;
    if (installed.exists && !KeepBackup(program, folder / (name + kBackupSuffix))) return ProgramSwap::Failed;
    const bool copied = InstallCopy(source, program, mode);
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

void SetSelfUpdateOpenHook(std::function<void(const fs::path& source)> hook) { OpenHook() = std::move(hook); }
