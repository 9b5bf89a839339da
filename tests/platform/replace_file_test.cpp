// Files replaced whole: what is left when the writer stops between writing and renaming, what a link
// at the name gets, and the modes of new and replaced files.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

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

}  // namespace
