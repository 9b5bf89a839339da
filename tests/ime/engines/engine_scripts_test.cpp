// The composition engines as a host drives them: key scripts through wenlex_drive, the real libraries,
// dictionaries written by mkdata. Texts in the scripts are Big5 bytes in hex.
#include <gtest/gtest.h>

#include <string>

#include "tests/ime/support/ime_files.h"
#include "tests/ime/engines/engine_data.h"
#include "tests/support/test_support.h"

namespace {

using enginetest::Repeat;

struct ScriptCase {
    const char* name;
    const char* script;
};

class EngineScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(enginetest::WriteEngineData(m_pristine.path(), error)) << error;
    }

    // Runs the script; true when every expectation held (wenlex_drive names a failed one on its
    // standard error).
    // Each run starts from the dictionaries as written unless `keep` says to go on with what earlier
    // runs taught them.
    bool Run(const std::string& script, bool keep = false)
    {
        if (!keep) {
            std::filesystem::copy(m_pristine / "wenlex", m_dir / "wenlex",
                                  std::filesystem::copy_options::overwrite_existing |
                                      std::filesystem::copy_options::recursive);
        }
        testsupport::WriteFile(m_dir / "script.txt", script);
        const auto result = testsupport::RunProgram({testsupport::BinPath("wenlex_drive").string(), "--data",
                                                     m_dir.path().string(), (m_dir / "script.txt").string()});
        return result.exitCode == 0 && result.out == "ok\n";
    }
    template <std::size_t N>
    void RunCases(const ScriptCase (&cases)[N])
    {
        for (const ScriptCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(Run(c.script));
        }
    }
    std::string Dump(const std::string& script)
    {
        const std::filesystem::path file = m_dir / "buf1.bin";
        std::filesystem::remove(file);
        EXPECT_TRUE(Run(script + "dump buf1 " + file.string() + "\n"));
        return testsupport::ReadFile(file);
    }

    testsupport::TempDir m_pristine;
    testsupport::TempDir m_dir;
};

// Radical codes: a = A4E9 (then A4EA, A9FA), b = A4EB, follow-ups of A4E9: B0EA, A4E5, B6A1.
const ScriptCase kRadicalScripts[] = {
    {"a code then Space inserts its first candidate",
     "press a\npress space\n"
     "expect-text a4e9\nexpect-caret 2\n"},
    {"an unknown code beeps and changes nothing",
     "press a\npress space\n"
     "press x\npress z\npress space\n"
     "expect-beeps 1\nexpect-text a4e9\nexpect-caret 2\n"},
    {"insertion in the middle of committed text keeps the tail after it",
     "text 61626364\n"
     "press left\npress left\nexpect-caret 2\n"
     "press a\npress space\n"
     "expect-text 6162a4e96364\nexpect-caret 4\n"
     "press enter\n"
     "expect-text 6162a4e9b0ea6364\n"
     "press esc\n"
     "expect-text 6162a4e96364\nexpect-caret 4\n"
     "press b\npress space\n"
     "expect-text 6162a4e9a4eb6364\nexpect-caret 6\n"
     "press right\n"
     "expect-text 6162a4e9a4eb6364\n"},
    {"a conversion in the middle of the line commits at the caret",
     "text 61626364\n"
     "press left\npress left\npress a\npress space\n"
     "press down\nexpect-text 6162a4e96364\n"
     "press down\nexpect-text 6162a4ea6364\n"
     "press enter\nexpect-text 6162a4ea6364\nexpect-caret 4\n"
     "press b\npress space\nexpect-text 6162a4eaa4eb6364\n"},
    {"a symbol after a conversion in the middle of the line opens at the caret",
     "text 61626364\n"
     "press left\npress left\npress a\npress space\npress down\n"
     "press 1\nexpect-text 6162a4e9316364\nexpect-caret 5\n"
     "press enter\nexpect-text 6162a4e9316364\nexpect-caret 5\n"},
    {"in the middle of the line the follow-ups are those of the character committed, at the caret",
     // Converted at the start of "cd": A4E9 has follow-ups.
     "text 6364\npress home\npress a\npress space\npress down\npress enter\n"
     "expect-text a4e9b0ea6364\n"
     "press enter\nexpect-text a4e9b0ea6364\nexpect-caret 4\n"},
    {"in the middle of the line the tail's last character offers nothing",
     // Committed before A4E9, which has follow-ups; A4EB has none.
     "text 7879a4e9\npress left\npress b\npress space\npress enter\n"
     "expect-text 7879a4eba4e9\nexpect-caret 4\n"},
    {"a first candidate of two characters keeps its code for the conversion",
     "press d\npress d\npress space\nexpect-text a4aaa4ab\nexpect-caret 4\n"
     "press b\npress space\npress down\nexpect-text a4aaa4aba4eb\n"
     "press down\nexpect-text a4aca4eb\n"},
    {"Enter commits; the first follow-up shows at once and Enter keeps it",
     "press a\npress space\npress enter\n"
     "expect-text a4e9b0ea\n"
     "press enter\n"
     "expect-text a4e9b0ea\nexpect-caret 4\n"
     "press b\npress space\n"
     "expect-text a4e9b0eaa4eb\n"},
    {"Esc drops the follow-up",
     "press a\npress space\npress enter\npress space\n"
     "expect-text a4e9a4e5\n"
     "press esc\n"
     "expect-text a4e9\nexpect-caret 2\n"},
    {"a digit takes that follow-up",
     "press a\npress space\npress enter\npress 3\n"
     "expect-text a4e9b6a1\n"},
    {"a radical letter drops the follow-up and starts a new code",
     "press a\npress space\npress enter\npress b\n"
     "expect-text a4e9\n"
     "press space\n"
     "expect-text a4e9a4eb\n"},
    {"symbols: digit, shifted digit, and Space as a blank in the composition",
     "press a\npress space\n"
     "press 1\nhold shift\npress 1\nrelease shift\npress space\n"
     "expect-text a4e9312120\n"},
    {"Space with nothing composed puts a blank into the committed text",
     "text 6162\npress space\nexpect-text 616220\nexpect-caret 3\n"},
    {"Backspace removes the character before the composition caret, and nothing at 0",
     "press a\npress space\npress b\npress space\n"
     "press backspace\nexpect-text a4e9\n"
     "press home\npress backspace\nexpect-text a4e9\n"},
    {"a code confirmed at the composition's start goes first and keeps its code in front",
     "press a\npress space\npress home\npress b\npress space\n"
     "expect-text a4eba4e9\nexpect-caret 2\n"
     // Converted: segment 0 is b's, segment 1 a's; in segment 1 Down picks a's second candidate.
     "press down\npress down\npress right\npress down\n"
     "expect-text a4eba4ea\n"},
    {"Down converts two characters into two segments; Down in the window picks per segment",
     "press a\npress space\npress b\npress space\n"
     "press down\nexpect-text a4e9a4eb\n"
     "press down\nexpect-text a4eaa4eb\n"
     "press right\npress down\nexpect-text a4eaa4eb\n"
     "press enter\nexpect-text a4eaa4eb\nexpect-caret 4\n"},
    {"opening the window with Space keeps the first candidate; Up and Down move",
     "press a\npress space\npress down\npress space\n"
     "expect-text a4e9\n"
     "press down\npress down\nexpect-text a9fa\n"
     "press down\nexpect-text a9fa\n"
     "press up\nexpect-text a4ea\n"
     "press space\npress space\nexpect-text a4e9\n"},
    {"a radical letter in the window commits and types on; z does not",
     "press a\npress space\npress down\npress down\n"
     "press z\nexpect-text a4ea\n"
     "press backspace\npress b\npress space\nexpect-text a4eaa4eb\n"},
    {"a symbol in segment choice commits and starts a new composition with it",
     "press a\npress space\npress down\n"
     "press 1\nexpect-text a4e931\n"
     "press b\npress space\nexpect-text a4e931a4eb\n"},
};

TEST_F(EngineScriptTest, RadicalCode) { RunCases(kRadicalScripts); }

// Phonetic: s u 3 is the reading su3, whose candidates are A440, A441, ...
const ScriptCase kPhoneticScripts[] = {
    {"Space converts; Up opens the window on the first candidate",
     "mode 4\n"
     "press s\npress u\npress 3\npress space\n"
     "expect-text a440\n"
     "press space\n"
     "press down\nexpect-text a440\n"
     "press up\nexpect-text a440\n"
     "press down\nexpect-text a441\n"
     "press enter\nexpect-text a441a442\n"
     "press esc\nexpect-text a441\nexpect-caret 2\n"},
    {"the digit 1 in segment choice commits and starts a syllable",
     "mode 4\n"
     "press s\npress u\npress 3\npress space\npress space\n"
     "press 1\nexpect-text a440\n"
     "expect-state4 1\n"},
    {"a digit that chooses leaves nothing in the reading; the follow-up window takes a new syllable",
     "mode 4\n"
     "press s\npress u\npress 3\npress space\npress space\npress space\n"
     "press 2\nexpect-text a441a442\n"
     "press s\npress u\npress 3\npress space\n"
     // The choice was learnt: su3 now gives A441 first.
     "expect-beeps 0\nexpect-text a441a441\n"},
    {"Down with a composition does nothing; the symbol keys are few",
     "mode 4\n"
     "press s\npress u\npress 3\npress space\n"
     "press down\npress =\nexpect-text a4403d\n"},
};

TEST_F(EngineScriptTest, Phonetic) { RunCases(kPhoneticScripts); }

std::string PageLabel(const std::string& buffer1, int chars)
{
    constexpr std::uint8_t kC1 = 1;   // wenlex_drive leaves the colours at 0..4
    return imetest::ReadLatinText(reinterpret_cast<const std::uint8_t*>(buffer1.data()), 640, 4, 114, kC1, chars);
}

int Row(const std::string& buffer1, int row)
{
    constexpr std::uint8_t kC1 = 1;
    return imetest::ReadWideCode(reinterpret_cast<const std::uint8_t*>(buffer1.data()), 640, 16, 4 + 12 * row, kC1);
}

TEST_F(EngineScriptTest, RadicalPagingAndWrap)
{
    const std::string open = "press c\npress space\npress down\npress down\n";   // the window, on the second
    std::string buffer = Dump(open + "expect-text a441\n");
    EXPECT_EQ(PageLabel(buffer, 4), "2/10");
    EXPECT_EQ(Row(buffer, 0), 0xA440);
    // Down on the ninth shows the second page with the tenth highlighted.
    buffer = Dump(open + Repeat("press down\n", 8) + "expect-text a449\n");
    EXPECT_EQ(PageLabel(buffer, 5), "10/10");
    // Up returns to the first page.
    buffer = Dump(open + Repeat("press down\n", 8) + "press up\nexpect-text a448\n");
    EXPECT_EQ(PageLabel(buffer, 4), "9/10");
    EXPECT_EQ(Row(buffer, 0), 0xA440);
    // Space on the last wraps to the first and shows the first page.
    buffer = Dump(open + Repeat("press down\n", 8) + "press space\nexpect-text a440\n");
    EXPECT_EQ(PageLabel(buffer, 4), "1/10");
    EXPECT_EQ(Row(buffer, 1), 0xA441);
    // Digit 3 with the second page shown is out of the list: nothing; digit 1 takes the tenth, which
    // is c's first candidate from then on.
    EXPECT_TRUE(Run(open + Repeat("press down\n", 8) + "press 3\nexpect-text a449\npress 1\nexpect-text a449\n"
                    "press c\npress space\nexpect-text a449a449\n"));
}

TEST_F(EngineScriptTest, PhoneticPagesNineAtATime)
{
    const std::string open = "mode 4\npress s\npress u\npress 3\npress space\npress space\npress space\n";
    std::string buffer = Dump(open + Repeat("press down\n", 9) + "expect-text a449\n");
    EXPECT_EQ(PageLabel(buffer, 6), "10/140");
    EXPECT_EQ(Row(buffer, 1), 0xA44A);
    buffer = Dump(open + Repeat("press down\n", enginetest::kPhoneticCandidates - 1) + "expect-text a4cb\n");
    EXPECT_EQ(PageLabel(buffer, 7), "140/140");
    EXPECT_EQ(Row(buffer, 0), 0xA440 + 135);   // the last page holds 135..139
    // Page Down turns the page without moving the choice.
    buffer = Dump(open + "press pagedown\npress pagedown\nexpect-text a440\n");
    EXPECT_EQ(PageLabel(buffer, 5), "1/140");
    EXPECT_EQ(Row(buffer, 0), 0xA440 + 18);
}

TEST_F(EngineScriptTest, LearntCandidateComesFirstInTheNextRun)
{
    // Digit 3 in the window on a's candidates takes A9FA and teaches it.
    ASSERT_TRUE(Run("press a\npress space\npress down\npress space\npress 3\nexpect-text a9fa\n"));
    // The table file was rewritten when the first run ended.
    EXPECT_TRUE(Run("press a\npress space\nexpect-text a9fa\n"
                    "press down\npress down\nexpect-text a4e9\n",
                    true));
}

TEST_F(EngineScriptTest, FollowUpDroppedWithEscIsStillLearnt)
{
    ASSERT_TRUE(Run("press a\npress space\npress enter\npress space\nexpect-text a4e9a4e5\npress esc\n"
                    "expect-text a4e9\n"));
    EXPECT_TRUE(Run("press a\npress space\npress enter\nexpect-text a4e9a4e5\n", true));
}

TEST_F(EngineScriptTest, CodeTableGivesBackTheEntriesOfRemovedCharacters)
{
    // Each insertion takes a code-table entry; Backspace leaves it, and the codes stay pending, so the
    // table is not emptied. A full table gives back what no character of the composition uses.
    const std::string fill = Repeat("press a\npress space\npress backspace\n", 100);
    EXPECT_TRUE(Run(fill + "expect-text\npress b\npress space\npress a\npress space\nexpect-text a4eba4e9\n"
                    // Both kept their codes: the conversion gives two segments, a's with its candidates.
                    "press down\npress down\npress right\npress down\nexpect-text a4eba4ea\n"));
}

TEST_F(EngineScriptTest, StressSymbolsThenDown)
{
    const std::string full = Repeat("2e", 127);
    // 127 bytes fill the line: the 128th is refused and Down converts nothing.
    EXPECT_TRUE(Run(Repeat("press .\n", 128) + "expect-text " + full + "\npress down\nexpect-text " + full + "\n"));
    // One byte less: 126 full stops would pass through the dictionary as 100 segments of the wide full
    // stop, 200 bytes, which the line cannot take: the conversion is refused with the beep and nothing
    // typed is lost.
    const std::string dots = Repeat("2e", 126);
    EXPECT_TRUE(Run(Repeat("press .\n", 126) + "press down\nexpect-text " + dots + "\nexpect-beeps 1\n"
                    "press enter\nexpect-text " + dots + "\nexpect-caret 126\n"));
    // 63 of them convert to 126 bytes; a choice of the narrow one shortens the line again.
    const std::string wide = Repeat("a143", 63);
    EXPECT_TRUE(Run(Repeat("press .\n", 63) + "press down\nexpect-text " + wide + "\n"
                    "press space\npress down\nexpect-text 2e" + Repeat("a143", 62) + "\n"
                    "press enter\nexpect-text 2e" + Repeat("a143", 62) + "\nexpect-beeps 0\n"));
}

TEST_F(EngineScriptTest, StressLongCodesAtTheLinesLimit)
{
    // abcde converts to B0EA. After 100 committed bytes the line takes 13 of them; the 17 others are
    // refused with the beep, and the commit keeps all that is shown.
    const std::string prefix = Repeat("78", 100);
    const std::string shown = prefix + Repeat("b0ea", 13);
    const std::string typing = Repeat("press a\npress b\npress c\npress d\npress e\npress space\n", 30);
    EXPECT_TRUE(Run("text " + prefix + "\n" + typing + "expect-text " + shown + "\nexpect-beeps 17\npress enter\n"
                    "expect-text " + shown + "\n"));
    // With the clients' limit of 80 the line takes what fits the limit, and a caret move after the
    // commit cuts nothing.
    EXPECT_TRUE(Run("limit 80\ntext " + Repeat("78", 60) + "\n" + typing + "press enter\npress left\n"
                    "expect-text " + Repeat("78", 60) + Repeat("b0ea", 10) + "\nexpect-beeps 20\n"));
}

}  // namespace
