// The client's part in its own update, run at every entry of the server selection screen: the updater's
// files left in the `upgrader` folder beside the program are copied into the updater's folder when they
// are missing there or newer, and a new program `<program>.new` beside the program is installed in its
// place, the old one kept as `<program>.backup`. Failures are silent (debug lines only) and the screen
// goes on; nothing waits. Each file installed from is opened once, never through a link; every rule
// (kind, owner, mode), its version, the comparison and the copy are taken from that one open file, so a
// file swapped in by name meanwhile is never installed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_facts.h"
#include "platform/regular_file.h"

// A file's version from its fixed version record: the bytes BD 04 EF FE, a 4-byte structure version,
// then the most and the least significant version words (all little-endian). A file without a record
// counts as 0.0.
struct FileVersion {
    bool present = false;
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
};

FileVersion ReadFileVersion(const std::filesystem::path& file);
FileVersion ReadFileVersion(platform::RegularFile& file);
// Whether a source of this version replaces an existing target: a higher version does; a source with a
// record replaces a target without one; a source without one never replaces anything.
bool ReplacesVersion(const FileVersion& source, const FileVersion& target);

// The updater's folder (the `updater_path` setting); empty when the installation names none.
std::string ReadUpgraderPath();

// A file that may be installed, by its name and the facts of the open file: a regular, not hidden file
// owned by the user, readable and writable by its owner, not writable by others, and writable by its
// group only when that group is the user's primary group.
bool IsInstallableFile(std::string_view name, const platform::FileFacts& facts);

// Copies `source` (open, and found installable) to target/name when the target has no such file or an
// older version (a link there reads as no version and is replaced, never followed); a target that is
// neither a regular file nor a link (a folder, a pipe, a device) is left alone unopened. The copy is
// written beside the target as a new file of its own and renamed over it, with the source's permission
// bits less group and others' write. True when it copied.
bool CopyIfNewerVersion(const std::filesystem::path& target, platform::RegularFile& source, const std::string& name);
// The same for the file source/name, opened here; one that is not installable is not copied.
bool CopyIfNewerVersion(const std::filesystem::path& target, const std::filesystem::path& source,
                        const std::string& name);
// Copies every installable file of programFolder/upgrader into target that CopyIfNewerVersion takes
// (the upgrader folder is made when missing; one that is a link is not read). Returns the files copied.
int SyncUpgraderFolder(const std::filesystem::path& target, const std::filesystem::path& programFolder);

// Whether the open new program differs from the installed one (their bytes differ, or the installed one
// is missing or no regular file).
bool IsNewClientExecutable(platform::RegularFile& newFile, const std::filesystem::path& oldFile);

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

// Test tooling: called right after each file installed from is opened, with its path, so that a test can
// swap the file by name there as a rival renaming in the folder would. Empty: nothing is called.
void SetSelfUpdateOpenHook(std::function<void(const std::filesystem::path& source)> hook);
