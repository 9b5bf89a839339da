// The chat-macro timing test shared by the room, the waiting room and the play screen, and the macro
// text of an F-key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/data/game_data.h"
#include "client/screens/macro_timing.h"

namespace {

// Presses at `first`, then after each gap in turn; the answers of every press.
std::vector<bool> Press(CMacroTiming& timing, std::uint32_t first, const std::vector<std::uint32_t>& gaps)
{
    std::vector<bool> answers;
    std::uint32_t now = first;
    answers.push_back(timing.IsMacroTiming("hi", now));
    for (const std::uint32_t gap : gaps) answers.push_back(timing.IsMacroTiming("hi", now += gap));
    return answers;
}

std::vector<std::uint32_t> Repeat(std::uint32_t gap, int n) { return std::vector<std::uint32_t>(n, gap); }

std::vector<std::uint32_t> Join(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FullHistoryRow {
    const char* what;
    std::vector<std::uint32_t> gaps;   // the 19 gaps of a full history
    bool machineLike;
};

// Every row's gaps sum to 9500 ms, so the mean is 500 ms.
const FullHistoryRow kFullHistories[] = {
    {"every 500 ms", Repeat(500, 19), true},
    {"14 gaps 49 ms off the mean", Join(Repeat(549, 14), {300, 300, 400, 400, 414}), true},
    {"14 gaps 50 ms off the mean", Join(Repeat(550, 14), {300, 300, 400, 400, 400}), false},
    {"14 regular gaps", Join(Repeat(500, 14), {400, 400, 400, 650, 650}), true},
    {"13 regular gaps", Join(Repeat(500, 13), {300, 300, 300, 700, 700, 700}), false},
    {"alternating 400 and 600 ms", Join({500}, Join(Repeat(400, 9), Repeat(600, 9))), false},
};

TEST(MacroTiming, FullHistoriesOfTwentyPresses)
{
    for (const FullHistoryRow& row : kFullHistories) {
        ASSERT_EQ(row.gaps.size(), 19u) << row.what;
        CMacroTiming timing;
        timing.Reset();
        const std::vector<bool> answers = Press(timing, 10000, row.gaps);
        EXPECT_EQ(answers.back(), row.machineLike) << row.what;
    }
}

TEST(MacroTiming, RegularPressesAreFoundFromTheTwentiethOn)
{
    // The history starts at zero times: with the first press at 10 s the zero entries keep the mean far
    // from 500 ms until all twenty are real presses.
    CMacroTiming timing;
    timing.Reset();
    const std::vector<bool> answers = Press(timing, 10000, Repeat(500, 21));
    for (int press = 0; press < 19; ++press) EXPECT_FALSE(answers[press]) << "press " << press + 1;
    for (int press = 19; press < 22; ++press) EXPECT_TRUE(answers[press]) << "press " << press + 1;
}

TEST(MacroTiming, EarlyFirstPressFlagsBeforeTheTwentieth)
{
    // With the first press at 0 ms the one zero entry left at press 19 barely moves the mean (473 ms).
    CMacroTiming timing;
    timing.Reset();
    const std::vector<bool> answers = Press(timing, 0, Repeat(500, 18));
    EXPECT_FALSE(answers[17]);
    EXPECT_TRUE(answers[18]);
}

TEST(MacroTiming, GapsAcrossTheClockWrapAreTheirTrueLength)
{
    CMacroTiming timing;
    timing.Reset();
    const std::vector<bool> answers = Press(timing, 0xFFFFF000u, Repeat(500, 19));
    EXPECT_TRUE(answers.back());
}

TEST(MacroTiming, ResetForgetsThePresses)
{
    CMacroTiming timing;
    timing.Reset();
    Press(timing, 10000, Repeat(500, 19));
    timing.Reset();
    EXPECT_FALSE(timing.IsMacroTiming("hi", 20000));
    EXPECT_EQ(timing.Time(0), 0u);
    EXPECT_EQ(timing.Text(0), "");
}

TEST(MacroTiming, TextsAreKeptOldestFirstAndCutOnACharacter)
{
    CMacroTiming timing;
    timing.Reset();
    std::string longText(126, 'a');
    longText += "\xC4\xE3";   // a two-byte character across byte 127
    timing.IsMacroTiming("first", 10000);
    timing.IsMacroTiming(longText, 10500);
    EXPECT_EQ(timing.Text(CMacroTiming::kEntries - 2), "first");
    EXPECT_EQ(timing.Text(CMacroTiming::kEntries - 1), std::string(126, 'a'));
    EXPECT_EQ(timing.Time(CMacroTiming::kEntries - 1), 10500u);
}

TEST(MacroTiming, RefusedMacrosStayRefusedForTheRun)
{
    CMacroTiming timing;
    timing.Reset();
    int allowed = 1;
    EXPECT_FALSE(timing.RefusesMacro("hi", allowed));
    EXPECT_EQ(allowed, 1);
    allowed = 0;   // another screen found a macro program earlier
    EXPECT_TRUE(timing.RefusesMacro("hi", allowed));
    EXPECT_EQ(allowed, 0);
    // The refused press still counts: it is the newest entry.
    EXPECT_EQ(timing.Text(CMacroTiming::kEntries - 1), "hi");
}

TEST(MacroText, FKeysReadRowsOneToEightUpToSixtyOneBytes)
{
    CGameData data;
    std::strcpy(data.m_aOptionText[0], "greeting");
    std::strcpy(data.m_aOptionText[1], "first macro");
    std::memset(data.m_aOptionText[8], 'x', sizeof data.m_aOptionText[8]);   // a full row, no zero
    std::strcpy(data.m_aOptionText[9], "friend");
    EXPECT_EQ(MacroText(data, 0), "first macro");
    EXPECT_EQ(MacroText(data, 7), std::string(61, 'x'));
    EXPECT_EQ(MacroText(data, 3), "");
    EXPECT_EQ(MacroText(data, 8), "");
    EXPECT_EQ(MacroText(data, -1), "");
}

}  // namespace
