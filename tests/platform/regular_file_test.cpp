// A file from outside is checked on its open descriptor and never read past its limit: a file that grows
// after the check (or whose size the system does not tell) is refused where it passes the limit.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/regular_file.h"
#include "tests/support/test_support.h"

namespace {

using platform::RegularFile;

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
