// The candidate window in buffer 1: rows, page label, arrows, paging and clicks.
#include <cstring>
#include <string>

#include "tests/ime/support/ime_test_fixture.h"

namespace {

constexpr int kEditX = 100, kEditY = 20;
constexpr int kWindowX = kEditX - 16, kWindowY = kEditY + 16;   // below the line, 16 left of the segment
constexpr int kWidest = 3;                                       // two-byte candidates
constexpr int kWidth = 6 * kWidest + 16;                         // W
constexpr int kCandidates = 12;

int CandidateCode(int k) { return 0xA440 + k; }

class CandidateWindowTest : public InputMethodTest {
protected:
    void SetUp() override
    {
        InputMethodTest::SetUp();
        m_im->SetPos(0, 0, kEditX, kEditY);
        P().EngineState() = 3;
        P().SegCount() = 1;
        P().CurSeg() = 0;
        for (int k = 0; k < kCandidates; ++k) {
            char* text = P().Candidate(0, k);
            text[0] = static_cast<char>(CandidateCode(k) >> 8);
            text[1] = static_cast<char>(CandidateCode(k) & 0xFF);
        }
        P().LastCand() = kCandidates - 1;
        P().Chosen()[0] = 10;
        P().Widest() = kWidest;
        m_im->PlaceCandidateWindow();
    }

    // Buffer 1 emptied, then the window's contents drawn.
    void Draw()
    {
        std::memset(P().Buffer1(), 0, CInputMethod::kBuffer1Width * CInputMethod::kBuffer1Height);
        m_im->DrawCandidateWindow();
    }
    std::uint8_t Pixel(int x, int y) { return P().Buffer1()[y * CInputMethod::kBuffer1Width + x]; }
    int RowCode(int row, std::uint8_t ink)
    {
        return imetest::ReadWideCode(P().Buffer1(), CInputMethod::kBuffer1Width, 16, 4 + 12 * row, ink);
    }
    std::string PageLabel(int chars)
    {
        return imetest::ReadLatinText(P().Buffer1(), CInputMethod::kBuffer1Width, 4, 114, kC1, chars);
    }
};

TEST_F(CandidateWindowTest, FirstPageWithTheEleventhChosen)
{
    ASSERT_EQ(P().Layout(CInputMethod::kLayoutWidth, false), kWidth);
    Draw();
    for (int row = 0; row < 9; ++row) EXPECT_EQ(RowCode(row, kC1), CandidateCode(row)) << row;
    EXPECT_EQ(PageLabel(5), "11/12");
    EXPECT_EQ(Pixel(kWidth + 2, 99), kC3);   // more below
    EXPECT_EQ(Pixel(kWidth + 2, 5), 0);      // nothing above
}

TEST_F(CandidateWindowTest, PageDownShowsTheRestWithTheArrowAbove)
{
    P().Release(scan::kPageDown);
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().FirstShown(), 9);
    EXPECT_EQ(m_im->IsKeyReleased(scan::kPageDown), 0);   // seen once only
    Draw();
    EXPECT_EQ(RowCode(0, kC1), CandidateCode(9));
    // The chosen entry (index 10) is highlighted: its ink on the highlight's background.
    EXPECT_EQ(RowCode(1, kC0), CandidateCode(10));
    EXPECT_EQ(Pixel(16 + 15, 4 + 12 + 3), kC4);
    EXPECT_EQ(RowCode(2, kC1), CandidateCode(11));
    EXPECT_EQ(Pixel(16, 4 + 12 * 3), 0);    // no fourth row
    EXPECT_EQ(Pixel(kWidth + 2, 5), kC3);   // more above
    EXPECT_EQ(Pixel(kWidth + 2, 99), 0);
    EXPECT_EQ(P().Chosen()[0], 10);
    EXPECT_EQ(PageLabel(5), "11/12");
    // Page Up goes back.
    P().Release(scan::kPageUp);
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().FirstShown(), 0);
}

TEST_F(CandidateWindowTest, ClicksOnArrowsPage)
{
    P().ClickX() = kWindowX + kWidth + 2 + 10;
    Send(platform::WM_NULL, 0);   // no effect; the click is placed below as the host's click message would
    m_im->OnMessage(kWindow, platform::WM_LBUTTONDOWN, 0,
                    platform::MakeMouseLParam(kWindowX + kWidth + 2 + 10, kWindowY + 99 + 11));
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().FirstShown(), 9);
    EXPECT_EQ(P().ClickX(), 0);
    // Just outside the square: nothing.
    m_im->OnMessage(kWindow, platform::WM_LBUTTONDOWN, 0,
                    platform::MakeMouseLParam(kWindowX + kWidth + 2 + 11, kWindowY + 5 + 3));
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().FirstShown(), 9);
    m_im->OnMessage(kWindow, platform::WM_LBUTTONDOWN, 0,
                    platform::MakeMouseLParam(kWindowX + kWidth + 2 - 1, kWindowY + 5 - 1));
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().FirstShown(), 0);
}

TEST_F(CandidateWindowTest, ClickOnTheThirdRowChooses)
{
    std::strcpy(P().Text(), "ab");
    // The window step that the click message runs places the window under the segment, which starts
    // after the two letters (12 pixels) and one pixel in.
    constexpr int kSegmentX = 13;
    m_im->OnMessage(kWindow, platform::WM_LBUTTONDOWN, 0,
                    platform::MakeMouseLParam(kWindowX + kSegmentX + 16 + 5, kWindowY + 4 + 24 + 6));
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().Chosen()[0], 2);
    EXPECT_EQ(P().ClickX(), 0);
    EXPECT_EQ(P().EngineState(), 3);
    EXPECT_STREQ(P().Comp(), "\xA4\x42");
    EXPECT_STREQ(P().Line(), "ab\xA4\x42");
    EXPECT_EQ(P().Caret(), 4);
    // A click beside the rows stays pending.
    m_im->OnMessage(kWindow, platform::WM_LBUTTONDOWN, 0,
                    platform::MakeMouseLParam(kWindowX + kSegmentX + 16 + 6 * kWidest, kWindowY + 4 + 6));
    m_im->DrawCandidateWindow();
    EXPECT_EQ(P().Chosen()[0], 2);
    EXPECT_NE(P().ClickX(), 0);
}

}  // namespace
