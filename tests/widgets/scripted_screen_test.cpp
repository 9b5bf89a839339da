// A login-like screen driven through the headless window: the platform turns injected mouse, key and
// text input into window messages, which reach the widgets as the application routes them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/key_table.h"
#include "tests/widgets/ui_harness.h"

namespace {

using widgettest::Event;
using widgettest::UiHarness;

constexpr int kFieldId = 1, kPasswordId = 2;
constexpr int kOk = 1, kCancel = 2;
constexpr int kCombo = 5;
constexpr int kDone = 0x1000001;

struct ScreenScript {
    const char* name;
    bool dialogOpen;           // a message dialog is up when the script starts
    const char* script;        // one command per line: move X Y, down, up, click X Y, key NAME, keydown NAME,
                               // keyup NAME, text UTF-8
    std::vector<Event> events;
    const char* idText;        // field texts afterwards (GBK bytes)
    const char* passwordText;
    int focus;                 // focused field afterwards, -1 none
};

void PrintTo(const ScreenScript& s, std::ostream* os) { *os << s.name; }

// Field 1 at (200, 150), the password field at (200, 180), buttons OK at (200, 220) and Cancel at
// (300, 220), a drop-down list at (400, 150) whose rows start at y 175.
const ScreenScript kScripts[] = {
    {"login_with_chinese_password", false,
     "click 210 155\ntext player\nkey Tab\ntext \xE7\xA7\x98\xE5\xAF\x86\nkey Enter",
     {{kDone, 0, 0}}, "player", "\xC3\xD8\xC3\xDC", -1},
    {"backspace_and_enter_to_the_next_field", false, "click 210 155\ntext abc\nkey Backspace\nkey Enter",
     {}, "ab", "", kPasswordId},
    {"shift_tab_goes_back", false, "click 210 155\nkeydown Shift\nkey Tab\nkeyup Shift", {}, "", "", kPasswordId},
    {"escape_in_a_field", false, "click 210 185\ntext x\nkey Esc", {{0x1000002, 0, 0}}, "", "x", -1},
    {"click_ok", false, "click 210 225", {{1, kOk, 0}}, "", "", -1},
    {"press_ok_release_on_cancel", false, "move 210 225\ndown\nmove 310 225\nup", {}, "", "", -1},
    {"press_ok_move_off_and_back", false, "move 210 225\ndown\nmove 250 300\nmove 210 225\nup",
     {{1, kOk, 0}}, "", "", -1},
    {"a_dialog_takes_the_clicks", true, "click 210 225", {}, "", "", -1},
    {"esc_closes_the_dialog_first", true, "key Esc\nclick 210 225", {{1, kOk, 0}}, "", "", -1},
    {"choose_from_the_list", false, "click 410 155\nmove 410 197\nclick 410 197", {{2, kCombo, 1}}, "", "", -1},
    {"list_closed_by_a_click_elsewhere", false, "click 410 155\nclick 100 400", {}, "", "", -1},
};

class ScriptedScreen : public testing::TestWithParam<ScreenScript> {
protected:
    ScriptedScreen()
    {
        ui.AddPicture(4000, 120, 16);   // field
        ui.AddPicture(4001, 2, 16);     // caret
        for (int i = 0; i < 4; ++i) ui.AddPicture(1000 + i, 60, 20);   // buttons
        for (int i = 0; i < 7; ++i) ui.AddPicture(3000 + i, 80, i == 4 || i == 6 ? 4 : i == 5 ? 17 : 20);
        ui.AddPicture(2000, 200, 80);   // dialog
        ui.fields.AddField(kFieldId, 200, 150, 4000, 4001, 12, 0);
        ui.fields.AddField(kPasswordId, 200, 180, 4000, 4001, 12, 1);
        ui.buttons.AddButton(kOk, 200, 220, 1000, -1, -1, "OK");
        ui.buttons.AddButton(kCancel, 300, 220, 1000, -1, -1, nullptr);
        ui.combos.AddComboBox(kCombo, 400, 150, 3000, 400, 175, 80);
        for (int i = 0; i < 3; ++i) ui.combos.AddString(kCombo, ("mode " + std::to_string(i)).c_str(), i);
        ui.Frame();
    }

    void Run(const std::string& script)
    {
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string command, arg;
            words >> command;
            std::getline(words >> std::ws, arg);
            platform::Window& w = ui.window;
            if (command == "move" || command == "click") {
                int x = 0, y = 0;
                std::istringstream(arg) >> x >> y;
                w.MouseMove(x, y);
                if (command == "click") {
                    w.MouseButtonEvent(platform::MouseButton::Left, true, false, x, y);
                    w.MouseButtonEvent(platform::MouseButton::Left, false, false, x, y);
                }
            } else if (command == "down" || command == "up") {
                w.MouseButtonEvent(platform::MouseButton::Left, command == "down", false, w.MouseX(), w.MouseY());
            } else if (command == "key" || command == "keydown" || command == "keyup") {
                const platform::KeyInfo* key = platform::FindKeyByName(arg);
                ASSERT_NE(key, nullptr) << arg;
                if (command != "keyup") w.KeyEvent(*key, true, false, platform::KeyText::UsLayout);
                if (command != "keydown") w.KeyEvent(*key, false, false, platform::KeyText::UsLayout);
            } else if (command == "text") {
                w.TextInput(arg);
            } else {
                FAIL() << "unknown command " << line;
            }
            ui.Pump();
            ui.Frame();   // every step hit-tests against the frame drawn after the previous one
        }
    }

    std::string FieldText(int id) const
    {
        char buffer[1024];
        ui.fields.GetText(id, buffer, sizeof buffer);
        return buffer;
    }

    UiHarness ui;
};

TEST_P(ScriptedScreen, EventsTextsAndFocus)
{
    const ScreenScript& s = GetParam();
    if (s.dialogOpen) ui.dialogs.NewDialog(320, 240, 2000, -1, nullptr, "Wait");
    ui.Frame();
    Run(s.script);
    EXPECT_EQ(ui.TakeEvents(), s.events);
    EXPECT_EQ(FieldText(kFieldId), s.idText);
    EXPECT_EQ(FieldText(kPasswordId), s.passwordText);
    EXPECT_EQ(ui.fields.m_pFocus ? ui.fields.m_pFocus->m_nSub : -1, s.focus);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedScreen, testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedScreen, KeysReachTheScreenAndTheKeyTable)
{
    Run("keydown Space");
    EXPECT_EQ(ui.keys.m_aDown[platform::VK_SPACE], 1);
    EXPECT_EQ(ui.keys.m_aPressed[platform::VK_SPACE], 1);
    ui.keys.m_aPressed[platform::VK_SPACE] = 0;
    // Auto-repeat: the key table does not see a new press.
    ui.window.KeyEvent(*platform::FindKeyByName("Space"), true, true, platform::KeyText::UsLayout);
    ui.Pump();
    EXPECT_EQ(ui.keys.m_aPressed[platform::VK_SPACE], 0);
    Run("keyup Space");
    EXPECT_EQ(ui.keys.m_aDown[platform::VK_SPACE], 0);
    bool screenSawKeyDown = false;
    for (const auto& [message, wParam] : ui.screen)
        screenSawKeyDown |= message == platform::WM_KEYDOWN && wParam == platform::VK_SPACE;
    EXPECT_TRUE(screenSawKeyDown);
}

TEST_F(ScriptedScreen, EscUnderADialogNeverReachesTheScreen)
{
    ui.dialogs.NewDialog(320, 240, 2000, -1, nullptr, nullptr);
    Run("key Esc");
    EXPECT_EQ(ui.dialogs.IsOpen(), 0);
    for (const auto& [message, wParam] : ui.screen)
        EXPECT_FALSE((message == platform::WM_KEYDOWN || message == platform::WM_KEYUP) &&
                     wParam == platform::VK_ESCAPE);
}

TEST_F(ScriptedScreen, TypingShowsInTheFocusedFieldWithItsCaret)
{
    Run("click 210 155\ntext ab");
    // Two glyphs in orange, then the caret at x + 12; the text-input caret follows it.
    EXPECT_EQ(ui.At(201, 152).colour, MakeColor565(255, 128, 0));
    EXPECT_EQ(ui.At(207, 152).colour, MakeColor565(255, 128, 0));
    EXPECT_EQ(ui.PictureAt(212, 152), 4001);
    ASSERT_TRUE(ui.window.TextInputCaret().has_value());
    EXPECT_EQ(ui.window.TextInputCaret()->x, 212);
    EXPECT_EQ(ui.window.TextInputCaret()->y, 150);
}

// The application's window handler sets the cursor's shape: the link shape over the two banner strips
// of a screen that has them, the animated pointer elsewhere; on the error screen it is left alone.
TEST_F(ScriptedScreen, CursorTakesTheLinkShapeOverTheBannerStrips)
{
    struct Row {
        int x, y, shape;
    };
    const Row rows[] = {{5, 5, kCursorLink},     {4, 30, kCursorAnimated},   {165, 61, kCursorLink},
                        {166, 30, kCursorAnimated}, {170, 30, kCursorLink}, {636, 61, kCursorLink},
                        {637, 30, kCursorAnimated}, {300, 62, kCursorAnimated}, {300, 4, kCursorAnimated}};
    for (const Row& r : rows) {
        ui.Move(r.x, r.y);
        EXPECT_EQ(ui.cursor.m_nShape, r.shape) << r.x << ", " << r.y;
    }
    ui.Move(10, 30);
    ui.App().m_iMode = kModeError;
    ui.Move(300, 300);
    EXPECT_EQ(ui.cursor.m_nShape, kCursorLink) << "the error screen keeps the shape it has";
    ui.App().m_iMode = widgettest::HeadlessApp::kScreen;
}

// While a message dialog is open, presses and releases never reach the buttons; text fields and
// drop-down lists still take the press, and the screen still sees it.
TEST_F(ScriptedScreen, AnOpenDialogGatesOnlyTheButtons)
{
    ui.dialogs.NewDialog(320, 400, 2000, -1, nullptr, nullptr);
    ui.Frame();
    Run("click 210 225\nclick 210 155");
    EXPECT_TRUE(ui.TakeEvents().empty());
    EXPECT_EQ(ui.buttons.FindButton(kOk)->m_nState, CPushButton::kNormal);
    ASSERT_NE(ui.fields.m_pFocus, nullptr);
    EXPECT_EQ(ui.fields.m_pFocus->m_nSub, kFieldId);
    int presses = 0;
    for (const auto& [message, wParam] : ui.screen) presses += message == platform::WM_LBUTTONDOWN;
    EXPECT_EQ(presses, 2);
}

}  // namespace
