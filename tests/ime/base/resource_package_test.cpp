/*
 * Checks that package entries are found by their full names and that a damaged directory does not
 * lead a read outside the bytes given. A small valid package is built in memory, single directory
 * fields are overwritten at fixed byte offsets, and every variant goes through one table-driven
 * loop with a fresh reader. A second test reads a real file by relative path and looks at what
 * survives a failed lookup.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ime/base/resource/resource_package.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/ime_package.h"

namespace {

using imetest::Bytes;

// The first two names differ only in case, so a lookup treats them as equal and the data tells
// which one answered. The third name is unique and its record comes last.
std::vector<std::uint8_t> TwoEntries()
{
    return BuildImePackage({{"wenlex\\ime1.img", Bytes("first")}, {"wenlex\\IME1.IMG", Bytes("second")},
                            {"wenlex\\eng-8-16.fnt", Bytes("latin!")}});
}

// Stores v least significant byte first. Shifting the unsigned form keeps negative values well
// defined: -1 becomes four 0xFF bytes. The caller keeps at + 3 inside p.
void PutI32(std::vector<std::uint8_t>& p, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

struct PackageCase {
    const char* what;
    std::vector<std::uint8_t> package;
    const char* name;
    const char* expected;   // null: no entry
};

std::vector<PackageCase> Cases()
{
    std::vector<PackageCase> cases;
    cases.push_back({"exact name", TwoEntries(), "wenlex\\eng-8-16.fnt", "latin!"});
    cases.push_back({"case ignored, the first of two equal names wins", TwoEntries(), "WENLEX\\Ime1.img", "first"});
    cases.push_back({"unknown name", TwoEntries(), "wenlex\\ime2.img", nullptr});
    cases.push_back({"name without its folder", TwoEntries(), "ime1.img", nullptr});
    cases.push_back({"count 0", BuildImePackage({}), "wenlex\\ime1.img", nullptr});
    cases.push_back({"empty file", {}, "wenlex\\ime1.img", nullptr});
    cases.push_back({"shorter than the count", {1, 0}, "wenlex\\ime1.img", nullptr});

    auto negative = TwoEntries();
    PutI32(negative, 0, -1);
    cases.push_back({"negative count", negative, "wenlex\\ime1.img", nullptr});

    auto bigCount = TwoEntries();
    // A million records of 264 bytes would take 264,000,000 bytes, so the lookup has to give up
    // although the first record is intact.
    PutI32(bigCount, 0, 1000000);
    cases.push_back({"directory past the end of the file", bigCount, "wenlex\\ime1.img", nullptr});

    auto pastEnd = TwoEntries();
    // After the 4-byte count come records of 264 bytes: 256 for the name, 4 for the offset, 4 for
    // the length. The first length is therefore at byte 264.
    PutI32(pastEnd, 4 + 256 + 4, 1000);   // length of the first entry
    cases.push_back({"an entry past the end is skipped, the next equal name answers", pastEnd, "wenlex\\ime1.img", "second"});

    auto negativeOffset = TwoEntries();
    PutI32(negativeOffset, 4 + 256, -4);
    cases.push_back({"negative offset is skipped", negativeOffset, "wenlex\\ime1.img", "second"});

    auto overflow = TwoEntries();
    // The third record starts at 4 + 528 = 532, which puts its offset at 788 and its length at
    // 792. Each value fits a signed 32-bit integer but their sum does not: wrapped, it would be
    // -32 and pass a plain comparison with the file size.
    PutI32(overflow, 4 + 264 * 2 + 256, 0x7FFFFFF0);
    PutI32(overflow, 4 + 264 * 2 + 260, 0x7FFFFFF0);
    cases.push_back({"offset plus length overflowing", overflow, "wenlex\\eng-8-16.fnt", nullptr});

    auto unterminated = TwoEntries();
    std::memset(&unterminated[4 + 2 * 264], 'x', 256);
    cases.push_back({"a name filling its whole field never equals a shorter name", unterminated, "wenlex\\eng-8-16.fnt", nullptr});

    auto truncated = TwoEntries();
    truncated.resize(truncated.size() - 3);
    cases.push_back({"the last entry cut short", truncated, "wenlex\\eng-8-16.fnt", nullptr});
    cases.push_back({"entries before the cut still read", truncated, "wenlex\\ime1.img", "first"});
    return cases;
}

TEST(ResourcePackageTest, ReadsEntriesOnlyWithinTheFile)
{
    for (const PackageCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        CResourcePackage package;
        int length = -1;
        const std::uint8_t* data = package.ReadEntryFrom(c.package, c.name, &length);
        if (!c.expected) {
            EXPECT_EQ(data, nullptr);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)), c.expected);
    }
}

TEST(ResourcePackageTest, ReadsThePackageFileRelativeToTheWorkingFolder)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "wenlex");
    testsupport::WriteFile(dir / "wenlex" / "ime.img", TwoEntries());
    imetest::WorkingFolder here(dir.path());

    CResourcePackage package;
    int length = 0;
    const std::uint8_t* first = package.ReadEntry("wenlex\\ime.img", "wenlex\\ime1.img", &length);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), 5), "first");
    // Equal names are counted separately, including the one that a lookup passes over.
    EXPECT_EQ(package.Count(), 3);
    // A failed read keeps the entry read before.
    EXPECT_EQ(package.ReadEntry("wenlex\\ime.img", "wenlex\\none", &length), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), 5), "first");
    EXPECT_EQ(package.ReadEntry("wenlex\\missing.img", "wenlex\\ime1.img", &length), nullptr);
}

}  // namespace
