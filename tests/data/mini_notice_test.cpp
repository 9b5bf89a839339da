/*
 * Feeds notice scripts to CMiniNotice, as text through Parse or from MiniNotice.txt through Load,
 * and checks the stored notices and their timing. A script sets a delay, fills colour slots and
 * adds notices to a waiting-room list (kind 0) or a battle list (kind 1). The two lists share the
 * delay and the colours but count their ticks separately. NextWaitNotice and NextPlayNotice are
 * called once per tick and return nonzero when lines are due.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/data/mini_notice.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/notice_file.h"

namespace {

using namespace datagen;

// One notice as it was handed out, with its texts copied from the ticker.
struct Handout {
    int tick;                        // 1-based tick on which lines came
    std::vector<std::string> lines;
};

// Runs the waiting-room rotation for `ticks` ticks and records every notice handed out.
std::vector<Handout> RunWait(CMiniNotice& ticker, int ticks)
{
    std::vector<Handout> out;
    for (int t = 1; t <= ticks; ++t) {
        // Starts at zero each tick because NextWaitNotice adds to the count; otherwise the range
        // of lines below would be wrong after the first notice.
        int count = 0;
        const char* lines[CMiniNotice::kMaxLines] = {};
        std::uint16_t colours[CMiniNotice::kMaxLines] = {};
        if (ticker.NextWaitNotice(count, lines, colours)) out.push_back({t, std::vector<std::string>(lines, lines + count)});
    }
    return out;
}

// Builds a fresh ticker from a script without touching a file, so its tick counters start at zero.
std::unique_ptr<CMiniNotice> Parsed(const std::string& text)
{
    auto ticker = std::make_unique<CMiniNotice>();
    ticker->Parse(text);
    return ticker;
}

TEST(MiniNoticeTest, Delay3HandsOutTwoNoticesInTurnEvery60Ticks)
{
    NoticeScript script;
    // A delay of 3 means 60 ticks, or 20 ticks per unit.
    script.delay = 3;
    script.colours = {{1, 255, 0, 0}};
    script.notices = {{0, {{1, "first"}, {1, "first, line two"}}}, {0, {{1, "second"}}}, {1, {{1, "battle"}}}};
    const auto ticker = Parsed(BuildNoticeScript(script));
    const auto got = RunWait(*ticker, 200);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].tick, 60);
    EXPECT_EQ(got[0].lines, (std::vector<std::string>{"first", "first, line two"}));
    EXPECT_EQ(got[1].tick, 120);
    EXPECT_EQ(got[1].lines, std::vector<std::string>{"second"});
    // The third handout returns to the first waiting-room notice; the battle notice never turns up
    // in this rotation.
    EXPECT_EQ(got[2].tick, 180);
    EXPECT_EQ(got[2].lines, got[0].lines);

    // Colours come from the slots; lineCount grows by the lines handed out.
    int count = 5;
    const char* lines[CMiniNotice::kMaxLines] = {};
    std::uint16_t colours[CMiniNotice::kMaxLines] = {};
    // The 200 waiting-room ticks do not count here: the battle list needs its own full 60 ticks.
    for (int t = 0; t < 59; ++t) ASSERT_EQ(ticker->NextPlayNotice(count, lines, colours), 0);
    EXPECT_NE(ticker->NextPlayNotice(count, lines, colours), 0);
    // The count goes from 5 to 6, yet the text lands in lines[0]: the arrays are filled from their
    // start, whatever the count was.
    EXPECT_EQ(count, 6);
    EXPECT_STREQ(lines[0], "battle");
    EXPECT_EQ(colours[0], MakeColor565(255, 0, 0));
}

TEST(MiniNoticeTest, Delay0NeverHandsOutANotice)
{
    const auto ticker = Parsed("DELAY(0)\nNOTICE(0, 0, \"never\")\n");
    // The notice is stored as usual; the zero delay is what keeps it from being shown.
    EXPECT_EQ(ticker->m_nWaitCount, 1);
    EXPECT_TRUE(RunWait(*ticker, 5000).empty());
}

TEST(MiniNoticeTest, ArgumentsSplitOnlyAtCommasOutsideQuotes)
{
    // After the kind come pairs of colour slot and text. The comma and the brackets inside the
    // quotes belong to the text.
    const auto ticker = Parsed("DELAY(1) NOTICE(1, 2, \"a, b (c)\", 3, \"d\", 4)");
    ASSERT_EQ(ticker->m_nPlayCount, 1);
    EXPECT_STREQ(ticker->m_aszPlayText[0][0], "a, b (c)");
    EXPECT_EQ(ticker->m_abyPlayColor[0][0], 2);
    EXPECT_STREQ(ticker->m_aszPlayText[0][1], "d");
    EXPECT_STREQ(ticker->m_aszPlayText[0][2], "");   // the sixth argument has no partner
}

TEST(MiniNoticeTest, ANoticeOfFourArgumentsHasOneLine)
{
    const auto ticker = Parsed("DELAY(1)NOTICE(0, 1, \"only\", 2)");
    ASSERT_EQ(ticker->m_nWaitCount, 1);
    EXPECT_STREQ(ticker->m_aszWaitText[0][0], "only");
    // The fourth argument is a colour slot without a text, so it does not make a second line.
    EXPECT_STREQ(ticker->m_aszWaitText[0][1], "");
}

TEST(MiniNoticeTest, AMalformedCallEndsTheParseKeepingWhatCameBefore)
{
    struct Case {
        const char* text;
        int delay;
        int waitCount;
        // Shows how far the parse came: slot 1 stays 0 if it ended before the COLOR call.
        std::uint16_t colour1;
    };
    const std::uint16_t blue = MakeColor565(0, 0, 255);
    // A slot of 16, a missing argument, an unknown call or a wrong DELAY ends the parse, and so
    // does a NOTICE that comes before any DELAY. In the last row the unknown kind 7 is merely
    // skipped, so the notice behind it still counts.
    const Case cases[] = {
        {"DELAY(2) COLOR(1, 0, 0, 255) COLOR(16, 1, 2, 3) NOTICE(0, 1, \"x\")", 2, 0, blue},
        {"DELAY(2) COLOR(1, 0, 0, 255) COLOR(2, 1, 2) NOTICE(0, 1, \"x\")", 2, 0, blue},
        {"DELAY(2) ORDER(1, 2) COLOR(1, 0, 0, 255) NOTICE(0, 1, \"x\")", 2, 0, 0},
        {"DELAY(2, 3) NOTICE(0, 1, \"x\")", 0, 0, 0},
        {"DELAY() NOTICE(0, 1, \"x\")", 0, 0, 0},
        {"NOTICE(0, 1, \"x\")", 0, 0, 0},
        {"DELAY(2) NOTICE(0, 1, \"a\") NOTICE(0, 1) NOTICE(0, 1, \"c\")", 2, 1, 0},
        {"DELAY(2) NOTICE(7, 1, \"other kind\") NOTICE(0, 1, \"c\")", 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto ticker = Parsed(c.text);
        EXPECT_EQ(ticker->m_iDelay, c.delay);
        EXPECT_EQ(ticker->m_nWaitCount, c.waitCount);
        EXPECT_EQ(ticker->m_awColor[1], c.colour1);
    }
}

TEST(MiniNoticeTest, UnterminatedQuotesAndCallsStopAtTheEndOfTheText)
{
    const auto quote = Parsed("DELAY(1) NOTICE(0, 1, \"open quote, ) more");
    ASSERT_EQ(quote->m_nWaitCount, 1);
    // Without a closing quote the text runs to the end of the script, bracket included.
    EXPECT_STREQ(quote->m_aszWaitText[0][0], "open quote, ) more");
    const auto paren = Parsed("DELAY(1) NOTICE(1, 3, \"x\"");
    // A missing closing bracket does not lose the notice.
    ASSERT_EQ(paren->m_nPlayCount, 1);
    EXPECT_STREQ(paren->m_aszPlayText[0][0], "x");
    const auto bare = Parsed("DELAY(");
    EXPECT_EQ(bare->m_iDelay, 0);
}

TEST(MiniNoticeTest, LongTextsAreCutOnCharacterBoundaries)
{
    // 78 ASCII bytes then a two-byte character: it does not fit the 79 bytes and is dropped whole.
    const std::string text = std::string(78, 'a') + "\xC4\xE3" + "tail";
    // 78 + 2 = 80 bytes is one too many; cutting at 79 would leave half a character.
    const auto ticker = Parsed("DELAY(1) NOTICE(0, 0, \"" + text + "\")");
    EXPECT_EQ(std::string(ticker->m_aszWaitText[0][0]), std::string(78, 'a'));
    // One letter less makes 77 + 2 = 79 bytes, so the character just fits and "tail" is dropped.
    const auto shorter = Parsed("DELAY(1) NOTICE(0, 0, \"" + text.substr(1) + "\")");
    EXPECT_EQ(std::string(shorter->m_aszWaitText[0][0]), std::string(77, 'a') + "\xC4\xE3");
}

TEST(MiniNoticeTest, OnlyAHundredNoticesOfAKindAreKept)
{
    std::string text = "DELAY(1)";
    for (int i = 0; i < 120; ++i) text += " NOTICE(0, 0, \"n" + std::to_string(i) + "\")";
    const auto ticker = Parsed(text);
    EXPECT_EQ(ticker->m_nWaitCount, 100);
    // The first hundred stay and later ones are ignored, so the last entry is n99, not n119.
    EXPECT_STREQ(ticker->m_aszWaitText[99][0], "n99");
}

TEST(MiniNoticeTest, BattleLineColoursAreFoundByText)
{
    const auto ticker = Parsed("DELAY(1) COLOR(3, 0, 255, 0) NOTICE(1, 3, \"green\", 200, \"slot outside\")");
    EXPECT_EQ(ticker->PlayNoticeColor("green"), MakeColor565(0, 255, 0));
    // A notice may name a slot that does not exist: the line is kept and gets the default colour,
    // whereas a COLOR call with such a slot ends the parse.
    EXPECT_EQ(ticker->PlayNoticeColor("slot outside"), CMiniNotice::kDefaultColour);
    EXPECT_EQ(ticker->PlayNoticeColor("unknown"), MakeColor565(150, 150, 150));
}

TEST(MiniNoticeTest, LoadReadsMiniNoticeTxtBesideTheProgram)
{
    testsupport::TempDir dir;
    platform::SetDataFolder(dir.path().string());
    auto ticker = std::make_unique<CMiniNotice>();
    ticker->Load();
    EXPECT_EQ(ticker->m_iDelay, 0);   // missing file: the ticker stays off
    const std::string script = BuildNoticeScript(DemoNoticeScript());
    testsupport::WriteFile(dir / "MiniNotice.txt", script);
    // The same object can load again and picks up the file that has appeared since.
    ticker->Load();
    EXPECT_EQ(ticker->m_iDelay, 30);
    EXPECT_EQ(ticker->m_nWaitCount, 2);
    EXPECT_EQ(ticker->m_nPlayCount, 1);
    // The data folder is a shared setting, so it is reset before the scratch folder goes away.
    platform::SetDataFolder("");
}

}  // namespace
