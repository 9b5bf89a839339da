// The client's self-update: the version table of the updater's files, what the sync refuses to copy,
// and the program swap that always leaves a program file in place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include "client/screens/self_update.h"
#include "tests/support/file_troubles.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A file whose bytes hold a fixed version record (or none), with `tag` to tell copies apart.
std::string Versioned(const std::string& tag, std::optional<std::pair<std::uint32_t, std::uint32_t>> version)
{
    std::string bytes = "MZ" + tag + std::string(40, 'x');
    if (version) {
        const auto le = [](std::uint32_t v) {
            return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                               static_cast<char>(v >> 24)};
        };
        bytes += std::string("\xBD\x04\xEF\xFE", 4) + le(0x10000) + le(version->first) + le(version->second);
    }
    return bytes + "tail";
}

using V = std::optional<std::pair<std::uint32_t, std::uint32_t>>;

TEST(FileVersionTest, RecordIsFoundAnywhereAndMissingOneIsAbsent)
{
    testsupport::TempDir dir;
    WriteFile(dir / "a", Versioned("a", V{{0x00020003, 0x00040005}}));
    const FileVersion a = ReadFileVersion(dir / "a");
    EXPECT_TRUE(a.present);
    EXPECT_EQ(a.mostSignificant, 0x00020003u);
    EXPECT_EQ(a.leastSignificant, 0x00040005u);
    WriteFile(dir / "b", Versioned("b", std::nullopt));
    EXPECT_FALSE(ReadFileVersion(dir / "b").present);
    // A record straddling the reader's chunks, and one cut off by the end of the file.
    WriteFile(dir / "c", std::string(64 * 1024 - 6, 'z') + Versioned("", V{{1, 2}}));
    EXPECT_EQ(ReadFileVersion(dir / "c").leastSignificant, 2u);
    WriteFile(dir / "d", std::string("\xBD\x04\xEF\xFE\x00\x00", 6));
    EXPECT_FALSE(ReadFileVersion(dir / "d").present);
}

struct VersionCase {
    const char* name;
    V source;
    V target;          // nullopt: the target has no record
    bool targetExists;
    bool copied;
};

class CopyIfNewerTest : public testing::TestWithParam<VersionCase> {};

TEST_P(CopyIfNewerTest, VersionTable)
{
    const VersionCase& c = GetParam();
    testsupport::TempDir dir;
    fs::create_directories(dir / "src");
    fs::create_directories(dir / "dst");
    WriteFile(dir / "src" / "up.dll", Versioned("new", c.source));
    if (c.targetExists) WriteFile(dir / "dst" / "up.dll", Versioned("old", c.target));
    EXPECT_EQ(CopyIfNewerVersion(dir / "dst", dir / "src", "up.dll"), c.copied);
    EXPECT_EQ(ReadFile(dir / "dst" / "up.dll"), Versioned(c.copied ? "new" : "old", c.copied ? c.source : c.target));
    for (const auto& entry : fs::directory_iterator(dir / "dst"))
        EXPECT_EQ(entry.path().filename(), "up.dll") << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CopyIfNewerTest,
    testing::Values(VersionCase{"Missing", V{{1, 0}}, std::nullopt, false, true},
                    VersionCase{"MissingWithoutRecord", std::nullopt, std::nullopt, false, true},
                    VersionCase{"Equal", V{{1, 5}}, V{{1, 5}}, true, false},
                    VersionCase{"Older", V{{1, 4}}, V{{1, 5}}, true, false},
                    VersionCase{"OlderMostSignificant", V{{1, 9}}, V{{2, 0}}, true, false},
                    VersionCase{"HigherLeastSignificant", V{{1, 6}}, V{{1, 5}}, true, true},
                    VersionCase{"HigherMostSignificant", V{{2, 0}}, V{{1, 9}}, true, true},
                    VersionCase{"UnsignedWords", V{{0x80000000u, 0}}, V{{1, 0}}, true, true},
                    VersionCase{"RecordOverNone", V{{0, 0}}, std::nullopt, true, true},
                    VersionCase{"NoneOverRecord", std::nullopt, V{{0, 0}}, true, false},
                    VersionCase{"NoneOverNone", std::nullopt, std::nullopt, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncUpgraderFolderTest, CopiesOnlyInstallableFiles)
{
    testsupport::TempDir dir;
    const fs::path upgrader = dir / "prog" / "upgrader";
    fs::create_directories(upgrader);
    fs::create_directories(dir / "updater");
    WriteFile(upgrader / "fine.exe", Versioned("a", V{{1, 0}}));
    WriteFile(upgrader / "readonly.exe", Versioned("b", V{{1, 0}}));
    fs::permissions(upgrader / "readonly.exe", fs::perms::owner_write, fs::perm_options::remove);
    WriteFile(upgrader / "shared.exe", Versioned("c", V{{1, 0}}));
    fs::permissions(upgrader / "shared.exe", fs::perms::others_write, fs::perm_options::add);
    WriteFile(upgrader / ".hidden", Versioned("d", V{{1, 0}}));
    fs::create_directories(upgrader / "folder");
    fs::create_symlink(upgrader / "fine.exe", upgrader / "link.exe");

    EXPECT_EQ(SyncUpgraderFolder(dir / "updater", dir / "prog"), 1);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "updater")) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"fine.exe"});
    EXPECT_EQ(SyncUpgraderFolder(dir / "updater", dir / "prog"), 0) << "equal versions are left alone";
}

TEST(SyncUpgraderFolderTest, MakesAMissingUpgraderFolder)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "prog");
    EXPECT_EQ(SyncUpgraderFolder(dir / "updater", dir / "prog"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "prog" / "upgrader"));
}

class ProgramSwapTest : public testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(dir / "quorvane2", "old program");
        fs::permissions(dir / "quorvane2", fs::perms::owner_exec, fs::perm_options::add);
    }
    testsupport::TempDir dir;
};

TEST_F(ProgramSwapTest, NoNewFileChangesNothing)
{
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::NoNewFile);
    EXPECT_EQ(ReadFile(dir / "quorvane2"), "old program");
    EXPECT_FALSE(fs::exists(dir / "quorvane2.backup"));
}

TEST_F(ProgramSwapTest, NewFileIsInstalledOnceWithTheOldKeptAsBackup)
{
    WriteFile(dir / "quorvane2.new", "new program");
    fs::permissions(dir / "quorvane2.new", fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Swapped);
    EXPECT_EQ(ReadFile(dir / "quorvane2"), "new program");
    EXPECT_EQ(ReadFile(dir / "quorvane2.backup"), "old program");
    EXPECT_EQ(ReadFile(dir / "quorvane2.new"), "new program") << "the new file stays";
    EXPECT_NE(fs::status(dir / "quorvane2").permissions() & fs::perms::owner_exec, fs::perms::none);
    // The same new file again: nothing to do, the backup stays the old program.
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Unchanged);
    EXPECT_EQ(ReadFile(dir / "quorvane2.backup"), "old program");
}

TEST_F(ProgramSwapTest, BackupAlreadyPresentStillLeavesARunnableProgram)
{
    WriteFile(dir / "quorvane2.backup", "older program");
    WriteFile(dir / "quorvane2.new", "new program");
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Swapped);
    EXPECT_EQ(ReadFile(dir / "quorvane2"), "new program");
    EXPECT_EQ(ReadFile(dir / "quorvane2.backup"), "old program");
}

// The backup is already a second name of the installed program (a swap whose copy failed left it so):
// it stays as it is, and no entry of the server selection leaves a temporary file behind.
TEST_F(ProgramSwapTest, ABackupThatIsAlreadyALinkOfTheProgramIsLeftAsItIs)
{
    fs::create_hard_link(dir / "quorvane2", dir / "quorvane2.backup");
    WriteFile(dir / "quorvane2.new", "new program");
    const auto hidden = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().filename().string().front() == '.') names.push_back(entry.path().filename().string());
        return names;
    };
    for (int entry = 0; entry < 3; ++entry) {
        const testsupport::FullDisk full;   // the copy fails: the next entry tries again
        EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Failed);
    }
    EXPECT_EQ(hidden(), std::vector<std::string>{});
    EXPECT_TRUE(fs::equivalent(dir / "quorvane2", dir / "quorvane2.backup"));
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Swapped);
    EXPECT_EQ(ReadFile(dir / "quorvane2"), "new program");
    EXPECT_EQ(ReadFile(dir / "quorvane2.backup"), "old program");
    EXPECT_EQ(hidden(), std::vector<std::string>{});
}

TEST_F(ProgramSwapTest, NewFileWritableByOthersIsRefused)
{
    WriteFile(dir / "quorvane2.new", "planted program");
    fs::permissions(dir / "quorvane2.new", fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Refused);
    EXPECT_EQ(ReadFile(dir / "quorvane2"), "old program");
}

// A program file that runs: a shell script ending with exit code 7.
constexpr const char* kRunnable = "#!/bin/sh\nexit 7\n";

// Links planted at the names the copies were once written under: nothing outside the installation
// changes, and the program and the updater's file are regular files holding the new contents.
TEST(SelfUpdateLinksTest, LinksAtTemporaryNamesAreNeverWrittenThrough)
{
    testsupport::TempDir dir;
    const fs::path prog = dir / "prog", updater = dir / "updater", outside = dir / "outside";
    for (const auto& folder : {prog / "upgrader", updater, outside}) fs::create_directories(folder);
    WriteFile(prog / "quorvane2", "old program");
    fs::permissions(prog / "quorvane2", fs::perms(0755));
    WriteFile(prog / "quorvane2.new", kRunnable);
    fs::permissions(prog / "quorvane2.new", fs::perms(0755));
    WriteFile(prog / "upgrader" / "up.dll", Versioned("new", V{{2, 0}}));
    WriteFile(updater / "up.dll", Versioned("old", V{{1, 0}}));
    const std::vector<std::pair<fs::path, std::string>> planted = {
        {prog / ".quorvane2.part", "victim1"},
        {prog / ".quorvane2.backup.part", "victim2"},
        {updater / ".up.dll.part", "victim3"},
    };
    for (const auto& [link, victim] : planted) {
        WriteFile(outside / victim, "precious");
        fs::permissions(outside / victim, fs::perms(0644));
        fs::create_symlink(outside / victim, link);
    }

    EXPECT_EQ(SyncUpgraderFolder(updater, prog), 1);
    EXPECT_EQ(SwapClientProgram(prog, "quorvane2"), ProgramSwap::Swapped);

    for (const auto& [link, victim] : planted) {
        EXPECT_EQ(ReadFile(outside / victim), "precious") << victim;
        EXPECT_EQ(fs::status(outside / victim).permissions(), fs::perms(0644)) << victim;
    }
    EXPECT_EQ(fs::symlink_status(prog / "quorvane2").type(), fs::file_type::regular);
    EXPECT_EQ(fs::symlink_status(updater / "up.dll").type(), fs::file_type::regular);
    EXPECT_EQ(ReadFile(updater / "up.dll"), Versioned("new", V{{2, 0}}));
    EXPECT_EQ(ReadFile(prog / "quorvane2.backup"), "old program");
    EXPECT_EQ(testsupport::RunProgram({(prog / "quorvane2").string()}).exitCode, 7) << "the program starts";
}

// The group a file belongs to when it is not the user's primary group; 0 when it cannot be given one.
gid_t OtherGroup(const fs::path& file)
{
    const gid_t other = ::getegid() == 1234 ? 1235 : 1234;
    return ::chown(file.c_str(), static_cast<uid_t>(-1), other) == 0 ? other : 0;
}

struct NewProgramCase {
    const char* name;
    unsigned mode;           // the mode of <program>.new
    bool otherGroup;         // it belongs to a group that is not the user's primary group
    ProgramSwap result;
};

void PrintTo(const NewProgramCase& c, std::ostream* out) { *out << c.name; }

class NewProgramModeTest : public testing::TestWithParam<NewProgramCase> {};

// The installed program takes the running program's mode (less group and others' write), so it starts
// whatever the mode of the new file; a new file the user cannot read, or that another group may write,
// is refused and the old program stays.
TEST_P(NewProgramModeTest, InstalledProgramStarts)
{
    const NewProgramCase& c = GetParam();
    testsupport::TempDir dir;
    WriteFile(dir / "quorvane2", "#!/bin/sh\nexit 5\n");
    fs::permissions(dir / "quorvane2", fs::perms(0775));
    WriteFile(dir / "quorvane2.new", kRunnable);
    fs::permissions(dir / "quorvane2.new", fs::perms(c.mode));
    if (c.otherGroup && OtherGroup(dir / "quorvane2.new") == 0) GTEST_SKIP() << "no other group can be given";

    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), c.result);
    const bool swapped = c.result == ProgramSwap::Swapped;
    EXPECT_EQ(testsupport::RunProgram({(dir / "quorvane2").string()}).exitCode, swapped ? 7 : 5);
    if (swapped) {
        EXPECT_EQ(fs::status(dir / "quorvane2").permissions(), fs::perms(0755));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NewProgramModeTest,
    testing::Values(NewProgramCase{"NotExecutable", 0644, false, ProgramSwap::Swapped},
                    NewProgramCase{"Unreadable", 0200, false, ProgramSwap::Refused},
                    NewProgramCase{"WritableByOwnGroup", 0664, false, ProgramSwap::Swapped},
                    NewProgramCase{"WritableByAnotherGroup", 0664, true, ProgramSwap::Refused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncUpgraderFolderTest, FileWritableByAnotherGroupIsNotCopied)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "prog" / "upgrader");
    fs::create_directories(dir / "updater");
    WriteFile(dir / "prog" / "upgrader" / "up.dll", Versioned("a", V{{1, 0}}));
    fs::permissions(dir / "prog" / "upgrader" / "up.dll", fs::perms(0664));
    if (OtherGroup(dir / "prog" / "upgrader" / "up.dll") == 0) GTEST_SKIP() << "no other group can be given";
    EXPECT_EQ(SyncUpgraderFolder(dir / "updater", dir / "prog"), 0);
    EXPECT_FALSE(fs::exists(dir / "updater" / "up.dll"));
}

// A pipe or a folder at a target is left alone unopened (a pipe would hold the screen for ever), while the
// other files are still copied.
TEST(SyncUpgraderFolderTest, PipeOrFolderAtATargetIsSkippedUnopened)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "prog" / "upgrader");
    fs::create_directories(dir / "updater" / "folder.dll");
    ASSERT_EQ(::mkfifo((dir / "updater" / "pipe.dll").c_str(), 0600), 0);
    for (const char* name : {"pipe.dll", "folder.dll", "fine.dll"})
        WriteFile(dir / "prog" / "upgrader" / name, Versioned(name, V{{9, 0}}));

    auto sync = std::async(std::launch::async, [&] { return SyncUpgraderFolder(dir / "updater", dir / "prog"); });
    if (sync.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Let the blocked reader go before failing.
        const int writer = ::open((dir / "updater" / "pipe.dll").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        sync.wait();
        FAIL() << "the sync opened the pipe";
    }
    EXPECT_EQ(sync.get(), 1);
    EXPECT_EQ(fs::symlink_status(dir / "updater" / "pipe.dll").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(dir / "updater" / "folder.dll"));
    EXPECT_EQ(ReadFile(dir / "updater" / "fine.dll"), Versioned("fine.dll", V{{9, 0}}));
}

// A rival who can rename in the program's folder or in the upgrader folder swaps a file that would be
// refused (writable by others, or another user's) in by name right after the update opened the checked
// one. Whatever is installed is the checked file, or nothing: the rules, the version, the comparison
// and the copy are all taken from the one open file.
struct RenamedInCase {
    const char* name;
    bool program;                 // <program>.new; else a file of the upgrader folder
    std::string checked;          // what the update opened
    std::string swappedIn;        // what the rival renames over it
    bool otherOwner;              // the swapped-in file is another user's (else writable by others)
    std::string installed;        // the program's or the updater's file afterwards
};

void PrintTo(const RenamedInCase& c, std::ostream* out) { *out << c.name; }

class RenamedInTest : public testing::TestWithParam<RenamedInCase> {};

TEST_P(RenamedInTest, WhatIsInstalledIsTheCheckedFileOrNothing)
{
    const RenamedInCase& c = GetParam();
    testsupport::TempDir dir;
    const fs::path prog = dir / "prog", updater = dir / "updater";
    fs::create_directories(prog / "upgrader");
    fs::create_directories(updater);
    WriteFile(prog / "quorvane2", "#!/bin/sh\nexit 5\n");
    fs::permissions(prog / "quorvane2", fs::perms(0755));
    WriteFile(updater / "up.dll", Versioned("installed", V{{2, 0}}));
    const fs::path source = c.program ? prog / "quorvane2.new" : prog / "upgrader" / "up.dll";
    WriteFile(source, c.checked);
    fs::permissions(source, fs::perms(0755));
    // The rival's file, ready beside the source.
    const fs::path rival = source.parent_path() / "rival";
    WriteFile(rival, c.swappedIn);
    fs::permissions(rival, fs::perms(c.otherOwner ? 0755 : 0777));
    if (c.otherOwner && ::chown(rival.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no file of another user can be made";

    int swaps = 0;
    SetSelfUpdateOpenHook([&](const fs::path& opened) {
        if (opened == source && swaps++ == 0) fs::rename(rival, source);
    });
    if (c.program)
        SwapClientProgram(prog, "quorvane2");
    else
        SyncUpgraderFolder(updater, prog);
    SetSelfUpdateOpenHook({});
    EXPECT_EQ(swaps, 1) << "the rival's moment came";
    EXPECT_EQ(ReadFile(c.program ? prog / "quorvane2" : updater / "up.dll"), c.installed);
}

const std::string kChecked = "#!/bin/sh\nexit 7\n";
const std::string kRival = "#!/bin/sh\nexit 9\n";

INSTANTIATE_TEST_SUITE_P(
    Sources, RenamedInTest,
    testing::Values(
        RenamedInCase{"NewProgramWritableByOthers", true, kChecked, kRival, false, kChecked},
        RenamedInCase{"NewProgramOfAnotherUser", true, kChecked, kRival, true, kChecked},
        RenamedInCase{"UnchangedNewProgram", true, "#!/bin/sh\nexit 5\n", kRival, false, "#!/bin/sh\nexit 5\n"},
        RenamedInCase{"UpgraderFileWritableByOthers", false, Versioned("checked", V{{3, 0}}), Versioned("rival", V{{4, 0}}),
                      false, Versioned("checked", V{{3, 0}})},
        RenamedInCase{"UpgraderFileOfAnotherUser", false, Versioned("checked", V{{3, 0}}), Versioned("rival", V{{4, 0}}), true,
                      Versioned("checked", V{{3, 0}})},
        RenamedInCase{"OlderUpgraderFile", false, Versioned("checked", V{{1, 0}}), Versioned("rival", V{{4, 0}}), false,
                      Versioned("installed", V{{2, 0}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SyncUpgraderFolderTest, UpgraderThatIsALinkIsNotRead)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "prog");
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "updater");
    WriteFile(dir / "elsewhere" / "up.dll", Versioned("planted", V{{1, 0}}));
    fs::create_directory_symlink(dir / "elsewhere", dir / "prog" / "upgrader");
    EXPECT_EQ(SyncUpgraderFolder(dir / "updater", dir / "prog"), 0);
    EXPECT_FALSE(fs::exists(dir / "updater" / "up.dll"));
    EXPECT_TRUE(fs::is_symlink(dir / "prog" / "upgrader")) << "left as it is";
}

}  // namespace
