// The client's part in its own update, run at every entry of the server selection screen: the updater's
// files left in the `upgrader` folder beside the program are copied into the updater's folder when they
// are missing there or newer, and a new program `<program>.new` beside the program is installed in its
// place, the old one kept as `<program>.backup`. Failures are silent (debug lines only) and the screen
// goes on; nothing waits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// A file's version from its fixed version record: the bytes BD 04 EF FE, a 4-byte structure version,
// then the most and the least significant version words (all little-endian). A file without a record
// counts as 0.0.
struct FileVersion {
    bool present = false;
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
};

FileVersion ReadFileVersion(const std::filesystem::path& file);
// Whether a source of this version replaces an existing target: a higher version does; a source with a
// record replaces a target without one; a source without one never replaces anything.
bool ReplacesVersion(const FileVersion& source, const FileVersion& target);

// The updater's folder (the `updater_path` setting); empty when the installation names none.
std::string ReadUpgraderPath();

// A file that may be installed: a regular, not hidden file owned by the user, readable and writable by
// its owner, not writable by others, and writable by its group only when that group is the user's
// primary group.
bool IsInstallableFile(const std::filesystem::path& file);

// Copies source/name to target/name when the target has no such file or an older version; a target that
// is neither a regular file nor a link (a folder, a pipe, a device) is left alone unopened. The copy is
// written beside the target as a new file of its own and renamed over it, with the source's permission
// bits less group and others' write. True when it copied.
bool CopyIfNewerVersion(const std::filesystem::path& target, const std::filesystem::path& source,
                        const std::string& name);
// Copies every installable file of programFolder/upgrader into target that CopyIfNewerVersion takes
// (the upgrader folder is made when missing; one that is a link is not read). Returns the files copied.
int SyncUpgraderFolder(const std::filesystem::path& target, const std::filesystem::path& programFolder);

// Whether the new program differs from the installed one (their bytes differ, or the installed one is
// missing).
bool IsNewClientExecutable(const std::filesystem::path& newFile, const std::filesystem::path& oldFile);

enum class ProgramSwap {
    NoNewFile,   // no <program>.new
    Unchanged,   // its bytes are the installed program's
    Refused,     // not an installable file
    Swapped,     // installed; the old program is <program>.backup
    Failed,      // nothing changed
};

// Installs folder/<program>.new as folder/<program>: the new file is copied to a new file of its own in
// the folder with the installed program's mode (less group and others' write), the old program is kept
// as the backup (replacing an older backup), and the copy is renamed into place, so a program file
// exists at every moment. The new file stays.
ProgramSwap SwapClientProgram(const std::filesystem::path& folder, std::string_view programName);

// Both steps for the running program: the folder sync (when an updater folder is set), then the swap.
void RunSelfUpdate();
