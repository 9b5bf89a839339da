// The composition engines inside the library object: engine states, the underline table, the result
// of the follow-up lookup, and the bounds of the tables under the sanitizers.
#include <cstring>
#include <string>

#include "tests/ime/support/ime_test_fixture.h"
#include "tests/ime/engines/engine_data.h"

namespace {

constexpr int kEditX = 100, kEditY = 20;
constexpr int kDot = 52, kDigit1 = 2, kB = 48, kS = 31, kU = 22, kSlash = 53;

class EngineStateTest : public InputMethodTest {
protected:
    void SetUp() override
    {
        InputMethodTest::SetUp();
        std::string error;
        ASSERT_TRUE(enginetest::WriteEngineData(m_dir.path(), error)) << error;
        ASSERT_EQ(m_im->Init(kWindow), 1);   // loads the dictionaries just written
        m_im->SetColor(kC0, kC1, kC2, kC3, kC4);
        m_im->SetOnOff(1);
        m_im->SetPos(0, 0, kEditX, kEditY);
    }

    // A radical code and Space.
    void Type(int letterScan)
    {
        Press(letterScan);
        Press(scan::kSpace);
    }
    CInputMethod::Underline Entry(int i) const
    {
        const std::int32_t* table = m_im->Underlines() + 4 * i;
        return {table[0], table[1], table[2], table[3]};
    }
    void ExpectEntry(int i, int kind, int x, int y, int width) const
    {
        const CInputMethod::Underline e = Entry(i);
        EXPECT_EQ(e.kind, kind) << "entry " << i;
        EXPECT_EQ(e.x, x) << "entry " << i;
        EXPECT_EQ(e.y, y) << "entry " << i;
        EXPECT_EQ(e.width, width) << "entry " << i;
    }
};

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
    for (int i = 0; i < 126; ++i) Press(kDot);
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
    EXPECT_EQ(std::strlen(P().Text()), 126u);
    EXPECT_EQ(m_im->OnOff(), 1);
}

}  // namespace
