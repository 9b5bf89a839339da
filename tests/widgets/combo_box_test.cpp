/*
 * Drives a combo box through the UI harness with simulated pointer moves and clicks, then checks
 * its state, the events it raised and the pixels it drew. The fixture builds a closed list of four
 * rows and draws it once. A first click opens the list, and a second one chooses a row and raises
 * one event, or closes the list silently when it lands elsewhere. Frame is called before pixels
 * are read, since a change of state shows only once it is drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/ui_harness.h"

namespace {

using widgettest::Event;
using widgettest::PictureColour;
using widgettest::Spot;
using widgettest::UiHarness;

constexpr int kBase = 3000;   // pictures 3000-3006
constexpr int kList = 6;
constexpr int kBoxX = 200, kBoxY = 100;
constexpr int kListX = 200, kListY = 125;
constexpr int kWidth = 80;
constexpr int kRows = 4;

struct ComboFixture : testing::Test {
    ComboFixture()
    {
        // The first four pictures are the box itself: +1 while clicked, +2 highlighted, +3
        // disabled. The list is built from +4 as its top edge, +5 behind each row and +6 as its
        // bottom edge. Around the rows at y 125-192 the edges take y 121-124 and 193-196.
        for (int i = 0; i < 4; ++i) ui.AddPicture(kBase + i, kWidth, 20);
        ui.AddPicture(kBase + 4, kWidth, 4);
        ui.AddPicture(kBase + 5, kWidth, 17);
        ui.AddPicture(kBase + 6, kWidth, 4);
        ui.combos.AddComboBox(kList, kBoxX, kBoxY, kBase, kListX, kListY, kWidth);
        for (int i = 0; i < kRows; ++i) ui.combos.AddString(kList, ("row" + std::to_string(i)).c_str(), i);
        ui.Frame();
    }
    CComboBox* Box() { return ui.combos.FindComboBox(kList); }
    UiHarness ui;
};

constexpr int kOnBox = kBoxX + 10;
int RowY(int row) { return kListY + 17 * row + 5; }

struct ChoiceRow {
    const char* name;
    int pointerY;      // where the second click lands (x on the list)
    int chosen;
};
// The last two clicks land on the list's edges, at y 123 and y 195, and choose the nearest row.
// RowY(2) is 125 + 34 + 5 = 164, inside row 2, which covers y 159-175.
const ChoiceRow kChoices[] = {
    {"row_2", RowY(2), 2},
    {"first_row", RowY(0), 0},
    {"above_the_first_row", kListY - 2, 0},
    {"below_the_last_row", kListY + 17 * kRows + 2, kRows - 1},
};

void PrintTo(const ChoiceRow& r, std::ostream* os) { *os << r.name; }

// ComboFixture is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ComboChoice : public ComboFixture, public testing::WithParamInterface<ChoiceRow> {};

TEST_P(ComboChoice, SecondClickChoosesTheHoveredRow)
{
    ui.Click(kOnBox, kBoxY + 5);
    EXPECT_EQ(Box()->m_bOpen, 1);
    EXPECT_EQ(Box()->m_nState, CComboBox::kHighlighted);   // down: clicked (4), up: highlighted (5)
    EXPECT_TRUE(ui.TakeEvents().empty());
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(kListX + 1, kListY + 1), kBase + 5);
    ui.Click(kListX + 5, GetParam().pointerY);
    EXPECT_EQ(Box()->m_bOpen, 0);
    EXPECT_EQ(Box()->m_nSelected, GetParam().chosen);
    EXPECT_EQ(ui.TakeEvents(), (std::vector<Event>{{2, kList, GetParam().chosen}}));
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(kListX + 1, kListY + 1), -1);
}

INSTANTIATE_TEST_SUITE_P(Rows, ComboChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses Down without the release, because Click does both and leaves the box highlighted, past the
// state looked at here.
TEST_F(ComboFixture, ClickedStateWhileTheButtonIsDown)
{
    ui.Move(kOnBox, kBoxY + 5);
    ui.Down(kOnBox, kBoxY + 5);
    EXPECT_EQ(Box()->m_nState, CComboBox::kClicked);
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(kBoxX + 1, kBoxY + 1), kBase + 1);
}

// Left edge of a row text of `bytes` bytes: centred on the list's width, 6 pixels a byte.
constexpr int TextLeft(int bytes) { return kListX + kWidth / 2 - 3 * bytes; }

TEST_F(ComboFixture, OpenListDrawsRowsWithTheHoverRowInYellow)
{
    ui.Click(kOnBox, kBoxY + 5);
    ui.Frame();
    ui.Move(kListX + 5, RowY(1));
    ui.Frame();
    // Four bytes are 24 pixels wide, so the text starts at 200 + 40 - 12 = 228.
    const int left = TextLeft(4);   // "row0" ...
    for (int i = 0; i < kRows; ++i) {
        SCOPED_TRACE(i);
        const int textY = kListY + 17 * i + 3;
        const Spot glyph = ui.At(left + 1, textY + 2);   // the first glyph's box
        EXPECT_EQ(glyph.colour, i == 1 ? MakeColor565(255, 255, 0) : MakeColor565(255, 255, 255));
        EXPECT_EQ(glyph.depth, 65535);
        EXPECT_EQ(glyph.owner, Box());
        // The glyph's own first column is empty, so the row's picture shows through at left, while
        // left + 1 has the text colour.
        EXPECT_EQ(ui.PictureAt(left, textY + 2), kBase + 5);
    }
    EXPECT_EQ(ui.PictureAt(kListX + 1, kListY - 4), kBase + 4);
    EXPECT_EQ(ui.PictureAt(kListX + 1, kListY + 17 * kRows), kBase + 6);
    EXPECT_EQ(ui.At(kListX + 1, kListY - 4).depth, 65535);
    // The box shows the chosen row in white.
    EXPECT_EQ(ui.At(left + 1, kBoxY + 5).colour, MakeColor565(255, 255, 255));
}

TEST_F(ComboFixture, ClickElsewhereClosesWithoutAnEvent)
{
    ui.Click(kOnBox, kBoxY + 5);
    ui.Frame();
    ui.Click(500, 400);
    EXPECT_EQ(Box()->m_bOpen, 0);
    EXPECT_EQ(Box()->m_nState, CComboBox::kNormal);
    EXPECT_TRUE(ui.TakeEvents().empty());
}

TEST_F(ComboFixture, OpeningAnotherListClosesTheFirst)
{
    // The second box gets only its four box pictures, as this test reads the open flags and no
    // pixels of its list.
    for (int i = 0; i < 4; ++i) ui.AddPicture(kBase + 10 + i, kWidth, 20);
    ui.combos.AddComboBox(7, 400, 100, kBase + 10, 400, 125, kWidth);
    ui.Frame();
    ui.Click(kOnBox, kBoxY + 5);
    ui.Frame();
    ui.Click(410, 105);
    EXPECT_EQ(Box()->m_bOpen, 0);
    EXPECT_EQ(ui.combos.FindComboBox(7)->m_bOpen, 1);
    EXPECT_TRUE(ui.TakeEvents().empty());
}

TEST_F(ComboFixture, DisabledListIgnoresClicksAndIsGrey)
{
    ui.combos.SetEnabled(kList, 0);
    ui.Frame();
    ui.Click(kOnBox, kBoxY + 5);
    EXPECT_EQ(Box()->m_bOpen, 0);
    EXPECT_EQ(Box()->m_nState, CComboBox::kDisabled);
    ui.Frame();
    EXPECT_EQ(ui.PictureAt(kBoxX + 1, kBoxY + 1), kBase + 3);
    EXPECT_EQ(ui.At(kBoxX + 1, kBoxY + 1).depth, 0);
    const Spot text = ui.At(TextLeft(4) + 1, kBoxY + 5);
    EXPECT_EQ(text.colour, MakeColor565(200, 200, 200));
    EXPECT_EQ(text.depth, 0);
}

TEST_F(ComboFixture, SelectShowsAServerValueClampedToTheRows)
{
    struct Row {
        int index, selected;
    };
    // The limit is the table's 20 rows, not the four that were filled: 25 becomes 19, a row
    // without text, and -4 becomes 0.
    for (const Row r : {Row{3, 3}, Row{25, 19}, Row{-4, 0}}) {
        ui.combos.Select(kList, r.index);
        EXPECT_EQ(Box()->m_nSelected, r.selected);
        EXPECT_EQ(Box()->m_nState, CComboBox::kHighlighted);
        ui.Frame();
    }
    ui.combos.Select(kList, 2);
    ui.Frame();
    EXPECT_EQ(ui.At(TextLeft(4) + 1, kBoxY + 4).colour, MakeColor565(255, 255, 255));
    // The text begins at kBoxY + 3, but its top line is blank, so the highlighted box picture is
    // seen there and white only from the line below.
    EXPECT_EQ(ui.At(TextLeft(4) + 1, kBoxY + 3).colour, PictureColour(kBase + 2));   // glyph row 0 is empty
}

TEST(ComboBox, RowsOutsideTheTableAreIgnoredAndCountStops)
{
    CComboBox box(1, 0, 0, 0, 0, 0, 100);
    box.AddComboString(-1, "x");
    box.AddComboString(20, "x");
    EXPECT_EQ(box.m_nCount, 0);
    // The last five passes write rows 0-4 a second time, and the count must stay at 20.
    for (int i = 0; i < 25; ++i) box.AddComboString(i % 20, "y");
    EXPECT_EQ(box.m_nCount, 20);
    const std::string longRow(2000, 'z');
    box.AddComboString(0, longRow.c_str());
    // A row keeps 1023 characters and the terminating zero; the rest of the 2000 is dropped.
    EXPECT_EQ(std::string(box.m_aszItems[0]).size(), 1023u);
}

// The list is open when it is cleared, so both pointers have to be reset, or the next click would
// still act on it. Box() is not used after ClearItems, so the test relies on nothing about the box
// itself.
TEST_F(ComboFixture, ClearItemsForgetsTheCurrentList)
{
    ui.Click(kOnBox, kBoxY + 5);
    ui.combos.ClearItems();
    EXPECT_EQ(ui.combos.m_pCurrent, nullptr);
    EXPECT_EQ(ui.combos.m_pLast, nullptr);
    ui.Frame();
    ui.Click(kOnBox, kBoxY + 5);
    EXPECT_TRUE(ui.TakeEvents().empty());
}

}  // namespace
