// Wenlex_Set_Pos with places no screen has: they are kept to what a screen can hold, so the sums of the
// layout (candidate window, underlines of the composition and of the segments, the reading window, the
// clicks on the icon and in the window) never overflow. The sanitizer build checks every sum on the way.
#include <climits>
#include <string>

#include "tests/ime/engines/engine_fixture.h"
#include "tests/ime/support/wenlex_point.h"

namespace {

using imetest::At;
using imetest::Point;

constexpr int kLow = CInputMethod::kMinPlace, kHigh = CInputMethod::kMaxPlace;

class ExtremePlacesTest : public enginetest::EngineTest {};

TEST_F(ExtremePlacesTest, PlacesAreKeptToTheScreenAndEverySumHolds)
{
    const struct {
        int x0, y0, editX, editY;
        Point icon, edit;
    } cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, {kHigh, kHigh}, {kHigh, kHigh}},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, {kLow, kLow}, {kLow, kLow}},
        {INT_MAX, INT_MIN, INT_MIN, INT_MAX, {kHigh, kLow}, {kLow, kHigh}},
        {INT_MIN, INT_MAX, INT_MAX, INT_MIN, {kLow, kHigh}, {kHigh, kLow}},
        {1000, 1000, 1000, 1000, {1000, 1000}, {1000, 1000}},   // the clients' place, off the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << " " << c.y0 << " " << c.editX << " " << c.editY);
        m_im->SetMode(CInputMethod::kModeRadical);
        m_im->ClearText();
        m_im->SetPos(c.x0, c.y0, c.editX, c.editY);
        EXPECT_EQ(At(m_im->Pos2()), c.icon);
        EXPECT_EQ(At(m_im->PosEdit()), c.edit);
        const int windowY = c.edit.y >= 240 ? c.edit.y - 129 : c.edit.y + 16;
        EXPECT_EQ(P().Layout(CInputMethod::kLayoutWindow, true), windowY);

        // The composition after committed text: its underline and the reading window at the caret.
        P().SetText("ab");
        Type(scan::kA);
        ExpectEntry(0, CInputMethod::kUnderlineComposition, c.edit.x + 12, c.edit.y + 14, 12);
        EXPECT_EQ(m_im->GetPosCaret(), 4);
        EXPECT_EQ(At(m_im->KeyPos4()), (Point{c.edit.x + 32, c.edit.y}));

        // The conversion: segment underlines and the window under (or over) the segment.
        Keys("b space down");
        ASSERT_EQ(m_im->EngineState(), 2);
        ExpectEntry(0, CInputMethod::kUnderlineSegment, c.edit.x + 13, c.edit.y + 13, 10);
        EXPECT_EQ(P().Layout(CInputMethod::kLayoutWindow, false), c.edit.x + 13 - 16);
        Keys("space");
        ASSERT_EQ(m_im->EngineState(), 3);
        // Clicks at the far corners of what a click can say, on the window and on the icon.
        for (const Point click : {Point{0, 0}, Point{65535, 65535}, Point{1, 65535}, Point{65535, 1}}) Click(click.x, click.y);
        // The second row chooses the second candidate; a window above the screen's top is out of reach.
        const std::string second = P().Candidate(0, 1);   // the choices of earlier rounds were learnt
        const Point window = At(m_im->Pos1());
        if (window.y >= 0) Click(window.x + 20, window.y + 4 + 12 + 6);
        else Keys("down");
        EXPECT_EQ(P().Chosen()[0], 1);
        Keys("enter");
        EXPECT_EQ(m_im->EngineState(), 0);
        EXPECT_EQ(std::string(m_im->GetText()), "ab" + second + "\xA4\xEB");

        // The follow-up window of a committed A440, and a click on the icon.
        Keys("z z space enter");
        ASSERT_EQ(m_im->EngineState(), 5);
        Keys("down esc");
        Click(c.icon.x + 5, c.icon.y + 5);
        EXPECT_EQ(P().Mode(), c.icon.x >= 0 && c.icon.y >= 0 ? CInputMethod::kModePhonetic : CInputMethod::kModeRadical);
    }
}

}  // namespace
