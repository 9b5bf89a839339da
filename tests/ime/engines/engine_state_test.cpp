// The composition engines inside the library object: engine states, the underline table, the result
// of the follow-up lookup, and the bounds of the tables under the sanitizers.
#include <cstring>
#include <string>

#include "ime/keys/key_exports.h"
#include "tests/ime/engines/engine_fixture.h"

namespace {

using enginetest::kEditX;
using enginetest::kEditY;
constexpr int kComma = 51, kDigit1 = 2, kB = 48, kS = 31, kU = 22, kSlash = 53;

class EngineStateTest : public enginetest::EngineTest {};

TEST_F(EngineStateTest, CompositionUnderlineFollowsTheCommittedText)
{
    P().SetText("ab");
    Type(scan::kA);
    EXPECT_STREQ(m_im->GetText(), "ab\xA4\xE9");
    EXPECT_EQ(m_im->EngineState(), 0);
    ExpectEntry(0, CInputMethod::kUnderlineComposition, kEditX + 12, kEditY + 14, 12);
    Type(kB);
    ExpectEntry(0, CInputMethod::kUnderlineComposition, kEditX + 12, kEditY + 14, 24);
    ExpectEntry(1, 0, 0, 0, 0);
    // The key handler was settled after the insertion: it sits out the next message only.
    EXPECT_EQ(m_im->KeyState4(), 3);
}

TEST_F(EngineStateTest, SegmentUnderlinesAndTheCurrentSegment)
{
    Type(scan::kA);
    Type(kB);
    Press(scan::kDown);
    ASSERT_EQ(m_im->EngineState(), 2);
    EXPECT_EQ(P().SegCount(), 2);
    // The current segment has two rows; neighbours leave two pixels between their strips.
    ExpectEntry(0, CInputMethod::kUnderlineSegment, kEditX + 1, kEditY + 13, 10);
    ExpectEntry(1, CInputMethod::kUnderlineSegment, kEditX + 1, kEditY + 14, 10);
    ExpectEntry(2, CInputMethod::kUnderlineSegment, kEditX + 13, kEditY + 14, 10);
    ExpectEntry(3, 0, 0, 0, 0);
    // Right held moves once per message up to the last segment.
    Down(scan::kRight);
    Down(scan::kRight, true);
    Down(scan::kRight, true);
    Up(scan::kRight);
    EXPECT_EQ(P().CurSeg(), 1);
    ExpectEntry(0, CInputMethod::kUnderlineSegment, kEditX + 1, kEditY + 14, 10);
    ExpectEntry(1, CInputMethod::kUnderlineSegment, kEditX + 13, kEditY + 13, 10);
    ExpectEntry(2, CInputMethod::kUnderlineSegment, kEditX + 13, kEditY + 14, 10);
    // The candidate window goes under the current segment.
    EXPECT_EQ(P().Layout(CInputMethod::kLayoutWindow, false), kEditX + 13 - 16);
}

TEST_F(EngineStateTest, OpeningTheWindowWithDownOrSpace)
{
    for (const int key : {scan::kDown, scan::kSpace}) {
        m_im->ClearText();
        Type(scan::kA);
        Press(scan::kDown);
        Press(key);
        EXPECT_EQ(m_im->EngineState(), 3);
        EXPECT_EQ(P().Chosen()[0], key == scan::kDown ? 1 : 0);
        EXPECT_EQ(P().LastCand(), 2);
        EXPECT_EQ(P().Widest(), 3);
        Press(scan::kEnter);
        EXPECT_EQ(m_im->EngineState(), 0);   // no follow-ups for either candidate
    }
}

TEST_F(EngineStateTest, SpaceConvertsInPhoneticAndIsABlankInRadicalCode)
{
    m_im->SetMode(CInputMethod::kModePhonetic);
    for (const int key : {kS, kU, kDigit1 + 2}) Press(key);   // the reading su3
    Press(scan::kSpace);
    ASSERT_STREQ(m_im->GetText(), "\xA4\x40");
    Press(scan::kSpace);
    EXPECT_EQ(m_im->EngineState(), 2);
    EXPECT_EQ(P().LastCand(), 0);   // measured when the window opens
    Press(scan::kUp);
    EXPECT_EQ(m_im->EngineState(), 3);
    EXPECT_EQ(P().LastCand(), enginetest::kPhoneticCandidates - 1);

    m_im->ClearText();
    m_im->SetMode(CInputMethod::kModeRadical);
    Type(scan::kA);
    Press(scan::kSpace);
    EXPECT_EQ(m_im->EngineState(), 0);
    EXPECT_STREQ(m_im->GetText(), "\xA4\xE9 ");
}

TEST_F(EngineStateTest, FollowUpLookupResults)
{
    const struct {
        const char* line;
        int result;
        int state;
    } cases[] = {
        {"a", -3, 0},                  // shorter than two bytes
        {"a\xA4\xE9" "b", -2, 0},      // ends in a single byte
        {"\xA4\xEB", -1, 0},           // no entry
        {"ab\xA4\xE9", 1, 5},          // the window opens on B0EA
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        m_im->ClearText();
        P().SetText(c.line);
        EXPECT_EQ(m_im->RadicalAssociatedPhrases(), c.result);
        EXPECT_EQ(m_im->EngineState(), c.state);
    }
    EXPECT_STREQ(P().Comp(), "\xB0\xEA");
    EXPECT_STREQ(m_im->GetText(), "ab\xA4\xE9\xB0\xEA");
    EXPECT_EQ(P().LastCand(), 2);
    // Digit 2 takes the second and ends in state 0 with it committed.
    Press(kDigit1 + 1);
    EXPECT_EQ(m_im->EngineState(), 0);
    EXPECT_STREQ(P().Text(), "ab\xA4\xE9\xA4\xE5");
    EXPECT_STREQ(P().Comp(), "");
}

TEST_F(EngineStateTest, HundredSegmentsFillTheUnderlineTableExactly)
{
    // Commas pass through the dictionary as themselves, one segment each, of which it keeps 100.
    for (int i = 0; i < 126; ++i) Press(kComma);
    Press(scan::kDown);
    ASSERT_EQ(m_im->EngineState(), 2);
    EXPECT_EQ(P().SegCount(), CInputMethod::kSegments);
    // 100 segments and the current one's second row: the table keeps its 100 entries, and the member
    // after it is untouched.
    for (int i = 0; i < CInputMethod::kSegments; ++i) EXPECT_EQ(Entry(i).kind, CInputMethod::kUnderlineSegment) << i;
    EXPECT_EQ(m_im->OnOff(), 1);
    // The window on the last segment, then a symbol commits and starts over.
    for (int i = 0; i < CInputMethod::kSegments; ++i) Down(scan::kRight, true);
    Up(scan::kRight);
    Press(scan::kSpace);
    EXPECT_EQ(m_im->EngineState(), 3);
    EXPECT_EQ(P().CurSeg(), CInputMethod::kSegments - 1);
    Chord(scan::kLeftShift, kSlash);
    EXPECT_EQ(m_im->EngineState(), 0);
    EXPECT_STREQ(P().Comp(), "?");
    EXPECT_EQ(std::strlen(P().Text()), 100u);
    EXPECT_EQ(m_im->OnOff(), 1);
}

TEST_F(EngineStateTest, PhoneticWindowsIgnoreADigitBeyondTheList)
{
    // The digits are syllable keys of the phonetic handler; in the windows they choose, and one that
    // chooses nothing leaves the handler's reading empty and the window as it was.
    m_im->SetMode(CInputMethod::kModePhonetic);
    const auto su3 = [this] {
        for (const int key : {kS, kU, kDigit1 + 2}) Press(key);
        Press(scan::kSpace);
    };
    // The follow-up window of A440 lists one entry.
    su3();
    Press(scan::kEnter);
    ASSERT_EQ(m_im->EngineState(), 5);
    Press(kDigit1 + 1);
    EXPECT_EQ(m_im->EngineState(), 5);
    EXPECT_STREQ(TavKEY_Get_key4_1(), "");
    EXPECT_STREQ(m_im->GetText(), "\xA4\x40\xA4\x41");
    Press(scan::kEnter);
    EXPECT_EQ(m_im->EngineState(), 0);
    EXPECT_STREQ(m_im->GetText(), "\xA4\x40\xA4\x41");
    // The next syllable starts from an empty reading.
    su3();
    EXPECT_STREQ(m_im->GetText(), "\xA4\x40\xA4\x41\xA4\x40");

    // The candidate window of su3 lists 140 entries.
    m_im->ClearText();
    su3();
    Press(scan::kSpace);
    Press(scan::kUp);
    ASSERT_EQ(m_im->EngineState(), 3);
    for (int page = 0; page < 15; ++page) Press(scan::kPageDown);
    ASSERT_EQ(P().FirstShown(), 135);   // the last page: entries 135 to 139
    Press(kDigit1 + 8);
    EXPECT_EQ(m_im->EngineState(), 3);
    EXPECT_EQ(P().Chosen()[0], 0);
    EXPECT_STREQ(TavKEY_Get_key4_1(), "");
    EXPECT_STREQ(m_im->GetText(), "\xA4\x40");
    Press(kDigit1 + 4);   // entry 139 exists
    EXPECT_EQ(m_im->EngineState(), 0);
    EXPECT_STREQ(m_im->GetText(), "\xA4\xCB");
    EXPECT_STREQ(TavKEY_Get_key4_1(), "");
}

}  // namespace
