// Files replaced whole: what is left when the writer stops between writing and renaming, what a link
// at the name gets, and the modes of new and replaced files.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/support/file_troubles.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFileTest, AWriterStoppedBeforeTheRenameLeavesTheOldFileWhole)
{
    testsupport::TempDir dir;
    WriteFile(dir / "list.dat", "alice bob");
    // Written in full, then the process ends before the rename.
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto file = platform::TemporaryFile::Create(dir.path().string(), "list.dat", nullptr);
        if (!file || !file->Write(Bytes("carol"), nullptr)) ::_exit(1);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(ReadFile(dir / "list.dat"), "alice bob");

    // Given up in the same process: the new file goes too.
    for (const auto& name : Names(dir.path()))
        if (name != "list.dat") fs::remove(dir / name);
    {
        auto file = platform::TemporaryFile::Create(dir.path().string(), "list.dat", nullptr);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write(Bytes("carol"), nullptr));
        EXPECT_EQ(file->Path().find(dir.path().string() + "/.list.dat."), 0u) << file->Path();
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"list.dat"});
    EXPECT_EQ(ReadFile(dir / "list.dat"), "alice bob");
}

TEST(ReplaceFileTest, ALinkAtTheNameIsReplacedNotFollowed)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "elsewhere");
    WriteFile(dir / "elsewhere" / "victim", "precious");
    fs::create_symlink(dir / "elsewhere" / "victim", dir / "list.dat");
    std::string error;
    ASSERT_TRUE(platform::ReplaceFileContents((dir / "list.dat").string(), Bytes("new list"), &error)) << error;
    EXPECT_EQ(ReadFile(dir / "elsewhere" / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir / "list.dat"));
    EXPECT_EQ(ReadFile(dir / "list.dat"), "new list");
}

TEST(ReplaceFileTest, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode)
{
    testsupport::TempDir dir;
    const mode_t old = ::umask(027);
    std::string error;
    const bool made = platform::ReplaceFileContents((dir / "new.dat").string(), Bytes("a"), &error);
    ::umask(old);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(fs::status(dir / "new.dat").permissions(), fs::perms(0640));

    WriteFile(dir / "kept.dat", "old");
    fs::permissions(dir / "kept.dat", fs::perms(0604));
    ASSERT_TRUE(platform::ReplaceFileContents((dir / "kept.dat").string(), Bytes("new"), &error)) << error;
    EXPECT_EQ(fs::status(dir / "kept.dat").permissions(), fs::perms(0604));
    EXPECT_EQ(ReadFile(dir / "kept.dat"), "new");
}

TEST(ReplaceFileTest, AFolderThatDoesNotExistIsReported)
{
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(platform::ReplaceFileContents((dir / "no" / "file").string(), Bytes("a"), &error));
    EXPECT_NE(error.find("cannot make a file"), std::string::npos) << error;
}

struct TargetCase {
    const char* name;
    // Puts the thing at `at`; false when it cannot be made here.
    std::function<bool(const fs::path& dir, const fs::path& at)> make;
    bool replaced;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class ReplaceTargetTest : public testing::TestWithParam<TargetCase> {};

// What sits at the name decides: a file the user may write and a link are replaced (the link's file
// untouched), a read-only file, a folder, a pipe or a device is left as it is, unopened.
TEST_P(ReplaceTargetTest, OnlyWritableFilesAndLinksAreReplaced)
{
    const TargetCase& c = GetParam();
    testsupport::TempDir dir;
    WriteFile(dir / "outside", "precious");
    const fs::path at = dir / "player.dat";
    if (!c.make(dir.path(), at)) GTEST_SKIP() << "cannot be made here";
    const auto type = fs::symlink_status(at).type();
    std::string error;
    EXPECT_EQ(platform::MayReplace(at.string(), &error), c.replaced) << error;
    bool replaced = false;
    EXPECT_TRUE(testsupport::FinishesWithin(
        std::chrono::seconds(60), [&] { replaced = platform::ReplaceFileContents(at.string(), Bytes("new"), &error); },
        [&] { testsupport::ReleaseFifo(at); }));
    EXPECT_EQ(replaced, c.replaced) << error;
    if (c.replaced) {
        EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular);
        EXPECT_EQ(ReadFile(at), "new");
    } else {
        EXPECT_EQ(fs::symlink_status(at).type(), type);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ReadFile(dir / "outside"), "precious");
    for (const auto& name : Names(dir.path())) EXPECT_NE(name.front(), '.') << "left " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ReplaceTargetTest,
    testing::Values(
        TargetCase{"Missing", [](const fs::path&, const fs::path&) { return true; }, true},
        TargetCase{"Writable", [](const fs::path&, const fs::path& at) { WriteFile(at, "old"); return true; }, true},
        TargetCase{"ReadOnly",
                   [](const fs::path&, const fs::path& at) {
                       WriteFile(at, "old");
                       fs::permissions(at, fs::perms(0444));
                       return true;
                   },
                   false},
        TargetCase{"OwnerReadOnly",
                   [](const fs::path&, const fs::path& at) {
                       WriteFile(at, "old");
                       fs::permissions(at, fs::perms(0466));
                       return true;
                   },
                   false},
        TargetCase{"Link", [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "outside", at); return true; }, true},
        TargetCase{"Fifo", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Fifo); }, false},
        TargetCase{"Folder", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Folder); }, false},
        TargetCase{"Device", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Device); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A link at the name is replaced by a file of the mode new files get, not the mode of the link's file.
TEST(ReplaceFileTest, TheModeIsNeverReadThroughALink)
{
    testsupport::TempDir dir;
    WriteFile(dir / "outside", "precious");
    fs::permissions(dir / "outside", fs::perms(0600));
    fs::create_symlink(dir / "outside", dir / "player.dat");
    const mode_t old = ::umask(022);
    std::string error;
    const bool made = platform::ReplaceFileContents((dir / "player.dat").string(), Bytes("new"), &error);
    ::umask(old);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(fs::symlink_status(dir / "player.dat").permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(dir / "outside").permissions(), fs::perms(0600));
}

// A killed writer's temporaries go once they are old enough (or at once, for files whose writers all
// hold one lock); files that only look alike stay.
TEST(ReplaceFileTest, StaleTemporariesAreRemovedByAge)
{
    testsupport::TempDir dir;
    const auto age = [&](const std::string& name, std::chrono::seconds old) {
        WriteFile(dir / name, "x");
        fs::last_write_time(dir / name, fs::file_time_type::clock::now() - old);
    };
    age(".list.dat.AbCdEf012345.part", std::chrono::seconds(120));
    age(".list.dat.ZZZZZZZZZZZZ.part", std::chrono::seconds(0));
    age(".list.dat.short.part", std::chrono::seconds(120));
    age(".other.dat.AbCdEf012345.part", std::chrono::seconds(120));
    age("list.dat", std::chrono::seconds(120));
    const std::string list = (dir / "list.dat").string();

    EXPECT_EQ(platform::RemoveStaleTemporaries(list, std::chrono::seconds(60)), 1);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".list.dat.ZZZZZZZZZZZZ.part", ".list.dat.short.part",
                                                            ".other.dat.AbCdEf012345.part", "list.dat"}));
    EXPECT_EQ(platform::RemoveStaleTemporaries(list, std::chrono::seconds(0)), 1);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".list.dat.short.part", ".other.dat.AbCdEf012345.part", "list.dat"}));
}

struct LinkCase {
    const char* name;
    std::function<void(const fs::path& program, const fs::path& backup)> before;
};

// The backup becomes a second name of the program whatever had its name, and no temporary is left,
// also when it already was one (a rename of a name over another name of the same file does nothing).
TEST(ReplaceWithLinkTest, TheTargetBecomesASecondNameAndNothingIsLeft)
{
    const LinkCase cases[] = {
        {"Missing", [](const fs::path&, const fs::path&) {}},
        {"AnotherFile", [](const fs::path&, const fs::path& backup) { WriteFile(backup, "older"); }},
        {"AlreadyLinked", [](const fs::path& program, const fs::path& backup) { fs::create_hard_link(program, backup); }},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        WriteFile(dir / "program", "program");
        c.before(dir / "program", dir / "program.backup");
        for (int entry = 0; entry < 3; ++entry) {
            std::string error;
            EXPECT_TRUE(platform::ReplaceWithLink((dir / "program").string(), (dir / "program.backup").string(), &error))
                << error;
        }
        EXPECT_TRUE(fs::equivalent(dir / "program", dir / "program.backup"));
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"program", "program.backup"}));
    }
}

struct LockCase {
    const char* name;
    std::function<bool(const fs::path& dir, const fs::path& at)> make;
};

// A lock file that is a link, a folder or a pipe is never held (and never followed or opened to wait).
TEST(FileLockTest, OnlyARegularLockFileIsHeld)
{
    const LockCase cases[] = {
        {"Link", [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "outside", at); return true; }},
        {"DanglingLink", [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "none", at); return true; }},
        {"Folder", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Folder); }},
        {"Fifo", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Fifo); }},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        WriteFile(dir / "outside", "precious");
        ASSERT_TRUE(c.make(dir.path(), dir / "x.lock"));
        const platform::FileLock lock((dir / "x.lock").string());
        EXPECT_FALSE(lock.Held());
        EXPECT_FALSE(lock.Error().empty());
        EXPECT_EQ(ReadFile(dir / "outside"), "precious");
        EXPECT_FALSE(fs::exists(dir / "none"));
    }
    testsupport::TempDir dir;
    const platform::FileLock made((dir / "x.lock").string());
    EXPECT_TRUE(made.Held()) << made.Error();
}

}  // namespace
