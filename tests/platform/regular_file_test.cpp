// Files read from outside: opened once without following a link or waiting, and read only when that
// open found a regular file, within a bound; folders read through one open.
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/support/file_troubles.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::FileRefusal;
using platform::RegularFile;

std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

struct KindCase {
    const char* name;
    std::function<bool(const fs::path& dir, const fs::path& at)> make;   // false: cannot be made here
    FileRefusal refusal;
};

void PrintTo(const KindCase& c, std::ostream* out) { *out << c.name; }

class RegularFileKindTest : public testing::TestWithParam<KindCase> {};

// Whatever sits at the name, the open returns at once; only a regular file is open.
TEST_P(RegularFileKindTest, OnlyARegularFileIsOpened)
{
    const KindCase& c = GetParam();
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "real", "contents");
    const fs::path at = dir / "at";
    if (!c.make(dir.path(), at)) GTEST_SKIP() << "cannot be made here";
    std::optional<std::vector<std::uint8_t>> bytes;
    FileRefusal why = FileRefusal::None;
    const bool returned = testsupport::FinishesWithin(
        std::chrono::seconds(60), [&] { bytes = platform::ReadRegularFile(at.string(), 100, &why); },
        [&] { testsupport::ReleaseFifo(at); });
    EXPECT_TRUE(returned) << "the open waited";
    EXPECT_EQ(why, c.refusal);
    EXPECT_EQ(bytes.has_value(), c.refusal == FileRefusal::None);
    if (bytes) {
        EXPECT_EQ(Text(bytes), "contents");
    }
    EXPECT_EQ(testsupport::ReadFile(dir / "real"), "contents");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RegularFileKindTest,
    testing::Values(
        KindCase{"Regular", [](const fs::path&, const fs::path& at) { testsupport::WriteFile(at, "contents"); return true; },
                 FileRefusal::None},
        KindCase{"Missing", [](const fs::path&, const fs::path&) { return true; }, FileRefusal::Missing},
        KindCase{"LinkToAFile", [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "real", at); return true; },
                 FileRefusal::Link},
        KindCase{"DanglingLink", [](const fs::path& dir, const fs::path& at) { fs::create_symlink(dir / "none", at); return true; },
                 FileRefusal::Link},
        KindCase{"Fifo", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Fifo); },
                 FileRefusal::NotRegular},
        KindCase{"Folder", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Folder); },
                 FileRefusal::NotRegular},
        KindCase{"Device", [](const fs::path&, const fs::path& at) { return testsupport::MakeNotRegular(at, testsupport::NotRegular::Device); },
                 FileRefusal::NotRegular}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegularFileTest, TheBoundRefusesOrCutsAndEveryReadStartsAtTheBeginning)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "f", "abcdef");
    RegularFile file = RegularFile::Open((dir / "f").string());
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    EXPECT_EQ(file.Size(), 6u);
    EXPECT_EQ(Text(file.ReadAll(6)), "abcdef");
    EXPECT_EQ(Text(file.ReadPrefix(4)), "abcd");
    EXPECT_EQ(Text(file.ReadAll(5)), "<none>");
    EXPECT_EQ(file.Refusal(), FileRefusal::TooLarge);
    std::uint8_t two[2] = {};
    std::size_t got = 0;
    EXPECT_TRUE(file.ReadAt(4, two, got, nullptr));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(two, two + 2), "ef");

    // What was opened is what is read, whatever is renamed over the name afterwards.
    testsupport::WriteFile(dir / "g", "planted");
    fs::rename(dir / "g", dir / "f");
    EXPECT_EQ(Text(file.ReadAll(100)), "abcdef");
    EXPECT_TRUE(file.Facts().regular);
}

// The folder's entries come from the folder that was opened, even after another folder took its name.
TEST(FolderTest, EntriesComeFromTheOpenFolderAndALinkIsNotOpened)
{
    testsupport::TempDir dir;
    fs::create_directories(dir / "mine");
    fs::create_directories(dir / "theirs");
    testsupport::WriteFile(dir / "mine" / "a", "mine");
    testsupport::WriteFile(dir / "theirs" / "a", "theirs");
    testsupport::WriteFile(dir / "theirs" / "b", "theirs");

    const platform::Folder folder = platform::Folder::Open((dir / "mine").string());
    ASSERT_TRUE(folder.IsOpen()) << folder.Error();
    fs::rename(dir / "mine", dir / "moved");
    fs::rename(dir / "theirs", dir / "mine");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a"});
    RegularFile a = folder.OpenFile("a");
    EXPECT_EQ(Text(a.ReadAll(100)), "mine");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a"}) << "listed again from the start";

    fs::create_directory_symlink(dir / "mine", dir / "link");
    const platform::Folder link = platform::Folder::Open((dir / "link").string());
    EXPECT_FALSE(link.IsOpen());
    EXPECT_NE(link.Error().find("is a link"), std::string::npos) << link.Error();
}

// A file that grows after the bounded open's check is refused where it passes the bound.
TEST(RegularFileTest, AFileIsReadUpToItsLimitAndNoFurther)
{
    testsupport::TempDir dir;
    const auto path = dir / "grows.bin";
    const struct {
        std::size_t size;      // the file's bytes when it is read (it has 8 when it is opened)
        bool whole;            // read whole; else refused as too large
    } cases[] = {{8, true}, {16, true}, {17, false}, {100000, false}};
    for (const auto& c : cases) {
        testsupport::WriteFile(path, std::string(8, 'a'));
        std::string error;
        auto file = RegularFile::Open(path.string(), 16, &error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->Size(), 8u);
        std::ofstream(path, std::ios::binary | std::ios::app) << std::string(c.size - 8, 'b');
        std::string text;
        EXPECT_EQ(file->ReadRest(text, &error), c.whole) << c.size;
        if (c.whole) {
            EXPECT_EQ(text.size(), c.size);
        } else {
            EXPECT_EQ(error, "is too large (more than 16 bytes)");
        }
        std::uint8_t byte = 0;
        std::size_t got = 0;
        EXPECT_TRUE(file->ReadAt(16, std::span(&byte, 1), got, &error));
        EXPECT_EQ(got, 0u) << "nothing past the limit";
    }
}

}  // namespace
