// Wenlex_Set_Text and Wenlex_Set_State_ime2 close an open composition and its tail: the shown line is
// the text set (or the line as it stood, committed), and the caret never points inside a character.
#include <string>

#include "tests/ime/engines/engine_fixture.h"

namespace {

const std::string kA = "\xA4\xE9";   // radical code a; its first follow-up is B0EA
const std::string kB = "\xA4\xEB";   // radical code b; no follow-ups

struct OpenCase {
    const char* name;
    const char* keys;      // from "abcd" with the caret at its end, in the radical-code mode
    int state;             // engine state they leave
    std::string line;      // the line once the composition is committed (Set_State_ime2)
    int caret;
};

const OpenCase kOpen[] = {
    {"composing in the middle", "left left a space", 0, "ab" + kA + "cd", 4},
    {"segment choice", "left left a space down", 2, "ab" + kA + "cd", 4},
    {"candidate window on the second candidate", "left left a space down space down", 3, "ab\xA4\xEA" "cd", 4},
    {"follow-up window: the follow-up only offered is dropped", "end a space enter", 5, "abcd" + kA, 6},
    {"a caret move's copy of the text after it", "left", 0, "abcd", 3},
};

class ClosingTest : public enginetest::EngineTest {
protected:
    void Open(const OpenCase& c)
    {
        m_im->SetMode(CInputMethod::kModeRadical);
        m_im->ClearText();
        P().Split() = 0;
        P().SetText("abcd");
        Keys(c.keys);
        ASSERT_EQ(m_im->EngineState(), c.state);
    }
};

TEST_F(ClosingTest, SetTextReplacesWhateverIsOpen)
{
    for (const OpenCase& c : kOpen) {
        SCOPED_TRACE(c.name);
        Open(c);
        EXPECT_EQ(m_im->SetText("xyz"), 1);
        EXPECT_STREQ(m_im->GetText(), "xyz");
        EXPECT_EQ(m_im->GetPosCaret(), 3);
        EXPECT_EQ(m_im->EngineState(), 0);
        // Typing goes on at the end of the text set, with nothing of the old line behind it.
        Keys("b space enter");
        EXPECT_EQ(std::string(m_im->GetText()), "xyz" + kB);
        EXPECT_EQ(m_im->GetPosCaret(), 5);
    }
}

TEST_F(ClosingTest, SetStateCommitsAndJoinsTheTail)
{
    for (const OpenCase& c : kOpen) {
        SCOPED_TRACE(c.name);
        Open(c);
        EXPECT_EQ(m_im->SetMode(CInputMethod::kModeLatinSmall), CInputMethod::kModeLatinSmall);
        EXPECT_EQ(std::string(m_im->GetText()), c.line);
        EXPECT_EQ(m_im->GetPosCaret(), c.caret);
        EXPECT_EQ(m_im->EngineState(), 0);
        // The Latin mode types at that caret into the whole line.
        Keys("z end w");
        std::string typed = c.line;
        typed.insert(static_cast<std::size_t>(c.caret), "z");
        EXPECT_EQ(std::string(m_im->GetText()), typed + "w");
    }
}

TEST_F(ClosingTest, TheSameModeClosesNothing)
{
    P().SetText("abcd");
    Keys("left left a space");
    EXPECT_EQ(m_im->SetMode(CInputMethod::kModeRadical), CInputMethod::kModeRadical);
    EXPECT_STREQ(P().Comp(), kA.c_str());
    EXPECT_STREQ(P().Tail(), "cd");
    Keys("b space");
    EXPECT_EQ(std::string(m_im->GetText()), "ab" + kA + kB + "cd");
}

TEST_F(ClosingTest, NoStaleTailAfterTheLatinModesMovedTheCaret)
{
    // The copy of the text after the caret, taken before the switch, does not survive it: back in the
    // radical-code mode a code typed at the start keeps the whole text after it.
    for (const bool ctrlSpace : {false, true}) {
        SCOPED_TRACE(ctrlSpace);
        m_im->SetMode(CInputMethod::kModeRadical);
        m_im->ClearText();
        P().SetText("abcd");
        Keys("left");
        if (ctrlSpace) Keys("ctrl+space ctrl+space");
        else m_im->SetMode(CInputMethod::kModeLatinSmall);
        ASSERT_EQ(P().Mode(), CInputMethod::kModeLatinSmall);
        Keys("home");
        if (ctrlSpace) Keys("ctrl+space");
        else m_im->SetMode(CInputMethod::kModeRadical);
        Keys("a space");
        EXPECT_EQ(std::string(m_im->GetText()), kA + "abcd");
        EXPECT_EQ(m_im->GetPosCaret(), 2);
    }
}

}  // namespace
