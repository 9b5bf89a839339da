// The client's self-update: the version table of the updater's files, what the sync refuses to copy,
// and the program swap that always leaves a program file in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "client/screens/self_update.h"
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
    EXPECT_FALSE(fs::exists(dir / "dst" / ".up.dll.part")) << "no temporary file is left";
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

TEST_F(ProgramSwapTest, NewFileWritableByOthersIsRefused)
{
    WriteFile(dir / "quorvane2.new", "planted program");
    fs::permissions(dir / "quorvane2.new", fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(SwapClientProgram(dir.path(), "quorvane2"), ProgramSwap::Refused);
    EXPECT_EQ(ReadFile(dir / "quorvane2"), "old program");
}

}  // namespace
