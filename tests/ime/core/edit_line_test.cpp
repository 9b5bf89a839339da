// The edit line: caret over two-byte characters, selection, copy, paste and deletion.
#include <cstring>
#include <optional>
#include <string>

#include "tests/ime/support/ime_test_fixture.h"

namespace {

// Tests start in the small-letter Latin mode, where no composition engine stands between the keys
// and the text; those about composition switch the mode themselves. The base SetUp has to run
// first, since m_im is used right after it.
class EditLineTest : public InputMethodTest {
protected:
    void SetUp() override
    {
        InputMethodTest::SetUp();
        m_im->SetMode(CInputMethod::kModeLatinSmall);
    }
};

// Caret positions are byte offsets. The last character occupies bytes 2 and 3, and its second
// byte, 0x40, is also a plain ASCII code, so stepping back by one byte would stop at 3, inside the
// character. Left has to go from 4 to 2, and Right from 2 to 4, where it stays.
TEST_F(EditLineTest, CaretStepsOverTwoByteCharacters)
{
    P().SetText("ab\xA4\x40");
    ASSERT_EQ(P().TextCaret(), 4);
    Press(scan::kLeft);
    EXPECT_EQ(P().TextCaret(), 2);
    EXPECT_EQ(P().Caret(), 2);
    Press(scan::kLeft);
    EXPECT_EQ(P().TextCaret(), 1);
    Press(scan::kRight);
    Press(scan::kRight);
    EXPECT_EQ(P().TextCaret(), 4);
    Press(scan::kRight);
    EXPECT_EQ(P().TextCaret(), 4);
}

// The first press and each repeat move one step: 4 to 3, then two repeats to 1. Letting the key go
// adds nothing. The last repeat comes with the caret already at 0 and must leave it there.
TEST_F(EditLineTest, HeldLeftMovesOncePerRepeatAndNotOnKeyUp)
{
    P().SetText("abcd");
    Down(scan::kLeft);
    EXPECT_EQ(P().TextCaret(), 3);
    Down(scan::kLeft, true);
    Down(scan::kLeft, true);
    EXPECT_EQ(P().TextCaret(), 1);
    Up(scan::kLeft);
    EXPECT_EQ(P().TextCaret(), 1);
    Down(scan::kLeft);
    Down(scan::kLeft, true);
    EXPECT_EQ(P().TextCaret(), 0);
}

// The selection runs backwards from 4 to 0, yet start and end are reported in ascending order.
// Copying drops the range, which reads -1 at both ends, while SelectedText still holds what was
// copied.
TEST_F(EditLineTest, ShiftHomeSelectsAndCtrlCCopies)
{
    P().SetText("abcd");
    Chord(scan::kLeftShift, scan::kHome);
    EXPECT_EQ(m_im->SelectionStart(), 0);
    EXPECT_EQ(m_im->SelectionEnd(), 4);
    Chord(scan::kCtrl, scan::kC);
    EXPECT_EQ(m_clipboard.ReadText(kWindow), std::optional<std::string>("abcd"));
    EXPECT_EQ(m_im->SelectionStart(), -1);
    EXPECT_EQ(m_im->SelectionEnd(), -1);
    EXPECT_STREQ(m_im->SelectedText(), "abcd");
}

TEST_F(EditLineTest, SelectionFollowsTheCaretAndACaretKeyDropsIt)
{
    P().SetText("ab\xA4\x40");
    Down(scan::kLeftShift);
    Press(scan::kLeft);
    EXPECT_EQ(m_im->SelectionStart(), 2);
    EXPECT_EQ(m_im->SelectionEnd(), 4);
    Up(scan::kLeftShift);
    // The right Shift plays no part.
    Down(scan::kRightShift);
    Press(scan::kLeft);
    Up(scan::kRightShift);
    EXPECT_EQ(m_im->SelectionStart(), -1);
    EXPECT_EQ(P().SelAnchor(), -1);
}

// The caret goes from 6 to 5, then two shifted steps select bytes 3 to 5, "de". Delete takes only
// that range and leaves the caret at its start.
TEST_F(EditLineTest, DeleteRemovesTheSelection)
{
    P().SetText("abcdef");
    Press(scan::kLeft);
    Down(scan::kLeftShift);
    Press(scan::kLeft);
    Press(scan::kLeft);
    Up(scan::kLeftShift);
    Press(scan::kDelete);
    EXPECT_STREQ(m_im->GetText(), "abcf");
    EXPECT_EQ(P().TextCaret(), 3);
    EXPECT_EQ(m_im->SelectionStart(), -1);
}

TEST_F(EditLineTest, BackspaceAndDeleteAtTheEnds)
{
    P().SetText("a\xA4\x40z");
    Press(scan::kDelete);   // at the end: nothing
    EXPECT_STREQ(m_im->GetText(), "a\xA4\x40z");
    Press(scan::kLeft);
    Press(scan::kBackspace);   // the two-byte character before the caret
    EXPECT_STREQ(m_im->GetText(), "az");
    EXPECT_EQ(P().TextCaret(), 1);
    Press(scan::kHome);
    Press(scan::kBackspace);   // at 0: nothing
    EXPECT_STREQ(m_im->GetText(), "az");
    Press(scan::kDelete);
    EXPECT_STREQ(m_im->GetText(), "z");
}

// One paste: caret and expectedCaret are byte offsets, limit goes to SetLenText. A clipboard of
// nullopt means cleared, which is a different case from one holding an empty text.
struct PasteCase {
    const char* name;
    std::string text;
    int caret;
    std::optional<std::string> clipboard;
    int limit;
    std::string expected;
    int expectedCaret;
};

// Two bounds apply, the line's own limit and a fixed 127 bytes, and neither may split a character.
// With 79 bytes and a limit of 80 one letter fits, but a two-byte character would need 81 and is
// left out whole. In the last row 2 + 126 + 2 bytes exceed 127, so the paste itself loses a byte
// and the old "cd" is gone.
TEST_F(EditLineTest, PasteTable)
{
    const std::string a79(79, 'a');
    const std::string q126(126, 'q');
    const PasteCase cases[] = {
        {"into the middle", "abcd", 2, "xy", 128, "abxycd", 4},
        {"empty clipboard", "abcd", 2, std::nullopt, 128, "abcd", 2},
        {"empty text on the clipboard", "abcd", 2, "", 128, "abcd", 2},
        {"one byte at the limit", a79, 79, "bc", 80, a79 + "b", 80},
        {"two-byte character at the limit", a79, 79, "\xA4\x40", 80, a79, 79},
        {"control bytes dropped", "ab", 2, "x\r\ny\tz\x7f", 128, "abxyz", 5},
        {"at most 127 bytes", "", 0, std::string(200, 'q'), 128, std::string(127, 'q'), 127},
        {"cut on a character boundary", "", 0, q126 + "\xA4\x40", 128, q126, 126},
        {"half a character at the end", "", 0, std::string("x\xA4"), 128, "x", 1},
        {"the text after the caret within 127 bytes", "abcd", 2, q126, 128, "ab" + std::string(125, 'q'), 127},
    };
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_im->SetLenText(c.limit);
        m_im->ClearText();
        P().SetText(c.text);
        // Set after the text, because SetText leaves the caret at the end.
        P().TextCaret() = c.caret;
        if (c.clipboard) m_clipboard.WriteText(kWindow, *c.clipboard);
        else m_clipboard.Clear();
        Chord(scan::kCtrl, scan::kV);
        EXPECT_EQ(std::string(P().Text()), c.expected);
        EXPECT_EQ(P().TextCaret(), c.expectedCaret);
        EXPECT_EQ(P().Caret(), c.expectedCaret);
    }
}

// Shift with Insert pastes at the caret instead of extending a selection, so "d" goes in at 0 and
// the caret ends behind it.
TEST_F(EditLineTest, ShiftInsertPastesAndCtrlInsertCopies)
{
    P().SetText("abcd");
    Down(scan::kLeftShift);
    Press(scan::kLeft);
    Up(scan::kLeftShift);
    Chord(scan::kCtrl, scan::kInsert);
    EXPECT_EQ(m_clipboard.ReadText(kWindow), std::optional<std::string>("d"));
    Press(scan::kHome);
    Chord(scan::kLeftShift, scan::kInsert);
    EXPECT_STREQ(m_im->GetText(), "dabcd");
    EXPECT_EQ(P().TextCaret(), 1);
}

TEST_F(EditLineTest, CaretMovementInTheCompositionModesKeepsATail)
{
    // Called by the composition engines while no composition is open: the text after the caret is set
    // aside as the tail that the next insertion will keep.
    m_im->SetMode(CInputMethod::kModeRadical);
    P().SetText("abcd");
    Down(scan::kLeft);   // the engine's composing step runs the edit keys
    EXPECT_EQ(P().TextCaret(), 3);
    EXPECT_STREQ(P().Tail(), "d");
    EXPECT_EQ(P().Split(), 1);
    // A tail waiting aside (split state 2) joins the text again before the new one is taken.
    P().SetText("ab");
    std::strcpy(P().Tail(), "cd");
    P().Split() = 2;
    // Left was never let go above, so this direct call steps the caret from 2 to 1 in the joined
    // text, and the new tail is everything behind it.
    m_im->EditKeys();
    EXPECT_STREQ(P().Text(), "abcd");
    EXPECT_EQ(P().TextCaret(), 1);
    EXPECT_STREQ(P().Tail(), "bcd");
    EXPECT_EQ(P().Split(), 1);
}

TEST_F(EditLineTest, BackspaceInTheCompositionModesWaitsForTheEngine)
{
    // Backspace acts on the message that lets it go, once the engine has run on the messages before.
    m_im->SetMode(CInputMethod::kModeRadical);
    P().SetText("abc");
    // With a count of 1 the released Backspace is held, not lost: the same release deletes "c"
    // once the count is 2. Acting on it sets the count back to 0 and brings the displayed line up
    // to date.
    P().RunCount() = 1;
    P().Release(scan::kBackspace);
    m_im->EditKeys();
    EXPECT_STREQ(P().Text(), "abc");
    P().RunCount() = 2;
    m_im->EditKeys();
    EXPECT_STREQ(P().Text(), "ab");
    EXPECT_STREQ(P().Line(), "ab");
    EXPECT_EQ(P().RunCount(), 0);
    // Not while codes are pending.
    P().RunCount() = 2;
    P().CodeCaret() = 1;
    m_im->EditKeys();
    EXPECT_STREQ(P().Text(), "ab");
}

}  // namespace
