// An input-method object, initialised from a fresh data folder, switched on, with an in-memory
// clipboard; keys are sent as the system sends them (key down, the character message, key up).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ime/core/clipboard.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"
#include "platform/window_messages.h"
#include "tests/ime/support/input_method_probe.h"
#include "ime/dict/dict_exports.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"
#include "tools/wenlex_drive/key_names.h"

namespace scan {
using namespace imescan;
inline constexpr int kQ = 16, kA = 30, kDigit5 = 6;
}  // namespace scan

class InputMethodTest : public testing::Test {
protected:
    static constexpr std::intptr_t kWindow = 7;
    // Colours c0..c4 as the tests read them back from the buffers.
    static constexpr std::uint8_t kC0 = 10, kC1 = 11, kC2 = 12, kC3 = 13, kC4 = 14;

    void SetUp() override
    {
        imetest::WriteWenlex(m_dir.path(), {.readable = true});
        m_cwd = std::make_unique<imetest::WorkingFolder>(m_dir.path());
        SetImeClipboard(&m_clipboard);
        m_im = std::make_unique<CInputMethod>();
        ASSERT_EQ(m_im->Init(kWindow), 1);
        m_im->SetColor(kC0, kC1, kC2, kC3, kC4);
        m_im->SetOnOff(1);
    }
    void TearDown() override
    {
        m_im.reset();
        // Leave no dictionary pointing at this folder for the libraries' own release at exit.
        RuskDB_Release();
        SetImeClipboard(nullptr);
        m_cwd.reset();
    }

    InputMethodProbe P() { return InputMethodProbe{*m_im}; }
    int Send(std::uint32_t msg, platform::LPARAM lParam) { return m_im->OnMessage(kWindow, msg, 0, lParam); }
    int Down(int scan, bool repeat = false)
    {
        return Send(platform::WM_KEYDOWN, platform::MakeKeyLParam(scan, false, false, repeat));
    }
    int Up(int scan) { return Send(platform::WM_KEYUP, platform::MakeKeyLParam(scan, true)); }
    // Key down, the character message when the key types one, key up.
    void Press(int scan)
    {
        Down(scan);
        if (wenlexdrive::KeyByScan(scan).ch != 0) Send(platform::WM_CHAR, platform::MakeKeyLParam(scan, false));
        Up(scan);
    }
    // A key pressed while another is held.
    void Chord(int holdScan, int scan)
    {
        Down(holdScan);
        Press(scan);
        Up(holdScan);
    }
    int Click(int x, int y) { return Send(platform::WM_LBUTTONDOWN, platform::MakeMouseLParam(x, y)); }

    testsupport::TempDir m_dir;
    std::unique_ptr<imetest::WorkingFolder> m_cwd;
    CMemoryClipboard m_clipboard;
    std::unique_ptr<CInputMethod> m_im;
};
