// Several files replaced as one through a journal: what a reader finds in a journal, and what a
// replacement refuses before it writes anything.
#include "platform/file_journal.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/replace_file.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::JournalEntry;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The names a reader expects, in the order in which the entries were written.
const std::vector<std::string> kNames = {"a.dat", "a.chk"};

// A journal written by a replacement stopped right after it (as a kill there would).
std::string JournalOf(const fs::path& dir, const std::vector<JournalEntry>& entries)
{
    const std::string journal = (dir / "a.journal").string();
    std::string kept;
    // The journal is gone again when ReplaceTogether returns, so its bytes are copied from inside,
    // at the step that reports it renamed into place. Only the first non-empty copy is kept.
    platform::SetFileStepHook([&](const char* step, const std::string& path) {
        if (std::string(step) == "renamed" && path == journal && kept.empty()) kept = testsupport::ReadFile(journal);
    });
    std::string error;
    EXPECT_TRUE(platform::ReplaceTogether(journal, entries, &error)) << error;
    // The hook refers to locals of this function and must not stay set after the return.
    platform::SetFileStepHook({});
    return kept;
}

TEST(FileJournalTest, AWholeJournalGivesItsFilesAndAnyDamageIsFound)
{
    testsupport::TempDir dir;
    const std::vector<JournalEntry> entries = {{"a.dat", Bytes("table")}, {"a.chk", Bytes("sums")}};
    const std::string whole = JournalOf(dir.path(), entries);
    // If the hook never fired there would be nothing to damage, and the index used for the flipped
    // byte would be out of range.
    ASSERT_FALSE(whole.empty());
    EXPECT_FALSE(fs::exists(dir / "a.journal")) << "removed once the files are replaced";
    EXPECT_EQ(testsupport::ReadFile(dir / "a.dat"), "table");
    EXPECT_EQ(testsupport::ReadFile(dir / "a.chk"), "sums");

    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> names;
        bool whole;
    };
    std::string flipped = whole;
    // Flipping one bit changes the byte whatever its value and keeps the length, so the damage
    // cannot be noticed by size.
    flipped[12] ^= 1;
    // The two name cases use undamaged bytes: a journal is also refused when its names, or their
    // order, differ from what the reader asks for. An empty file counts as damage, a missing one
    // does not.
    const Case cases[] = {
        {"Whole", whole, kNames, true},
        {"FlippedByte", flipped, kNames, false},
        {"Cut", whole.substr(0, whole.size() - 3), kNames, false},
        {"TrailingBytes", whole + "x", kNames, false},
        {"OtherNames", whole, {"a.dat", "b.chk"}, false},
        {"OtherOrder", whole, {"a.chk", "a.dat"}, false},
        {"Empty", "", kNames, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(dir / "a.journal", c.bytes);
        // Starts as true so that the whole journal passes only if the call itself clears it.
        bool damaged = true;
        std::string error;
        const auto read = platform::ReadJournal((dir / "a.journal").string(), c.names, &damaged, &error);
        EXPECT_EQ(read.has_value(), c.whole);
        EXPECT_EQ(damaged, !c.whole);
        if (read) {
            ASSERT_EQ(read->size(), 2u);
            EXPECT_EQ((*read)[0].name, "a.dat");
            EXPECT_EQ((*read)[0].bytes, Bytes("table"));
            EXPECT_EQ((*read)[1].bytes, Bytes("sums"));
        }
    }
    fs::remove(dir / "a.journal");
    bool damaged = true;
    // The error text is optional: null is accepted here.
    EXPECT_FALSE(platform::ReadJournal((dir / "a.journal").string(), kNames, &damaged, nullptr));
    EXPECT_FALSE(damaged) << "no journal is no damage";
}

// When any of the files may not be replaced, none is written and no journal is left.
TEST(FileJournalTest, OneFileThatMayNotBeReplacedStopsThemAll)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "a.dat", "old table");
    testsupport::WriteFile(dir / "a.chk", "old sums");
    // The second file is the protected one. If each file were checked just before its own
    // replacement, a.dat would already hold the new table when a.chk is refused.
    fs::permissions(dir / "a.chk", fs::perms(0444));
    std::string error;
    EXPECT_FALSE(platform::ReplaceTogether((dir / "a.journal").string(),
                                           {{"a.dat", Bytes("table")}, {"a.chk", Bytes("sums")}}, &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(testsupport::ReadFile(dir / "a.dat"), "old table");
    EXPECT_EQ(testsupport::ReadFile(dir / "a.chk"), "old sums");
    EXPECT_FALSE(fs::exists(dir / "a.journal"));
}

}  // namespace
