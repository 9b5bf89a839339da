// The word-filter library through the client's wrapper, with dictionaries written as the data
// generator writes them.
#include <gtest/gtest.h>

#include "client/data/word_filter.h"
#include "platform/abuse/dictionary_format.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::TempDir;

// Encodes the words as a dictionary in the test's temporary folder, so a test can list its words
// in place and hand the returned path straight to LoadWordFilter.
std::string WriteDictionary(const TempDir& dir, const std::vector<std::string>& words)
{
    const auto bytes = abuse::EncodeDictionary(words, 0x5D);
    const auto path = dir / "oxbelyp.dat";
    testsupport::WriteFile(path, bytes);
    return path.string();
}

TEST(WordFilterTest, FindsFilteredWordsAnywhereInAText)
{
    TempDir dir;
    // "\xB0\xA1" and "\xC4\xE3\xBA\xC3" are two-byte characters.
    ASSERT_EQ(LoadWordFilter(WriteDictionary(dir, {"badword", "Spam", "\xB0\xA1", "\xC4\xE3\xBA\xC3"})),
              WordFilterLoad::Ready);
    struct Row {
        const char* text;
        int filtered;
    };
    // A match has to begin where a character begins. In the eighth row the bytes pair up as C1B0
    // and A1C2, so the B0A1 at offset 1 is not a character. In the ninth they pair up as B0C4 and
    // E3BA with C3 left over, so the word at offset 1 is not found.
    const Row rows[] = {
        {"hello", 0},
        {"", 0},
        {"a badword here", 1},
        {"BADWORD", 1},                          // single-byte letters ignore case
        {"spAm!", 1},
        {"bad word", 0},                         // spacing counts
        {"x\xB0\xA1y", 1},                       // a two-byte word on a character boundary
        {"\xC1\xB0\xA1\xC2", 0},                 // the same bytes across two characters
        {"\xB0\xC4\xE3\xBA\xC3", 0},             // never starting on a second byte
        {"ab\xC4\xE3\xBA\xC3", 1},
        {"\xC4\xE3\xBA", 0},                     // half a character is not the word
    };
    for (const Row& row : rows) EXPECT_EQ(CheckAbuse(row.text), row.filtered) << row.text;
    EXPECT_EQ(CheckAbuse(nullptr), 0);
}

TEST(WordFilterTest, AMissingFileIsNotLoaded)
{
    TempDir dir;
    EXPECT_EQ(LoadWordFilter((dir / "none.dat").string()), WordFilterLoad::NotLoaded);
}

TEST(WordFilterTest, ADamagedFileIsNotDecoded)
{
    TempDir dir;
    auto bytes = abuse::EncodeDictionary({"one", "two"}, 0x11);
    // One flipped bit in the last byte is enough for a refusal, reported as NotDecoded and so told
    // apart from a missing file's NotLoaded.
    bytes.back() ^= 0x01;
    testsupport::WriteFile(dir / "damaged.dat", bytes);
    EXPECT_EQ(LoadWordFilter((dir / "damaged.dat").string()), WordFilterLoad::NotDecoded);
    testsupport::WriteFile(dir / "text.dat", std::string("badword\n"));
    EXPECT_EQ(LoadWordFilter((dir / "text.dat").string()), WordFilterLoad::NotDecoded) << "a plain word list is not accepted";
    // CheckAbuse takes no dictionary: it answers from what the last LoadWordFilter left. After a
    // refused load that is nothing, even if an earlier test in the same process loaded badword.
    EXPECT_EQ(CheckAbuse("badword"), 0) << "nothing is filtered without a dictionary";
}

TEST(WordFilterTest, TheGeneratorWritesADictionaryTheLibraryReads)
{
    TempDir dir;
    // The carriage return must not become part of the first word, or xFROMFILEx below would not
    // match. The blank line must not become an empty word that matches every text.
    testsupport::WriteFile(dir / "words.txt", std::string("fromfile\r\n\n\xB0\xA1\n"));
    const auto result = testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "wordfilter",
                                                 (dir / "oxbelyp.dat").string(), "--words",
                                                 (dir / "words.txt").string(), "given"});
    ASSERT_EQ(result.exitCode, 0);
    const std::string file = testsupport::ReadFile(dir / "oxbelyp.dat");
    EXPECT_EQ(file.find("fromfile"), std::string::npos) << "the words are not readable as they stand";
    ASSERT_EQ(LoadWordFilter((dir / "oxbelyp.dat").string()), WordFilterLoad::Ready);
    EXPECT_EQ(CheckAbuse("xFROMFILEx"), 1);
    EXPECT_EQ(CheckAbuse("given"), 1);
    EXPECT_EQ(CheckAbuse("a\xB0\xA1"), 1);
    EXPECT_EQ(CheckAbuse("clean"), 0);
}

}  // namespace
