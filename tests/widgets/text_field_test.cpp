/*
 * Drives text input fields through a headless application and checks where the focus goes, which
 * events are queued, what text each field keeps and what the drawn frame shows. Keys and
 * characters go through the real window procedure into one edit line that the fields share: it
 * holds the focused field's text, so stored text is read after the focus has moved on. Pixel
 * checks see only the frame last built, so input needs a new Frame() before them. Reading the
 * events also empties the queue.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/widgets/ui_harness.h"

namespace {

using platform::VK_ESCAPE;
using platform::VK_RETURN;
using platform::VK_TAB;
using widgettest::Event;
using widgettest::UiHarness;

// Picture ids must stay below kTestPictureIds (5000), or PictureAt reports -1 for them.
constexpr int kFieldPicture = 4000;
constexpr int kCaretPicture = 4001;
// Event kind expected from Enter in the last field, and from Tab when there is no other field to
// go to.
constexpr int kDone = 0x1000001;
constexpr int kEscape = 0x1000002;

std::string FieldText(const UiHarness& ui, int id)
{
    char buffer[1024];
    ui.fields.GetText(id, buffer, sizeof buffer);
    return buffer;
}

// Field 1 covers x 100-219, y 100-115 and field 2 the same columns at y 140-155; the clicks and
// pixel checks below rely on this. The last AddField argument, 1 for field 2, makes it show stars.
struct TwoFields : testing::Test {
    TwoFields()
    {
        ui.AddPicture(kFieldPicture, 120, 16);
        ui.AddPicture(kCaretPicture, 2, 16);
        ui.fields.AddField(1, 100, 100, kFieldPicture, kCaretPicture, 12, 0);
        ui.fields.AddField(2, 100, 140, kFieldPicture, kCaretPicture, 12, 1);
        ui.Frame();
    }
    int FocusId() const { return ui.fields.m_pFocus ? ui.fields.m_pFocus->m_nSub : -1; }
    UiHarness ui;
};

// Keys pressed in turn, from a focused field, and where the focus is after each.
struct KeyRow {
    const char* name;
    int startField;
    std::vector<std::pair<int, bool>> keys;   // key, Shift held
    int focusAfter;                           // -1: none
    std::vector<Event> events;
};
// Tab runs round the ring of fields, while Enter stops at the last one: from field 1 the first
// Enter moves to 2 and the second ends the entry, with one event in all.
const KeyRow kKeyRows[] = {
    {"tab_in_2_wraps_to_1", 2, {{VK_TAB, false}}, 1, {}},
    {"enter_in_1_moves_to_2", 1, {{VK_RETURN, false}}, 2, {}},
    {"enter_in_2_is_done", 2, {{VK_RETURN, false}}, -1, {{kDone, 0, 0}}},
    {"enter_enter_from_1", 1, {{VK_RETURN, false}, {VK_RETURN, false}}, -1, {{kDone, 0, 0}}},
    {"shift_tab_in_1_goes_back_to_2", 1, {{VK_TAB, true}}, 2, {}},
    {"escape", 1, {{VK_ESCAPE, false}}, -1, {{kEscape, 0, 0}}},
    {"other_keys_do_nothing", 1, {{'A', false}, {platform::VK_UP, false}}, 1, {}},
};

void PrintTo(const KeyRow& r, std::ostream* os) { *os << r.name; }

class FieldKeys : public TwoFields, public testing::WithParamInterface<KeyRow> {};

TEST_P(FieldKeys, FocusAndEvents)
{
    const KeyRow& row = GetParam();
    ui.fields.Focus(row.startField);
    // Key() pumps the queue before it returns, so each key meets the focus that the previous one
    // left.
    for (const auto& [key, shift] : row.keys) ui.Key(key, shift);
    EXPECT_EQ(FocusId(), row.focusAfter);
    EXPECT_EQ(ui.TakeEvents(), row.events);
}

INSTANTIATE_TEST_SUITE_P(Rows, FieldKeys, testing::ValuesIn(kKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextField, SingleFieldTabIsDone)
{
    UiHarness ui;
    ui.fields.AddField(5, 0, 0, kFieldPicture, kCaretPicture, 12, 0);
    ui.fields.Focus(5);
    // A lone field has no next id, not even its own, so Tab ends the entry here instead of
    // wrapping.
    EXPECT_EQ(ui.fields.FindField(5)->NextFieldId(), -1);
    EXPECT_EQ(ui.fields.FindField(5)->IsLast(), 1);
    ui.Key(VK_TAB);
    EXPECT_EQ(ui.TakeEvents(), (std::vector<Event>{{kDone, 0, 0}}));
    EXPECT_EQ(ui.fields.m_pFocus, nullptr);
}

TEST_F(TwoFields, TypedTextStaysWithItsFieldAcrossFocusChanges)
{
    ui.Click(110, 105);
    EXPECT_EQ(FocusId(), 1);
    ui.Type("user");
    ui.Key(VK_TAB);
    ui.Type("pw");
    ui.Key(VK_RETURN);
    EXPECT_EQ(FieldText(ui, 1), "user");
    EXPECT_EQ(FieldText(ui, 2), "pw");
    EXPECT_EQ(ui.edit.RawText(), "");   // emptied when the focus left
    // Coming back loads the stored text into the edit line again, with the caret after its last
    // byte.
    ui.Click(110, 145);
    EXPECT_EQ(ui.edit.RawText(), "pw");
    EXPECT_EQ(ui.edit.GetCaret(), 2);
    EXPECT_EQ(ui.edit.m_nLimit, 12);
}

TEST_F(TwoFields, PasswordShowsOneStarPerByte)
{
    const std::uint16_t orange = MakeColor565(255, 128, 0);
    const std::uint16_t white = MakeColor565(255, 255, 255);
    ui.fields.Focus(2);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xA1 escape.
    ui.Type("a\xB0\xA1" "b");   // a two-byte character shows as two stars
    ui.Frame();
    // Stars at 100, 106, 112 and 118: the box of each glyph starts one pixel in. As plain text the
    // two-byte character would leave 106-117 empty (no font for it here).
    for (const int star : {0, 1, 2, 3}) EXPECT_EQ(ui.At(101 + 6 * star, 142).colour, orange) << star;
    EXPECT_NE(ui.At(101 + 6 * 4, 142).colour, orange);
    // Tab wraps to field 1; without the focus, field 2's stars turn from orange to white.
    ui.Key(VK_TAB);
    ui.Frame();
    for (const int star : {0, 1, 2, 3}) EXPECT_EQ(ui.At(101 + 6 * star, 142).colour, white) << star;
    EXPECT_EQ(FieldText(ui, 2), "a\xB0\xA1" "b");
    // Field 1 (not a password) now has the focus and shows its (empty) text: no glyphs.
    EXPECT_EQ(ui.PictureAt(103, 102), kFieldPicture);
}

TEST_F(TwoFields, PlainFieldShowsItsText)
{
    ui.fields.Focus(1);
    ui.Type("a\xB0\xA1" "b");
    // Enter moves the focus to field 2, so field 1 is drawn in white.
    ui.Key(VK_RETURN);
    ui.Frame();
    const std::uint16_t white = MakeColor565(255, 255, 255);
    EXPECT_EQ(ui.At(101, 102).colour, white);         // "a"
    EXPECT_EQ(ui.PictureAt(113, 102), kFieldPicture); // no glyph for the two-byte character
    EXPECT_EQ(ui.At(119, 102).colour, white);         // "b" after a 12-pixel character
}

TEST_F(TwoFields, CaretFollowsTheEditLine)
{
    ui.fields.Focus(1);
    ui.Type("abcd");
    ui.edit.WindowProc(platform::WM_KEYDOWN, platform::VK_LEFT, 0);
    ui.Frame();
    // The caret steps back from 4 to 3, so it covers x 118-119. Row 100 lies above the glyph
    // boxes, which start one row down, so no ink hides the pictures.
    EXPECT_EQ(ui.PictureAt(100 + 6 * 3, 100), kCaretPicture);
    EXPECT_EQ(ui.PictureAt(100 + 6 * 3 + 2, 100), kFieldPicture);
    EXPECT_EQ(ui.edit.X(), 100 + 6 * 3);
    EXPECT_EQ(ui.edit.Y(), 100);
    ASSERT_TRUE(ui.window.TextInputCaret().has_value());
    EXPECT_EQ(ui.window.TextInputCaret()->x, 100 + 6 * 3);
    EXPECT_EQ(ui.window.TextInputCaret()->y, 100);
    EXPECT_EQ(ui.window.TextInputCaret()->height, 20);
}

TEST(TextField, LimitOf300BecomesAnEmpty20)
{
    UiHarness ui;
    ui.fields.AddField(1, 0, 0, kFieldPicture, kCaretPicture, 300, 0);
    // These 11 bytes would fit in 20, yet they are gone once the field has the focus.
    ui.fields.SetText(1, "preset text");
    ui.fields.Focus(1);
    CTextField* f = ui.fields.FindField(1);
    EXPECT_EQ(f->m_nLimit, 20);
    EXPECT_EQ(ui.edit.m_nLimit, 20);
    EXPECT_EQ(ui.edit.RawText(), "");
    ui.Type(std::string(30, 'x'));
    ui.Key(VK_RETURN);
    EXPECT_EQ(FieldText(ui, 1), std::string(20, 'x'));
}

TEST(TextField, FieldsKeepIdOrderAndRemovalForgetsFocus)
{
    UiHarness ui;
    for (const int id : {9, 3, 5}) ui.fields.AddField(id, 0, 20 * id, kFieldPicture, kCaretPicture, 12, 0);
    EXPECT_EQ(ui.fields.FindField(3)->NextFieldId(), 5);
    EXPECT_EQ(ui.fields.FindField(9)->NextFieldId(), 3);
    EXPECT_EQ(ui.fields.FindField(3)->PrevFieldId(), 9);
    ui.fields.Focus(5);
    ui.fields.RemoveField(5);
    EXPECT_EQ(ui.fields.m_pFocus, nullptr);
    ui.Key(VK_RETURN);
    EXPECT_TRUE(ui.TakeEvents().empty());
    ui.fields.Focus(3);
    ui.fields.ClearItems();
    EXPECT_EQ(ui.fields.m_pFocus, nullptr);
    char small[4];
    // An id that is no longer in the list still gives a terminated empty string; the buffer is
    // uninitialised before the call.
    ui.fields.GetText(3, small, sizeof small);
    EXPECT_EQ(small[0], '\0');
}

TEST(TextField, SetTextAndGetTextAreBounded)
{
    UiHarness ui;
    ui.fields.AddField(1, 0, 0, kFieldPicture, kCaretPicture, 12, 0);
    const std::string big(3000, 'q');
    ui.fields.SetText(1, big.c_str());
    // SetText is not held to the field's limit of 12; 1023 bytes and a terminator fill FieldText's
    // buffer.
    EXPECT_EQ(FieldText(ui, 1).size(), 1023u);
    ui.fields.SetText(1, "ab\xC4\xE3");
    char dst[4];
    // Four bytes leave room for three and the terminator, which would cut the two-byte character
    // in half, so it is dropped whole.
    ui.fields.GetText(1, dst, sizeof dst);
    EXPECT_EQ(std::string(dst), "ab");
}

}  // namespace
