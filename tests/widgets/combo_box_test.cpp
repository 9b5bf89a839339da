#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/ui_harness.h"

namespace {

using widgettest::Event;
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
const ChoiceRow kChoices[] = {
    {"row_2", RowY(2), 2},
    {"first_row", RowY(0), 0},
    {"above_the_first_row", kListY - 2, 0},
    {"below_the_last_row", kListY + 17 * kRows + 2, kRows - 1},
};

void PrintTo(const ChoiceRow& r, std::ostream* os) { *os << r.name; }

class ComboChoice : public ComboFixture, public testing::WithParamInterface<ChoiceRow> {};

TEST_P(ComboChoice, SecondClickChoosesTheHoveredRow)
{
    ui.Click(kOnBox, kBoxY + 5);
    EXPECT_EQ(Box()->m_bOpen, 1);
    EXPECT_EQ(Box()->m_nState, CComboBox::kHighlighted);   // down: clicked (4), up: highlighted (5)
    EXPECT_TRUE(ui.TakeEvents().empty());
    ui.Frame();
    EXPECT_TRUE(ui.DrewPicture(kBase + 5));
    ui.Click(kListX + 5, GetParam().pointerY);
    EXPECT_EQ(Box()->m_bOpen, 0);
    EXPECT_EQ(Box()->m_nSelected, GetParam().chosen);
    EXPECT_EQ(ui.TakeEvents(), (std::vector<Event>{{2, kList, GetParam().chosen}}));
    ui.Frame();
    EXPECT_FALSE(ui.DrewPicture(kBase + 5));
}

INSTANTIATE_TEST_SUITE_P(Rows, ComboChoice, testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboFixture, ClickedStateWhileTheButtonIsDown)
{
    ui.Move(kOnBox, kBoxY + 5);
    ui.Down(kOnBox, kBoxY + 5);
    EXPECT_EQ(Box()->m_nState, CComboBox::kClicked);
    ui.Frame();
    EXPECT_TRUE(ui.DrewPicture(kBase + 1));
}

TEST_F(ComboFixture, OpenListDrawsRowsWithTheHoverRowInYellow)
{
    ui.Click(kOnBox, kBoxY + 5);
    ui.Frame();
    ui.Move(kListX + 5, RowY(1));
    ui.Frame();
    std::vector<DrawCall> rowTexts;
    for (const auto& t : ui.Calls("text"))
        if (t.depth == 65535) rowTexts.push_back(t);
    ASSERT_EQ(rowTexts.size(), static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(rowTexts[i].text, "row" + std::to_string(i));
        EXPECT_EQ(rowTexts[i].y, kListY + 17 * i + 3);
        EXPECT_EQ(rowTexts[i].x, kListX + kWidth / 2 - 3 * 4);
        EXPECT_EQ(rowTexts[i].colour, i == 1 ? MakeColor565(255, 255, 0) : MakeColor565(255, 255, 255));
    }
    bool top = false, bottom = false;
    for (const auto& p : ui.Calls("picture")) {
        if (p.id == kBase + 4) top = p.y == kListY - 4;
        if (p.id == kBase + 6) bottom = p.y == kListY + 17 * kRows;
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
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
    bool drewDisabled = false;
    for (const auto& p : ui.Calls("picture"))
        if (p.id == kBase + 3) drewDisabled = p.depth == 0;
    EXPECT_TRUE(drewDisabled);
    const auto texts = ui.Calls("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].colour, MakeColor565(200, 200, 200));
    EXPECT_EQ(texts[0].depth, 0);
}

TEST_F(ComboFixture, SelectShowsAServerValueClampedToTheRows)
{
    struct Row {
        int index, selected;
    };
    for (const Row r : {Row{3, 3}, Row{25, 19}, Row{-4, 0}}) {
        ui.combos.Select(kList, r.index);
        EXPECT_EQ(Box()->m_nSelected, r.selected);
        EXPECT_EQ(Box()->m_nState, CComboBox::kHighlighted);
        ui.Frame();
    }
    ui.combos.Select(kList, 2);
    ui.Frame();
    const auto texts = ui.Calls("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "row2");
    EXPECT_EQ(texts[0].y, kBoxY + 3);
}

TEST(ComboBox, RowsOutsideTheTableAreIgnoredAndCountStops)
{
    CComboBox box(1, 0, 0, 0, 0, 0, 100);
    box.AddComboString(-1, "x");
    box.AddComboString(20, "x");
    EXPECT_EQ(box.m_nCount, 0);
    for (int i = 0; i < 25; ++i) box.AddComboString(i % 20, "y");
    EXPECT_EQ(box.m_nCount, 20);
    const std::string longRow(2000, 'z');
    box.AddComboString(0, longRow.c_str());
    EXPECT_EQ(std::string(box.m_aszItems[0]).size(), 1023u);
}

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
