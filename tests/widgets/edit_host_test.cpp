/*
 * Feeds window messages straight into a single-line edit host and checks its bytes, its caret and
 * what it passes on to the main window's handler. Text is held in a double-byte code page, so
 * limits and caret positions count bytes, yet every cut or step has to fall on a whole character.
 * EditFixture records the forwarded messages; PasteTest adds a headless window for the modifier
 * keys and a clipboard provider that the tests control.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/widgets/edit_host.h"
#include "platform/backends/headless_window.h"
#include "platform/clipboard.h"
#include "platform/key_table.h"

namespace {

using namespace platform;

struct EditFixture : testing::Test {
    EditFixture()
    {
        // Messages passed on to the main window are recorded as message and wParam; lParam is
        // dropped, so tests can't compare it.
        edit.Create([this](std::uint32_t m, WPARAM w, LPARAM) { main.push_back({m, w}); });
    }
    void Type(const std::string& bytes)
    {
        // The cast keeps bytes from 0x80 up in the range 128 to 255. Where char is signed, 0xB0
        // would otherwise reach wParam as a huge sign-extended value.
        for (const char c : bytes) edit.WindowProc(WM_CHAR, static_cast<unsigned char>(c), 0);
    }
    void Press(int vk)
    {
        edit.WindowProc(WM_KEYDOWN, static_cast<WPARAM>(vk), MakeKeyLParam(0, false));
        edit.WindowProc(WM_KEYUP, static_cast<WPARAM>(vk), MakeKeyLParam(0, true));
    }
    std::string Text() const
    {
        // GetText cuts to the limit and to the buffer, so this can be shorter than RawText, which
        // gives the whole line.
        char buffer[CEditHost::kTextBuffer];
        edit.GetText(buffer);
        return buffer;
    }
    CEditHost edit;
    std::vector<std::pair<std::uint32_t, WPARAM>> main;
};

// Input as the platform delivers it, and the text and caret it leaves.
struct EditRow {
    const char* name;
    int limit;
    std::string typed;            // WM_CHAR bytes; '\x01'..'\x04' stand for Left, Right, Home, Delete keys
    std::string text;
    int caret;
};
// For typing, a limit of 0 means no limit. With limit 4, "abc" leaves one byte free, so both bytes
// of the next character are refused and "d" still fits, giving "abcd". Literals are split after a
// hex escape where the next letter is a hex digit, since "\xA1b" would be read as one escape.
const EditRow kRows[] = {
    {"plain", 0, "abc", "abc", 3},
    {"backspace", 0, "abc\b", "ab", 2},
    {"backspace_takes_a_whole_character", 0, "a\xB0\xA1\b", "a", 1},
    {"left_steps_over_a_whole_character", 0, "a\xB0\xA1" "b\x01\x01" "x", "ax\xB0\xA1" "b", 2},
    {"home_and_delete", 0, "\xB0\xA1" "bc\x03\x04", "bc", 0},
    {"right_then_insert", 0, "ab\x03\x02" "x", "axb", 2},
    {"control_bytes_are_ignored", 0, "a\r\x1b\t\x7f" "b", "ab", 2},
    {"limit_refuses_more", 3, "abcd", "abc", 3},
    {"limit_refuses_half_a_character", 4, "abc\xB0\xA1" "d", "abcd", 4},
    {"a_character_that_fits", 5, "abc\xB0\xA1", "abc\xB0\xA1", 5},
};

void PrintTo(const EditRow& r, std::ostream* os) { *os << r.name; }

class EditInput : public EditFixture, public testing::WithParamInterface<EditRow> {};

TEST_P(EditInput, TextAndCaret)
{
    const EditRow& row = GetParam();
    // The limit has to be in force before the bytes arrive, because each typed character is
    // accepted or refused as it comes in.
    edit.SetLimit(row.limit);
    for (const char c : row.typed) {
        switch (c) {
        case '\x01': Press(VK_LEFT); break;
        case '\x02': Press(VK_RIGHT); break;
        case '\x03': Press(VK_HOME); break;
        case '\x04': Press(VK_DELETE); break;
        default: edit.WindowProc(WM_CHAR, static_cast<unsigned char>(c), 0);
        }
    }
    EXPECT_EQ(edit.RawText(), row.text);
    EXPECT_EQ(edit.GetCaret(), row.caret);
}

// Row names become part of the test names, so they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, EditInput, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditFixture, KeysReachTheMainWindowFirstEvenWithTypingOff)
{
    // With typing off, a key press still sends its down and up messages on, but the three WM_CHAR
    // bytes neither enter the line nor reach the main window, which leaves two entries.
    edit.m_bInput = 0;
    Press('A');
    Type("abc");
    EXPECT_EQ(edit.RawText(), "");
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].first, WM_KEYDOWN);
    EXPECT_EQ(main[1].first, WM_KEYUP);
    main.clear();
    edit.m_bInput = 1;
    Type("a");
    edit.WindowProc(WM_LBUTTONDOWN, 0, MakeMouseLParam(5, 5));
    ASSERT_EQ(main.size(), 2u);
    EXPECT_EQ(main[0].first, WM_CHAR);   // after the line took it
    EXPECT_EQ(main[1].first, WM_LBUTTONDOWN);
}

TEST_F(EditFixture, TabUpAndDownNeverReachTheLine)
{
    Type("ab");
    main.clear();
    // Three keys with a down and an up each make the six forwarded messages, while the caret stays
    // behind "ab".
    for (const int vk : {VK_TAB, VK_UP, VK_DOWN}) Press(vk);
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(main.size(), 6u);
}

TEST_F(EditFixture, GetTextCutsOnWholeCharacters)
{
    struct Row {
        std::string text;
        int limit;
        std::string got;
    };
    const Row rows[] = {
        // A two-byte character whose trail byte has the top bit set ends exactly at the limit: kept whole.
        {"ab\xB0\xA1" "cd", 4, "ab\xB0\xA1"},
        // The limit falls inside a character: the whole character goes.
        {"abc\xB0\xA1", 4, "abc"},
        // Trail bytes below 0x80 count as half of a character too.
        {"\xB0" "Adef", 1, ""},
        {"short", 12, "short"},
        {std::string(200, 'z'), 200, std::string(127, 'z')},
        {std::string(126, 'z') + "\xB0\xA1", 300, std::string(126, 'z')},
        // The text is cut to the limit: with a limit of 0 nothing is read.
        {"abc", 0, ""},
    };
    for (const Row& r : rows) {
        // The text is set while the previous row's limit still holds: 200 bytes go in under limit
        // 12 and 127 come out once the limit is 200. So the limit cuts what GetText returns, not
        // what SetText stores, and the 128-byte buffer keeps one byte for the terminator.
        edit.SetText(r.text.c_str());
        edit.SetLimit(r.limit);
        EXPECT_EQ(Text(), r.got) << r.text << " limit " << r.limit;
    }
    edit.SetText("abcdef");
    edit.SetLimit(20);
    // Three bytes hold two characters and the terminator, so the buffer size wins over the limit
    // of 20.
    char tiny[3];
    edit.GetText(tiny, sizeof tiny);
    EXPECT_EQ(std::string(tiny), "ab");
}

TEST_F(EditFixture, SetTextKeepsWhatTheLineHolds)
{
    const std::string big(5000, 'k');
    edit.SetText(big.c_str());
    EXPECT_EQ(edit.RawText().size(), static_cast<std::size_t>(CEditHost::kMaxBytes));
    edit.SetText(nullptr);
    EXPECT_EQ(edit.RawText(), "");
    edit.SetText("a\xB0\xA1");
    edit.SetCaret(2);   // inside the character: its start
    EXPECT_EQ(edit.GetCaret(), 1);
    // A position past the end is brought back to the text's length, 3 bytes here.
    edit.SetCaret(99);
    EXPECT_EQ(edit.GetCaret(), 3);
}

TEST_F(EditFixture, RestoredLineStopsPassingMessagesOn)
{
    edit.RestoreWindowProc();
    // Turning typing off has no effect after the restore: "x" still enters the line and nothing is
    // forwarded, because the host's own handling is out of the path.
    edit.m_bInput = 0;
    Press('A');
    Type("x");
    EXPECT_TRUE(main.empty());
    EXPECT_EQ(edit.RawText(), "x");
}

// Pasting, as a native single-line edit control does: Ctrl+V (typed as byte 0x16) and Shift+Insert put
// the clipboard's text at the caret in the client's code page, without control bytes, cut to the limit
// on whole characters. Nothing is ever copied out.
class PasteTest : public testing::Test {
protected:
    PasteTest()
    {
        // The provider is global and its functions capture this fixture, so the destructor must
        // replace it before the members go away. The paste function reads the clipboard member at
        // each call, so a test can change it at any time.
        platform::SetClipboardProvider({[this](const std::string& utf8) {
                                            copied.push_back(utf8);
                                            return true;
                                        },
                                        [this] { return clipboard; }});
        edit.Create([](std::uint32_t, WPARAM, LPARAM) {}, &window);
    }
    ~PasteTest() override { platform::SetClipboardProvider({}); }

    void Key(int vk)
    {
        edit.WindowProc(WM_KEYDOWN, static_cast<WPARAM>(vk), MakeKeyLParam(0, false));
        edit.WindowProc(WM_KEYUP, static_cast<WPARAM>(vk), MakeKeyLParam(0, true));
    }
    void Hold(const char* name, bool down)
    {
        // Modifiers go through the window, while Insert goes straight to the edit line; the line
        // was given this window in Create. The name must be in the key table, as the result is
        // dereferenced unchecked.
        window.KeyEvent(*platform::FindKeyByName(name), down, false, platform::KeyText::ControlOnly);
    }
    void ShiftInsert()
    {
        Hold("Shift", true);
        Key(VK_INSERT);
        Hold("Shift", false);
    }
    void CtrlV() { edit.WindowProc(WM_CHAR, 0x16, 0); }

    // Declared before the edit line so that it is destroyed after it; the line is created with a
    // pointer to this window.
    platform::HeadlessWindow window{platform::WindowOptions{}};
    CEditHost edit;
    std::optional<std::string> clipboard;
    std::vector<std::string> copied;
};

TEST_F(PasteTest, ClipboardTextGoesInAtTheCaret)
{
    struct Row {
        const char* name;
        std::optional<std::string> clipboard;   // UTF-8
        int limit;
        std::string before;                      // typed first; the caret is then put after its first byte
        std::string text;
    };
    const Row rows[] = {
        {"plain", "xy", 0, "ab", "axyb"},
        {"converted to the code page", "\u4e2d", 0, "ab", "a\xD6\xD0" "b"},
        {"control bytes dropped", "x\r\ny\tz\x7f", 0, "ab", "axyzb"},
        {"cut to the limit", "xyz", 4, "ab", "axyb"},
        {"cut on a whole character", "x\u4e2d", 4, "ab", "axb"},
        {"full line", "xyz", 2, "ab", "ab"},
        {"no text", std::nullopt, 0, "ab", "ab"},
    };
    for (const Row& row : rows) {
        for (const bool shiftInsert : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (shiftInsert ? " (Shift+Insert)" : " (Ctrl+V)"));
            // The old limit is lifted and the line emptied first, so that no row starts with what
            // the row before it left.
            edit.SetLimit(0);
            edit.ClearText();
            edit.SetLimit(row.limit);
            for (const char c : row.before) edit.WindowProc(WM_CHAR, static_cast<unsigned char>(c), 0);
            // With the caret after "a" and limit 4, "ab" leaves room for two bytes: "xyz" gives
            // "axyb". For "x" plus a two-byte character, "x" leaves one byte, so the character is
            // dropped whole and the line is "axb".
            edit.SetCaret(1);
            clipboard = row.clipboard;
            if (shiftInsert)
                ShiftInsert();
            else
                CtrlV();
            EXPECT_EQ(edit.RawText(), row.text);
        }
    }
}

TEST_F(PasteTest, InsertAloneAndCtrlShiftInsertDoNotPaste)
{
    clipboard = "xy";
    Key(VK_INSERT);
    // Ctrl held as well makes it another key combination, so Shift+Insert must not paste here.
    Hold("Ctrl", true);
    Hold("Shift", true);
    Key(VK_INSERT);
    Hold("Shift", false);
    Hold("Ctrl", false);
    EXPECT_EQ(edit.RawText(), "");
}

TEST_F(PasteTest, NothingIsCopiedOut)
{
    edit.WindowProc(WM_CHAR, 'p', 0);
    edit.WindowProc(WM_CHAR, 'w', 0);
    for (const unsigned char control : {0x03, 0x18, 0x01}) edit.WindowProc(WM_CHAR, control, 0);   // Ctrl+C, X, A
    Hold("Ctrl", true);
    Key(VK_INSERT);
    Hold("Ctrl", false);
    Hold("Shift", true);
    // Shift+Delete is the native cut key, as Ctrl+Insert above is the native copy key; both must
    // leave the provider's copy function uncalled.
    Key(VK_DELETE);
    Hold("Shift", false);
    EXPECT_TRUE(copied.empty());
}

}  // namespace
