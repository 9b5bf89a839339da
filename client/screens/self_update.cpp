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
#include "client/base/game_settings.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::uint8_t, 4> kVersionSignature = {0xBD, 0x04, 0xEF, 0xFE};
constexpr std::size_t kVersionRecordTail = 12;   // structure version, most and least significant words
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr const char* kUpgraderFolder = "upgrader";
constexpr const char* kNewSuffix = ".new";
constexpr const char* kBackupSuffix = ".backup";
constexpr const char* kTemporarySuffix = ".part";

std::uint32_t LittleEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A name the copy is written under before it is renamed into place: hidden, so a sync never takes it
// for one of its own files.
fs::path TemporaryBeside(const fs::path& file)
{
    return file.parent_path() / ("." + file.filename().string() + kTemporarySuffix);
}

// The end of a step through a temporary file: on failure it is reported and the temporary goes.
bool Settled(const std::error_code& ec, const fs::path& temporary, const char* step)
{
    if (!ec) return true;
    DebugPrint("%s failed : %s \n", step, ec.message().c_str());
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

// Copies `from` to `to` through a temporary file beside `to`, with from's permission bits but never
// writable by others. False (and no trace left) on any failure.
bool InstallCopy(const fs::path& from, const fs::path& to)
{
    const fs::path temporary = TemporaryBeside(to);
    std::error_code ec;
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        const fs::perms perms = fs::status(from, ec).permissions();
        if (!ec) fs::permissions(temporary, perms & ~(fs::perms::group_write | fs::perms::others_write), ec);
    }
    if (!ec) fs::rename(temporary, to, ec);
    return Settled(ec, temporary, "copy");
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
    const fs::path temporary = TemporaryBeside(backup);
    std::error_code ec;
    fs::remove(temporary, ec);
    fs::create_hard_link(program, temporary, ec);
    if (ec) fs::copy_file(program, temporary, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(temporary, backup, ec);
    return Settled(ec, temporary, "backup");
}

}  // namespace

FileVersion ReadFileVersion(const fs::path& file)
{
    FileVersion version;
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
    return facts.regular && facts.ownedByUser && facts.ownerWritable && !facts.othersWritable;
}

bool CopyIfNewerVersion(const fs::path& target, const fs::path& source, const std::string& name)
{
    const fs::path to = target / name;
    const fs::path from = source / name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(to, ec))) return InstallCopy(from, to);
    if (!ReplacesVersion(ReadFileVersion(from), ReadFileVersion(to))) return false;
    return InstallCopy(from, to);
}

int SyncUpgraderFolder(const fs::path& target, const fs::path& programFolder)
{
    if (programFolder.empty()) return 0;
    const fs::path source = programFolder / kUpgraderFolder;
    std::error_code ec;
    fs::create_directory(source, ec);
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
    if (fs::exists(program, ec) && !KeepBackup(program, folder / (name + kBackupSuffix))) return ProgramSwap::Failed;
    const bool copied = InstallCopy(fresh, program);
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
