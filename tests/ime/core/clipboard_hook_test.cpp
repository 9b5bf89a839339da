// The host's clipboard behind the edit line (Wenlex_Set_Clipboard_Hook): what the library takes from a
// host's read callback, whatever count it reports, and when it keeps its own clipboard.
#include <cstring>
#include <string>

#include "ime/core/clipboard.h"
#include "tests/ime/support/ime_test_fixture.h"

namespace {

// What the host's callbacks do in each case.
struct HostClipboard {
    static inline std::string text;
    static inline int reported = 0;   // the length the read callback reports
    static inline bool fill = false;  // fill the whole buffer, without a terminator
    static inline std::string written;
    static inline int writeResult = 1;

    static int Read(char* buffer, int size)
    {
        if (fill) {
            std::memset(buffer, 'q', static_cast<std::size_t>(size));
        } else {
            std::strncpy(buffer, text.c_str(), static_cast<std::size_t>(size));
        }
        return reported;
    }
    static int Write(const char* t)
    {
        written = t;
        return writeResult;
    }
};

class ClipboardHookTest : public InputMethodTest {
protected:
    void SetUp() override
    {
        InputMethodTest::SetUp();
        m_im->SetMode(CInputMethod::kModeLatinSmall);
        ASSERT_TRUE(SetImeClipboardHooks(&HostClipboard::Read, &HostClipboard::Write));
    }
};

TEST_F(ClipboardHookTest, WhatAReadCallbackReportsIsBounded)
{
    const struct {
        const char* name;
        std::string text;
        int reported;
        bool fill;
        std::string pasted;
    } cases[] = {
        {"the text", "xyz", 3, false, "xyz"},
        {"a shorter count cuts the text", "abcdef", 3, false, "abc"},
        {"a longer count stops at the terminator", "xy", 500, false, "xy"},
        {"no text", "xy", -1, false, ""},
        {"an empty text", "", 0, false, ""},
        {"a full buffer without terminator and a count past it", "", 1 << 30, true, std::string(127, 'q')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_im->ClearText();
        HostClipboard::text = c.text;
        HostClipboard::reported = c.reported;
        HostClipboard::fill = c.fill;
        Chord(scan::kCtrl, scan::kV);
        EXPECT_EQ(std::string(m_im->GetText()), c.pasted);
    }
}

TEST_F(ClipboardHookTest, CopyGoesToTheHostAndAFailedWriteIsQuiet)
{
    P().SetText("abcd");
    Chord(scan::kLeftShift, scan::kHome);
    HostClipboard::writeResult = 0;
    Chord(scan::kCtrl, scan::kC);
    EXPECT_EQ(HostClipboard::written, "abcd");
    EXPECT_STREQ(m_im->SelectedText(), "abcd");
    EXPECT_EQ(m_im->SelectionStart(), -1);
    HostClipboard::writeResult = 1;
}

TEST_F(ClipboardHookTest, BothCallbacksOrTheLibrarysOwn)
{
    EXPECT_FALSE(SetImeClipboardHooks(&HostClipboard::Read, nullptr));
    EXPECT_FALSE(SetImeClipboardHooks(nullptr, &HostClipboard::Write));
    // The in-memory clipboard again: what was copied there pastes, the host is not asked.
    HostClipboard::written.clear();
    P().SetText("ab");
    Chord(scan::kLeftShift, scan::kHome);
    Chord(scan::kCtrl, scan::kC);
    Press(scan::kEnd);
    Chord(scan::kCtrl, scan::kV);
    EXPECT_STREQ(m_im->GetText(), "abab");
    EXPECT_EQ(HostClipboard::written, "");
}

}  // namespace
