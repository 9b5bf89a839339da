// Message entry: key tables, the Latin modes, the mode switch and its icon.
#include <cstring>
#include <string>

#include "ime/keys/key_exports.h"
#include "tests/ime/support/ime_test_fixture.h"

namespace {

using MessageEntryTest = InputMethodTest;

TEST_F(MessageEntryTest, LetterTypesWhenTheKeyGoesUp)
{
    m_im->SetMode(CInputMethod::kModeLatinSmall);
    EXPECT_EQ(Down(scan::kA), 1);
    EXPECT_EQ(Send(platform::WM_CHAR, platform::MakeKeyLParam(scan::kA, false)), 1);
    EXPECT_STREQ(m_im->GetText(), "");
    EXPECT_EQ(Up(scan::kA), 1);
    EXPECT_STREQ(m_im->GetText(), "a");
    EXPECT_EQ(P().Caret(), 1);
}

struct LatinCase {
    int mode;
    int shift;   // scan of the Shift held, or 0
    int scan;
    const char* typed;
};

const LatinCase kLatinCases[] = {
    {1, 0, scan::kQ, "Q"},
    {1, scan::kLeftShift, scan::kQ, "Q"},             // no shifted letter in mode 1: the plain table
    {1, scan::kLeftShift, scan::kDigit5, "%"},
    {1, scan::kRightShift, 41, "~"},
    {1, 0, scan::kSpace, " "},
    {1, 0, 43, "\\"},
    {2, 0, scan::kQ, "q"},
    {2, scan::kRightShift, scan::kQ, "Q"},
    {2, scan::kLeftShift, 2, "!"},
    {2, scan::kLeftShift, 40, "\""},
    {2, 0, 41, "`"},
    {2, 0, scan::kDigit5, "5"},
    {2, 0, 53, "/"},
    {2, scan::kCtrl, scan::kQ, ""},                   // nothing types while Ctrl is held
    {2, 0, scan::kEnd, ""},
};

TEST_F(MessageEntryTest, LatinTables)
{
    for (const LatinCase& c : kLatinCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " shift " << c.shift << " scan " << c.scan);
        m_im->ClearText();
        m_im->SetMode(c.mode);
        if (c.shift) Chord(c.shift, c.scan);
        else Press(c.scan);
        EXPECT_STREQ(m_im->GetText(), c.typed);
    }
}

TEST_F(MessageEntryTest, TypingGoesInAtTheCaret)
{
    m_im->SetMode(CInputMethod::kModeLatinSmall);
    P().SetText("ac");
    Press(scan::kLeft);
    Press(48);   // b
    EXPECT_STREQ(m_im->GetText(), "abc");
    EXPECT_EQ(P().TextCaret(), 2);
}

TEST_F(MessageEntryTest, ModeCycleWithCtrlSpaceAndIcon)
{
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);
    const auto ctrlSpace = [this] { Chord(scan::kCtrl, scan::kSpace); };
    ctrlSpace();
    EXPECT_EQ(P().Mode(), CInputMethod::kModePhonetic);
    EXPECT_EQ(m_im->Buffer2()[0], kC3);   // ime8
    ctrlSpace();
    EXPECT_EQ(P().Mode(), CInputMethod::kModeLatinSmall);
    EXPECT_EQ(m_im->Buffer2()[0], kC1);   // ime6
    Press(scan::kCapsLock);
    EXPECT_EQ(P().Mode(), CInputMethod::kModeLatinCapitals);
    EXPECT_EQ(m_im->Buffer2()[0], kC0);   // ime5
    Press(scan::kCapsLock);
    EXPECT_EQ(P().Mode(), CInputMethod::kModeLatinSmall);
    ctrlSpace();
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);
    EXPECT_EQ(m_im->Buffer2()[0], kC2);   // ime7
    Press(scan::kCapsLock);
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);
    // Mode 1 moves on to mode 3 as well.
    m_im->SetMode(CInputMethod::kModeLatinCapitals);
    ctrlSpace();
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);
}

TEST_F(MessageEntryTest, IconClickIsStrictlyInside)
{
    m_im->SetPos(100, 200, 20, 400);
    EXPECT_EQ(Click(117, 205), 1);
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);
    P().ClickX() = 0;
    Click(100, 205);
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);
    P().ClickX() = 0;
    Click(116, 205);
    EXPECT_EQ(P().Mode(), CInputMethod::kModePhonetic);
    EXPECT_EQ(P().ClickX(), 0);   // consumed
    // With a candidate window open the click is consumed but changes nothing.
    P().EngineState() = 3;
    Click(101, 201);
    EXPECT_EQ(P().Mode(), CInputMethod::kModePhonetic);
    EXPECT_EQ(P().ClickX(), 0);
}

TEST_F(MessageEntryTest, CtrlSpaceWaitsForTheEngineAndCommitsAnOpenComposition)
{
    P().EngineState() = 3;
    Chord(scan::kCtrl, scan::kSpace);
    EXPECT_EQ(P().Mode(), CInputMethod::kModeRadical);

    P().EngineState() = 0;
    P().SetText("ab");
    std::strcpy(P().Comp(), "\xA4\x40");
    Down(scan::kCtrl);
    Press(scan::kSpace);
    // The handlers are settled for the new mode: the phonetic one waits in state 3 for its next message.
    EXPECT_EQ(TavKEY_Get_State4(), 3);
    Up(scan::kCtrl);
    EXPECT_EQ(P().Mode(), CInputMethod::kModePhonetic);
    EXPECT_STREQ(P().Text(), "ab\xA4\x40");
    EXPECT_STREQ(P().Comp(), "");
    EXPECT_STREQ(P().Line(), "ab\xA4\x40");
    EXPECT_EQ(P().TextCaret(), 4);
    EXPECT_EQ(P().Caret(), 4);
}

TEST_F(MessageEntryTest, HandlerLeftBehindForgetsTheKeysHeldAtTheSwitch)
{
    // Ctrl goes down in the radical-code mode, the mode changes by a click, Ctrl comes up in another mode.
    m_im->SetPos(100, 200, 20, 400);
    Down(scan::kCtrl);
    Click(105, 205);
    ASSERT_EQ(P().Mode(), CInputMethod::kModePhonetic);
    Up(scan::kCtrl);
    Click(105, 205);
    Click(105, 205);
    ASSERT_EQ(P().Mode(), CInputMethod::kModeRadical);
    // Back in the radical-code mode, letters are taken again.
    Press(scan::kA);
    EXPECT_STREQ(RuKEY_Get_key4_1(), "a");
}

TEST_F(MessageEntryTest, SettingTheModeAlsoReleasesTheHandlersKeys)
{
    Down(scan::kCtrl);
    m_im->SetMode(CInputMethod::kModeLatinSmall);
    Up(scan::kCtrl);
    m_im->SetMode(CInputMethod::kModeRadical);
    RuKEY_Set_State4(3);
    Press(scan::kA);
    EXPECT_STREQ(RuKEY_Get_key4_1(), "a");
    // The handler left behind keeps its state and code.
    Press(scan::kA + 1);   // s
    m_im->SetMode(CInputMethod::kModePhonetic);
    EXPECT_EQ(RuKEY_Get_State4(), 1);
    EXPECT_STREQ(RuKEY_Get_key4_1(), "as");
}

TEST_F(MessageEntryTest, MessagesWhileOffOrOfOtherKinds)
{
    P().SetText("ab");
    EXPECT_EQ(Send(platform::WM_MOUSEMOVE, platform::MakeMouseLParam(5, 5)), 1);
    EXPECT_STREQ(m_im->GetText(), "ab");
    m_im->SetOnOff(0);
    m_im->SetMode(CInputMethod::kModeLatinSmall);
    EXPECT_EQ(Send(platform::WM_MOUSEMOVE, 0), 0);
    Press(scan::kA);
    EXPECT_STREQ(m_im->GetText(), "");
}

TEST_F(MessageEntryTest, FullLineRefusesTypingUntilItShrinks)
{
    m_im->SetMode(CInputMethod::kModeLatinSmall);
    m_im->SetLenText(80);
    P().SetText(std::string(80, 'x'));
    Press(scan::kA);
    EXPECT_EQ(std::strlen(m_im->GetText()), 80u);
    Press(scan::kBackspace);
    EXPECT_EQ(std::strlen(m_im->GetText()), 79u);
    Press(scan::kA);
    EXPECT_EQ(std::string(m_im->GetText()), std::string(79, 'x') + "a");
    // Caret keys still work on a full line.
    Press(scan::kHome);
    EXPECT_EQ(P().TextCaret(), 0);
}

TEST_F(MessageEntryTest, LengthLimitTakesZeroToOneHundredTwentyEight)
{
    const struct {
        int n;
        int limit;   // the limit afterwards, from 80
    } cases[] = {{-1, 80}, {-128, 80}, {0, 0}, {1, 1}, {2, 2}, {128, 128}, {129, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        m_im->SetLenText(80);
        EXPECT_EQ(m_im->SetLenText(c.n), c.n);
        EXPECT_EQ(P().LenText(), c.limit);
    }
}

TEST_F(MessageEntryTest, LimitsOfZeroAndOne)
{
    m_im->SetMode(CInputMethod::kModeLatinSmall);
    m_im->SetLenText(1);
    Press(scan::kA);
    Press(scan::kQ);
    EXPECT_STREQ(m_im->GetText(), "a");
    Press(scan::kBackspace);
    EXPECT_STREQ(m_im->GetText(), "");
    // Codes pending past the limit are held back to it, never below nothing, which would keep Delete
    // from acting.
    P().SetText("a");
    P().CodeCaret() = 5;
    Press(scan::kHome);
    EXPECT_EQ(P().CodeCaret(), 0);
    Press(scan::kDelete);
    EXPECT_STREQ(m_im->GetText(), "");
    // With the limit 0 the text is cut at the next key and nothing is typed.
    m_im->SetLenText(0);
    P().SetText("ab");
    P().CodeCaret() = 5;
    Press(scan::kHome);
    EXPECT_EQ(P().CodeCaret(), 0);
    EXPECT_STREQ(m_im->GetText(), "");
    Press(scan::kA);
    EXPECT_STREQ(m_im->GetText(), "");
    // In a composition mode nothing is composed.
    m_im->SetMode(CInputMethod::kModeRadical);
    Press(scan::kA);
    Press(scan::kSpace);
    EXPECT_STREQ(m_im->GetText(), "");
    EXPECT_EQ(P().CodeCaret(), 0);
}

}  // namespace
