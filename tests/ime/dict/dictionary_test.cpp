/*
 * Exercises CDictionary twice over: first on strings and records built in memory, then on files in
 * a temporary wenlex folder. The memory tests load a dictionary, run a lookup that leaves its
 * segments inside the object, and copy those out before the next lookup replaces them. Learning
 * acts on the segments of the latest lookup, so a lookup has to come before it. The file tests
 * need the working folder set while the dictionary is initialised, then compare the table file's
 * bytes, mode and neighbours before and after release.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "ime/dict/dictionary.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"

namespace {

using imetest::Bytes;

// One segment as a test expects it. A record of -1 marks an input byte passed through without a
// dictionary record; an empty candidate list belongs to a record that was found but offers
// nothing.
struct Segment {
    std::string key;
    int record;
    std::vector<std::string> candidates;
    bool operator==(const Segment&) const = default;
};

// GoogleTest finds this operator by argument lookup and prints segments readably when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Segment& s)
{
    os << "{" << s.key << ", " << s.record << ", [";
    for (const auto& c : s.candidates) os << c << " ";
    return os << "]}";
}

// Copies the latest lookup out of the dictionary's fixed slots of 16 bytes, so the copy outlives
// the next lookup.
std::vector<Segment> Result(const CDictionary& d)
{
    std::vector<Segment> out;
    const int n = d.Shape().candidates;
    for (int s = 0; s < d.Segments(); ++s) {
        Segment seg{d.SegmentKeys() + s * 16, d.SegmentRecord(s), {}};
        for (int j = 0; j < n; ++j) {
            // The slots form one flat array, a run of n for each segment. With n = 10, candidate 3
            // of segment 2 would start at (2 * 10 + 3) * 16 = 368.
            const char* c = d.Candidates() + (static_cast<std::size_t>(s) * n + j) * 16;
            // Candidates fill a run from its front, so the first empty slot ends the list.
            if (!*c) break;
            seg.candidates.push_back(c);
        }
        out.push_back(seg);
    }
    return out;
}

// Builds both file images and loads them without touching the disk. The check is EXPECT because a
// fatal assertion cannot be used in a function that returns a value.
std::unique_ptr<CDictionary> Loaded(const DictionaryShape& shape, const std::vector<ImeDictEntry>& entries)
{
    ImeDictFiles files;
    std::string error;
    EXPECT_TRUE(BuildImeDictionary(shape, entries, files, error)) << error;
    auto d = std::make_unique<CDictionary>(shape);
    d->Clear();
    d->LoadStrings(files.strings);
    d->LoadTable(files.table);
    return d;
}

using Syllables = std::vector<std::string>;

int Find(CDictionary& d, const std::string& input, const Syllables& syllables)
{
    // Zero filling leaves the rows after the given syllables empty. It also supplies the
    // terminator, since strncpy adds none when it copies seven bytes of a longer syllable. Callers
    // pass at most kSegments syllables.
    char list[CDictionary::kSegments][CDictionary::kSyllableSize] = {};
    for (std::size_t i = 0; i < syllables.size(); ++i) std::strncpy(list[i], syllables[i].c_str(), 7);
    return d.FindSegments(input.c_str(), list);
}

// Big5 candidates of the fixture's radical-code dictionary.
const std::string kA1 = "\xA4\xE9", kA2 = "\xA4\xEA", kA3 = "\xA9\xFA";
// The numbers give the stored order, which learning changes. kA3 is also the single candidate of
// "ab".
const std::string kD1 = "\xA4\xEC", kD2 = "\xAA\x4C", kD3 = "\xB4\xCB";

TEST(DictionaryTest, SegmentsTheInputAtTheSyllablesInListOrder)
{
    struct Case {
        const char* what;
        std::string input;
        Syllables syllables;
        std::vector<Segment> expected;
    };
    // The "da" case shows the list order at work: at "d" the syllable due is "a", so "d" passes
    // through as -1; "a" then matches record 1, and the listed "d" is never reached.
    const std::vector<Case> cases = {
        {"letters and a full stop pass through", "ab.", {},
         {{"a", -1, {"a"}}, {"b", -1, {"b"}}, {".", -1, {"\xA1\x43", "."}}}},
        {"exclamation and question marks offer their wide forms", "!?,", {},
         {{"!", -1, {"\xA1\x54", "!"}}, {"?", -1, {"\xA1\x53", "?"}}, {",", -1, {","}}}},
        {"two known syllables", "abd", {"ab", "d"}, {{"ab", 2, {kA3}}, {"d", 3, {kD1, kD2, kD3}}}},
        {"a syllable missing from the input is dropped first", "ad", {"x", "d"},
         {{"a", -1, {"a"}}, {"d", 3, {kD1, kD2, kD3}}}},
        {"a syllable without a record is consumed without a segment", "qd", {"q", "d"}, {{"d", 3, {kD1, kD2, kD3}}}},
        {"only the first listed syllable is tried at a place", "da", {"a", "d"},
         {{"d", -1, {"d"}}, {"a", 1, {kA1, kA2, kA3}}}},
        {"the first record with the key decides, even without candidates", "nil", {"nil"}, {{"nil", 4, {}}}},
        {"empty input", "", {"a"}, {}},
    };
    // One dictionary serves all the cases, so each lookup must also drop the segments of the one
    // before. The empty input comes after "nil", which left one segment, and must report none.
    auto d = Loaded(kRadicalDictionary, imetest::RadicalEntries());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Find(*d, c.input, c.syllables), 1);
        EXPECT_EQ(Result(*d), c.expected);
    }
}

TEST(DictionaryTest, SegmentationStopsAtOneHundredSegments)
{
    auto d = Loaded(kRadicalDictionary, imetest::RadicalEntries());
    // With no syllables each byte becomes a segment of its own, so 127 bytes ask for more segments
    // than there are slots.
    Find(*d, std::string(127, 'x'), {});
    EXPECT_EQ(d->Segments(), CDictionary::kSegments);
    Find(*d, std::string(200, 'y'), {});   // the input is cut at 127 bytes first
    EXPECT_EQ(d->Segments(), CDictionary::kSegments);
    // The last slot must hold a whole key from this lookup, not an "x" left from the previous one.
    EXPECT_EQ(Result(*d).back().key, "y");
}

TEST(DictionaryTest, LearningMovesTheChosenCandidateToTheFront)
{
    struct Case {
        const char* what;
        std::string input;
        Syllables syllables;
        std::vector<int> choices;
        std::vector<std::string> afterA;   // candidates of "a" afterwards
        std::vector<std::string> afterD;
    };
    // Choice i belongs to segment i, and the chosen candidate moves to the front while the others
    // keep their order: 2 turns D1 D2 D3 into D3 D1 D2. In "qa" the 1 falls on the passed-through
    // "q" and is ignored without ending the learning, so the 2 still reaches "a".
    const std::vector<Case> cases = {
        {"{2, 0, 1}: segment 0 learns, a 0 ends the learning", "dda", {"d", "d", "a"}, {2, 0, 1},
         {kA1, kA2, kA3}, {kD3, kD1, kD2}},
        {"two segments learn", "ad", {"a", "d"}, {1, 2, 0}, {kA2, kA1, kA3}, {kD3, kD1, kD2}},
        {"a negative choice is skipped, not the end", "ad", {"a", "d"}, {-1, 1}, {kA1, kA2, kA3}, {kD2, kD1, kD3}},
        {"a choice past the record's list changes nothing", "a", {"a"}, {3}, {kA1, kA2, kA3}, {kD1, kD2, kD3}},
        {"a passed-through byte never learns", "qa", {"a"}, {1, 2}, {kA3, kA1, kA2}, {kD1, kD2, kD3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Learning reorders the records in memory, so each case needs a dictionary of its own.
        auto d = Loaded(kRadicalDictionary, imetest::RadicalEntries());
        Find(*d, c.input, c.syllables);
        // Learn gets a bare pointer without a length, so the array has an entry for each possible
        // segment. The zeros after the choices end the learning.
        std::vector<int> choices(CDictionary::kSegments, 0);
        std::copy(c.choices.begin(), c.choices.end(), choices.begin());
        EXPECT_EQ(d->Learn(choices.data()), 1);
        // A new lookup shows the order now stored in the record. Both records are checked in each
        // case, so a change to the wrong one is noticed too.
        Find(*d, "a", {"a"});
        EXPECT_EQ(Result(*d).at(0).candidates, c.afterA);
        Find(*d, "d", {"d"});
        EXPECT_EQ(Result(*d).at(0).candidates, c.afterD);
    }
}

TEST(DictionaryTest, RecordZeroNeverLearns)
{
    auto d = Loaded(kRadicalDictionary, imetest::RadicalEntries());
    Find(*d, "zz", {"zz"});
    // If "zz" stood in another record, the check below would say nothing about record 0, so the
    // test stops here.
    ASSERT_EQ(d->SegmentRecord(0), 0);
    const int choices[CDictionary::kSegments] = {1};
    d->Learn(choices);
    EXPECT_STREQ(d->FirstCandidateOf("zz"), "\xA4\x40");
}

TEST(DictionaryTest, ExactLookupTakesTheFirstEqualKey)
{
    auto d = Loaded(kRadicalDictionary, imetest::RadicalEntries());
    // Comparing with a std::string compares the text behind the returned pointer. The comparisons
    // with nullptr below test the pointer itself, which tells "nothing found" from an empty
    // string.
    EXPECT_EQ(d->FirstCandidateOf("a"), kA1);
    EXPECT_EQ(d->FirstCandidate("d"), kD1);
    EXPECT_EQ(d->FirstCandidateOf("nil"), nullptr);   // record 4 has no candidates; record 5 is never reached
    EXPECT_EQ(d->FirstCandidateOf("b"), nullptr);
    EXPECT_EQ(d->FirstCandidateOf(""), nullptr);
    EXPECT_EQ(d->FirstCandidateOf(nullptr), nullptr);
}

TEST(DictionaryTest, AssociatedPhrasesLookUpOneKey)
{
    auto d = Loaded(kPhraseDictionary, imetest::PhraseEntries());
    EXPECT_EQ(d->FindPhrases("\xA4\xA4"), 1);
    // Record 0 can be looked up like the others; its special treatment concerns learning.
    EXPECT_EQ(Result(*d), (std::vector<Segment>{{"\xA4\xA4", 0, {"\xB0\xEA", "\xA4\xE5", "\xB6\xA1"}}}));
    EXPECT_EQ(d->FindPhrases("\xA7\xDA"), 1);
    const int choices[CDictionary::kSegments] = {0};
    d->Learn(choices);
    // A miss returns -1, where FindSegments gives 1 even for empty input. It must also clear the
    // segment of the phrase found before, or old candidates would be offered for the new key.
    EXPECT_EQ(d->FindPhrases("\xA5\xA5"), -1);
    EXPECT_EQ(d->Segments(), 0);
}

TEST(DictionaryTest, LongStringsAreCutToWholeCharactersInTheirSlots)
{
    const std::string longWide = std::string(8, 'x') + "\xA4\x40\xA4\x41\xA4\x42\xA4\x43";   // 16 bytes
    // A slot of 16 bytes holds 15 and the terminator. The twenty single-byte letters are cut to
    // 15, while the wide string, 8 + 4 * 2 = 16 bytes, keeps 8 + 3 * 2 = 14.
    auto d = Loaded(kRadicalDictionary, {{"k", {longWide, std::string(20, 'c')}}});
    Find(*d, "k", {"k"});
    const auto result = Result(*d);
    ASSERT_EQ(result.size(), 1u);
    // 15 bytes would end inside the fourth two-byte character: the cut falls before it.
    EXPECT_EQ(result[0].candidates, (std::vector<std::string>{longWide.substr(0, 14), std::string(15, 'c')}));
}

TEST(DictionaryTest, StringFileKeepsFourBytesOfEveryTwenty)
{
    // Six header bytes, two groups of twenty and a part group of five. The filler 0x55 is the
    // letter U, so a byte taken from a wrong place shows up in the pool.
    std::vector<std::uint8_t> file(6 + 45, 0x55);
    const char pool[] = "ABCDEFGH";
    // Pool byte g * 4 + k goes to its place within group g: "E" is byte 4, so it lies in the
    // second group, which starts at 6 + 20 = 26.
    for (std::size_t g = 0; g < 2; ++g)
        for (std::size_t k = 0; k < 4; ++k) file[6 + g * 20 + kStringGroupPlaces[k]] = static_cast<std::uint8_t>(pool[g * 4 + k]);
    CDictionary d(kRadicalDictionary);
    // A body of 40 bytes gives 40 / 5 = 8 pool bytes.
    d.LoadStrings(std::span<const std::uint8_t>(file).first(6 + 40));
    EXPECT_EQ(std::string(d.Pool().begin(), d.Pool().end()), "ABCDEFGH");
    // A body that is not whole groups: body / 5 bytes, the part group left zero.
    d.LoadStrings(file);
    // The body is now 45 bytes, so the pool has 45 / 5 = 9, the ninth being zero.
    EXPECT_EQ(std::string(d.Pool().begin(), d.Pool().end()), std::string("ABCDEFGH") + '\0');
    // Five bytes do not even cover the header. The pool of the previous load must go as well.
    d.LoadStrings(std::span<const std::uint8_t>(file).first(5));
    EXPECT_TRUE(d.Pool().empty());
}

TEST(DictionaryTest, OffsetsOutsideThePoolFindNothing)
{
    // Pool "a\0x\0bbbb" and records whose offsets point outside it or at a string without its terminator.
    const std::vector<std::uint8_t> strings = BuildImeStringFile(Bytes(std::string("a\0x\0bbbb", 8)));
    std::vector<std::uint8_t> table(kRadicalDictionary.TableSize(), 0);
    // Writes the start of a record: the key's offset in four bytes, low byte first, then the first
    // candidate's offset in two. The shift works on the unsigned value, so -8 becomes F8 FF FF FF.
    auto record = [&](int r, std::int32_t key, std::uint16_t candidate) {
        const std::size_t at = static_cast<std::size_t>(r) * kRadicalDictionary.RecordSize();
        for (int i = 0; i < 4; ++i) table[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(key) >> (8 * i));
        table[at + 4] = static_cast<std::uint8_t>(candidate);
        table[at + 5] = static_cast<std::uint8_t>(candidate >> 8);
    };
    record(0, 1000, 2);     // key past the pool
    record(1, -8, 2);       // negative key offset
    record(2, 0, 60000);    // candidate past the pool
    record(3, 4, 0);        // "bbbb" runs into the pool's end without a terminator
    // A candidate's offset counts from its key's offset: 2 + 2 = 4 lands on "bbbb", which has no
    // terminator.
    record(4, 2, 2);        // "x" with a candidate that does
    CDictionary d(kRadicalDictionary);
    d.Clear();
    d.LoadStrings(strings);
    d.LoadTable(table);
    // The records after the fifth stay zero, so their key offset 0 also names "a". Record 2 comes
    // first and decides, and its candidate lies outside the pool.
    EXPECT_EQ(d.FirstCandidateOf("a"), nullptr);
    EXPECT_EQ(d.FirstCandidateOf("bbbb"), nullptr);
    EXPECT_EQ(d.FirstCandidateOf("x"), nullptr);
    // "bbbb" does not occur in the input and is dropped, so "b" passes through. "a" and "x" keep
    // their records, with no candidates.
    Find(d, "abx", {"a", "bbbb", "x"});
    EXPECT_EQ(Result(d), (std::vector<Segment>{{"a", 2, {}}, {"b", -1, {"b"}}, {"x", 4, {}}}));
}

// Gives each test a new temporary folder with the dictionary files but no font or pictures. The
// radical-code table's bytes are kept from before the test, for comparison after a release.
class DictionaryFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        imetest::WriteWenlex(m_dir.path(), {.font = false, .pictures = false});
        m_table = m_dir / "wenlex" / "data-ru.tab";
        m_original = testsupport::ReadFile(m_table);
    }
    // The names in wenlex/: a writer leaves no temporary file behind.
    std::set<std::string> Files() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_dir / "wenlex")) names.insert(e.path().filename().string());
        return names;
    }
    testsupport::TempDir m_dir;
    std::filesystem::path m_table;
    std::string m_original;
};

TEST_F(DictionaryFilesTest, ReleaseWithoutChangesLeavesTheTableAlone)
{
    const std::set<std::string> files = Files();
    // Init takes no path and looks for wenlex under the working folder, so this object must be
    // alive when it runs.
    imetest::WorkingFolder here(m_dir.path());
    auto d = std::make_unique<CDictionary>(kRadicalDictionary);
    EXPECT_EQ(d->Init(), 1);
    EXPECT_FALSE(d->TableChanged());
    // Shows that the files were really read; an empty dictionary would pass the checks below
    // without proving anything.
    EXPECT_STREQ(d->FirstCandidateOf("ab"), "\xA9\xFA");
    // Another copy of the program writes what it learnt meanwhile; this run, which learnt nothing, must
    // not put back what it read (nor zeros it read from a table being written).
    const std::string theirs = std::string(m_original).replace(4, 2, std::string("\x07\x00", 2));
    testsupport::WriteFile(m_table, theirs);
    const int none[CDictionary::kSegments] = {0};
    d->Learn(none);
    EXPECT_EQ(d->Release(), 1);
    EXPECT_EQ(d->FirstCandidateOf("ab"), nullptr);   // the pool is gone
    // A second release must be harmless and still write nothing.
    EXPECT_EQ(d->Release(), 1);
    EXPECT_EQ(testsupport::ReadFile(m_table), theirs);
    EXPECT_EQ(Files(), files);
}

TEST_F(DictionaryFilesTest, LearningReachesTheTableAtRelease)
{
    auto d = std::make_unique<CDictionary>(kRadicalDictionary);
    {
        // The block ends the stay in the data folder before the release below.
        imetest::WorkingFolder here(m_dir.path());
        d->Init();
        Find(*d, "a", {"a"});
        const int choices[CDictionary::kSegments] = {2};
        d->Learn(choices);
    }
    EXPECT_TRUE(d->TableChanged());
    // The mode changes after the table was read, so the release has to take it from the file as it
    // is then.
    std::filesystem::permissions(m_table, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                              std::filesystem::perms::group_read);
    const std::set<std::string> files = Files();
    // Released from another working folder: the table that was read is the one written, with its
    // permissions and no temporary file left.
    d->Release();
    EXPECT_FALSE(d->TableChanged());
    EXPECT_EQ(std::filesystem::status(m_table).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(Files(), files);
    const std::string written = testsupport::ReadFile(m_table);
    ASSERT_EQ(written.size(), m_original.size());
    const std::size_t record = 1 * kRadicalDictionary.RecordSize();
    for (std::size_t i = 0; i < written.size(); ++i) {
        // "a" is record 1. The three two-byte candidate offsets after its four-byte key may
        // change; any other difference means that learning or writing touched something else.
        if (i < record + 4 || i >= record + 4 + 6) {
            EXPECT_EQ(written[i], m_original[i]) << i;
        }
    }
    EXPECT_NE(written.substr(record + 4, 6), m_original.substr(record + 4, 6));
}

TEST_F(DictionaryFilesTest, MissingFilesGiveAnEmptyDictionaryAndNoWrite)
{
    std::filesystem::remove(m_table);
    std::filesystem::remove(m_dir / "wenlex" / "data-tav.dat");
    imetest::WorkingFolder here(m_dir.path());
    auto ru = std::make_unique<CDictionary>(kRadicalDictionary);
    ru->Init();
    // With no table read there is nothing to write back, so the release must not create a file of
    // zeros.
    EXPECT_FALSE(ru->TableLoaded());
    ru->Release();
    EXPECT_FALSE(std::filesystem::exists(m_table));

    // A table without its string file: nothing is found, and the table stays as it was.
    const std::filesystem::path tavTable = m_dir / "wenlex" / "data-tav.tab";
    const std::string tavOriginal = testsupport::ReadFile(tavTable);
    auto tav = std::make_unique<CDictionary>(kPhoneticDictionary);
    tav->Init();
    EXPECT_EQ(tav->FirstCandidateOf("su3"), nullptr);
    Find(*tav, "su3", {"su3"});
    // A loaded dictionary passes unknown bytes through as segments; without its strings it gives
    // none at all.
    EXPECT_EQ(tav->Segments(), 0);
    tav->Release();
    EXPECT_EQ(testsupport::ReadFile(tavTable), tavOriginal);
}

TEST_F(DictionaryFilesTest, ShortAndLongTableFiles)
{
    // One record of the phonetic table: the rest stay zero, and release writes the full size.
    const std::filesystem::path tavTable = m_dir / "wenlex" / "data-tav.tab";
    // Record 0 holds "xx", so that key survives the cut and "su3" does not.
    testsupport::WriteFile(tavTable, testsupport::ReadFile(tavTable).substr(0, kPhoneticDictionary.RecordSize()));
    testsupport::WriteFile(m_table, m_original + "extra bytes");
    imetest::WorkingFolder here(m_dir.path());
    auto tav = std::make_unique<CDictionary>(kPhoneticDictionary);
    tav->Init();
    EXPECT_STREQ(tav->FirstCandidateOf("xx"), "\xA4\x40");
    EXPECT_EQ(tav->FirstCandidateOf("su3"), nullptr);
    // ASSERT stops at the first byte that is not zero instead of reporting thousands.
    for (std::size_t i = kPhoneticDictionary.RecordSize(); i < tav->Records().size(); ++i) ASSERT_EQ(tav->Records()[i], 0);
    tav->Release();
    EXPECT_EQ(std::filesystem::file_size(tavTable), kPhoneticDictionary.TableSize());

    // A longer table is cut back to the record area.
    auto ru = std::make_unique<CDictionary>(kRadicalDictionary);
    ru->Init();
    // Nothing was learnt: the wrong file length alone marks the table as changed, which makes the
    // release write it.
    EXPECT_TRUE(ru->TableChanged());
    ru->Release();
    EXPECT_EQ(testsupport::ReadFile(m_table), m_original);
}

TEST_F(DictionaryFilesTest, AFailedWriteLeavesNoTemporaryFileAndIsTriedAgain)
{
    const std::set<std::string> files = Files();
    imetest::WorkingFolder here(m_dir.path());
    auto d = std::make_unique<CDictionary>(kRadicalDictionary);
    d->Init();
    Find(*d, "a", {"a"});
    const int choices[CDictionary::kSegments] = {1};
    d->Learn(choices);
    std::filesystem::remove(m_table);
    std::filesystem::create_directory(m_table);   // the rename cannot replace a folder
    // Release returns 1 although the write failed; the failure shows in TableChanged, which stays
    // true.
    EXPECT_EQ(d->Release(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(m_table));
    EXPECT_EQ(Files(), files);
    EXPECT_TRUE(d->TableChanged());
    // The library's own release at unload tries again.
    std::filesystem::remove(m_table);
    // The first release must have kept the learnt records in memory, or this one would have
    // nothing to write.
    d->Release();
    EXPECT_EQ(std::filesystem::file_size(m_table), kRadicalDictionary.TableSize());
    EXPECT_NE(testsupport::ReadFile(m_table), m_original);
}

struct TableCase {
    const char* name;
    // Changes what sits at the table's name after it was read (`outside` is a file beside the folder).
    std::function<void(const std::filesystem::path& table, const std::filesystem::path& outside)> after;
    std::filesystem::perms mode;   // the table's mode after the release
    bool written;
};

// The dictionaries write their tables as every whole-file writer of the project does: under a hidden
// temporary name made for the write, with the replaced file's mode read without following a link and
// the mode new files get otherwise; a link's file and a read-only table are left alone.
TEST_F(DictionaryFilesTest, TheTableIsReplacedAsEveryPlayerFileIs)
{
    namespace fs = std::filesystem;
    // 0644 is what 0666 leaves under the umask 022 set below. For the link it also shows that the
    // mode was not taken from the file behind it, which has 0600.
    const TableCase cases[] = {
        {"Replaced", [](const fs::path& table, const fs::path&) { fs::permissions(table, fs::perms(0640)); },
         fs::perms(0640), true},
        {"Missing", [](const fs::path& table, const fs::path&) { fs::remove(table); }, fs::perms(0644), true},
        {"Link",
         [](const fs::path& table, const fs::path& outside) {
             fs::remove(table);
             fs::create_symlink(outside, table);
         },
         fs::perms(0644), true},
        {"ReadOnly", [](const fs::path& table, const fs::path&) { fs::permissions(table, fs::perms(0444)); },
         fs::perms(0444), false},
    };
    const fs::path outside = m_dir / "outside";
    // A fixed umask makes the mode of new files independent of the environment.
    const mode_t umask = ::umask(022);
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The release of the previous case left a regular file here, so its mode is put back
        // before the next case starts.
        fs::permissions(m_table, fs::perms(0644));
        testsupport::WriteFile(m_table, m_original);
        testsupport::WriteFile(outside, "precious");
        fs::permissions(outside, fs::perms(0600));
        imetest::WorkingFolder here(m_dir.path());
        auto d = std::make_unique<CDictionary>(kRadicalDictionary);
        d->Init();
        Find(*d, "a", {"a"});
        const int choices[CDictionary::kSegments] = {2};
        d->Learn(choices);
        // The swap happens between reading and releasing, so the release meets a file other than
        // the one it read.
        c.after(m_table, outside);

        // A temporary file is gone by the time Release returns, so a folder listing cannot show
        // its name; the watch records it. It starts after the swap, so the case's own changes are
        // not counted.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, (m_dir / "wenlex").c_str(), IN_CREATE | IN_MOVED_TO), 0);
        d->Release();
        std::set<std::string> made;
        // The events are read in place through a cast, so the buffer needs their alignment.
        alignas(inotify_event) char events[16384];
        // On a non-blocking descriptor, read fails once the queue is empty, and that ends the
        // loop.
        for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
            for (char* p = events; p < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len) made.insert(event->name);
                // Events vary in size: the padded name follows the fixed part, and len gives its
                // length.
                p += sizeof(inotify_event) + event->len;
            }
        }
        ::close(watch);

        EXPECT_EQ(d->TableChanged(), !c.written);
        // symlink_status does not follow links, so a link still standing at the table's name would
        // fail here.
        EXPECT_EQ(fs::symlink_status(m_table).type(), fs::file_type::regular);
        EXPECT_EQ(fs::symlink_status(m_table).permissions(), c.mode);
        EXPECT_EQ(testsupport::ReadFile(m_table) != m_original, c.written);
        EXPECT_EQ(testsupport::ReadFile(outside), "precious");
        EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0600));
        for (const std::string& name : made)
            if (name != "data-ru.tab") {
                // rfind with position 0 can match at the start alone, which makes this a test for
                // the prefix.
                EXPECT_EQ(name.rfind(".data-ru.tab.", 0), 0u) << "a visible temporary " << name;
            }
        // For the read-only table not even a temporary file may be made.
        EXPECT_EQ(made.empty(), !c.written);
        for (const std::string& name : Files()) EXPECT_NE(name.front(), '.') << "left " << name;
    }
    ::umask(umask);
}

}  // namespace
