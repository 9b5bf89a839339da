// The key handler as each library builds it: key rules, Backspace, Space lookup, Clear and the reading
// window. Keys are pressed as the system sends them: key down, the character message, key up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "ime/base/scan_codes.h"
#include "ime/keys/key_beep.h"
#include "ime/keys/key_handler.h"
#include "platform/window_messages.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"

namespace {

using imescan::kBackspace;
using imescan::kCtrl;
using imescan::kSpace;
constexpr int kWindow = 7;

int g_iBeeps = 0;
void CountBeep() { ++g_iBeeps; }

// Keys the test dictionary knows.
const std::set<std::string>& KnownKeys()
{
    static const std::set<std::string> known = {"1u8", "ru", "abcde", "hqi"};
    return known;
}

const char* TestLookup(const char* keys) { return KnownKeys().count(keys) ? "x" : nullptr; }

using Kind = CKeyHandler::Kind;

int ScanOf(char letter)
{
    static const char* const rows[] = {"1234567890-", "qwertyuiop", "asdfghjkl;", "zxcvbnm,./"};
    static const int firstScan[] = {2, 16, 30, 44};
    for (int r = 0; r < 4; ++r) {
        if (const char* at = std::strchr(rows[r], letter)) return firstScan[r] + static_cast<int>(at - rows[r]);
    }
    ADD_FAILURE() << "no scan code for " << letter;
    return 0;
}

// A handler of either method, initialised from a fresh data folder.
class KeyStepTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        imetest::WriteWenlex(m_dir.path(), {.dictionaries = false, .readable = true});
        m_cwd = std::make_unique<imetest::WorkingFolder>(m_dir.path());
        SetKeyBeep(CountBeep);
        Start(GetParam());
    }
    void TearDown() override
    {
        SetKeyBeep(nullptr);
        m_cwd.reset();
    }

    // A new handler, initialised, in the state the input method leaves the active one in (3), with
    // colours that show apart from the picture values.
    void Start(Kind kind)
    {
        m_handler = std::make_unique<CKeyHandler>(kind, TestLookup);
        ASSERT_EQ(m_handler->Init(kWindow), 1);
        m_handler->SetColor(10, 11, 12, 13, 14);
        g_iBeeps = 0;
    }
    bool Phonetic() const { return GetParam() == Kind::Phonetic; }

    void Send(unsigned msg, int scan, bool up)
    {
        m_handler->OnMessage(kWindow, msg, 0, platform::MakeKeyLParam(scan, up));
    }
    void Down(int scan) { Send(platform::WM_KEYDOWN, scan, false); }
    void Up(int scan) { Send(platform::WM_KEYUP, scan, true); }
    void Press(int scan)
    {
        Down(scan);
        Send(platform::WM_CHAR, scan, false);
        Up(scan);
    }
    // Key letters are pressed; <sp> Space, <bs> Backspace, <ctrl> and </ctrl> hold and let go of Ctrl.
    void Type(const std::string& keys)
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != '<') {
                Press(ScanOf(keys[i]));
                continue;
            }
            const std::size_t end = keys.find('>', i);
            const std::string token = keys.substr(i + 1, end - i - 1);
            i = end;
            if (token == "sp") Press(kSpace);
            else if (token == "bs") Press(kBackspace);
            else if (token == "ctrl") Down(kCtrl);
            else if (token == "/ctrl") Up(kCtrl);
            else ADD_FAILURE() << "unknown key " << token;
        }
    }
    std::uint8_t Pixel(int x, int y) const { return m_handler->Window()[y * m_handler->Width() + x]; }

    testsupport::TempDir m_dir;
    std::unique_ptr<imetest::WorkingFolder> m_cwd;
    std::unique_ptr<CKeyHandler> m_handler;
};

struct KeyCase {
    Kind kind;            // which handler the row is for
    const char* keys;
    const char* typed;    // typed keys afterwards
    int beeps;
    int state;
    const char* reading;  // Big5 bytes of the reading
};

const KeyCase kKeyCases[] = {
    // A tone first does nothing, silently.
    {Kind::Phonetic, "3", "", 0, 0, ""},
    // Two initials: the second beeps.
    {Kind::Phonetic, "1q", "1", 1, 1, "\xA3\x74"},
    // n is an initial and may be followed by a medial; a medial may not be followed by an initial.
    {Kind::Phonetic, "nj", "nj", 0, 1, "\xA3\xAA\xA3\xB9"},
    {Kind::Phonetic, "un", "u", 1, 1, "\xA3\xB8"},
    // Allowed and refused (medial, final) pairs; the refusal is silent.
    {Kind::Phonetic, "u8", "u8", 0, 1, "\xA3\xB8\xA3\xAB"},
    {Kind::Phonetic, "uo", "u", 0, 1, "\xA3\xB8"},
    {Kind::Phonetic, "m,", "m,", 0, 1, "\xA3\xBA\xA3\xAE"},
    {Kind::Phonetic, "m8", "m", 0, 1, "\xA3\xBA"},
    // A second tone replaces the first; a letter after a tone beeps.
    {Kind::Phonetic, "134", "14", 0, 1, "\xA3\x74\xA3\xBF"},
    {Kind::Phonetic, "13q", "13", 1, 1, "\xA3\x74\xA3\xBE"},
    {Kind::Phonetic, "13u", "13", 1, 1, "\xA3\x74\xA3\xBE"},
    // Backspace removes one symbol and restores the keys of the shorter reading.
    {Kind::Phonetic, "1u8<bs>", "1u", 0, 1, "\xA3\x74\xA3\xB8"},
    {Kind::Phonetic, "1<bs>", "", 0, 0, ""},
    {Kind::Phonetic, "<bs>", "", 0, 0, ""},
    // Letters typed while Ctrl is held are not taken.
    {Kind::Phonetic, "<ctrl>1u</ctrl>", "", 0, 0, ""},
    {Kind::Phonetic, "1<ctrl>u</ctrl>8", "18", 0, 1, "\xA3\x74\xA3\xAB"},
    // Space: unknown keys beep and stay typed; known keys are confirmed.
    {Kind::Phonetic, "1<sp>", "1", 1, 1, "\xA3\x74"},
    {Kind::Phonetic, "1u8<sp>", "1u8", 0, 2, "\xA3\x74\xA3\xB8\xA3\xAB"},
    {Kind::Phonetic, "<sp>", "", 0, 0, ""},
    {Kind::Phonetic, "1u8<ctrl><sp></ctrl>", "1u8", 0, 1, "\xA3\x74\xA3\xB8\xA3\xAB"},
    // Radical codes: letters only, without rules, at most five.
    {Kind::Radical, "ru", "ru", 0, 1, "\xA4\x66\xA4\x73"},
    {Kind::Radical, "1;,", "", 0, 0, ""},
    {Kind::Radical, "abcdef", "abcde", 0, 1, "\xA4\xEA\xA4\xEB\xAA\xF7\xA4\xEC\xA4\xF4"},
    {Kind::Radical, "abcdef<sp>", "abcde", 0, 2, "\xA4\xEA\xA4\xEB\xAA\xF7\xA4\xEC\xA4\xF4"},
    {Kind::Radical, "abcdef<bs>g", "abcdg", 0, 1, "\xA4\xEA\xA4\xEB\xAA\xF7\xA4\xEC\xA4\x67"},
    {Kind::Radical, "ab<bs>", "a", 0, 1, "\xA4\xEA"},
    {Kind::Radical, "a<ctrl>b</ctrl>c", "ac", 0, 1, "\xA4\xEA\xAA\xF7"},
    {Kind::Radical, "xz<sp>", "xz", 1, 1, "\xC3\xF8\xAD\xAB"},
    {Kind::Radical, "hqi<sp>", "hqi", 0, 2, "\xA6\xCB\xA4\xE2\xA4\xE0"},
};

TEST_P(KeyStepTest, KeySequences)
{
    for (const KeyCase& c : kKeyCases) {
        if (c.kind != GetParam()) continue;
        SCOPED_TRACE(c.keys);
        Start(c.kind);
        m_handler->SetState(CKeyHandler::kStateHost);
        Type(c.keys);
        EXPECT_STREQ(m_handler->Typed(), c.typed);
        EXPECT_EQ(g_iBeeps, c.beeps);
        EXPECT_EQ(m_handler->State(), c.state);
        EXPECT_STREQ(m_handler->Reading(), c.reading);
        if (c.state == CKeyHandler::kStateConfirmed) {
            EXPECT_STREQ(m_handler->Confirmed(), c.typed);
        }
    }
}

TEST_P(KeyStepTest, StateAfterInitAndClear)
{
    EXPECT_EQ(m_handler->State(), CKeyHandler::kStateConfirmed);
    Down(kCtrl);
    EXPECT_EQ(m_handler->State(), CKeyHandler::kStateIdle);
    Up(kCtrl);
    Type(Phonetic() ? "1u8<sp>" : "hqi<sp>");
    ASSERT_EQ(m_handler->State(), CKeyHandler::kStateConfirmed);
    // The host takes the confirmed keys, then clears: the state reads 2 until the next message.
    EXPECT_EQ(m_handler->Clear(), 1);
    EXPECT_EQ(m_handler->State(), CKeyHandler::kStateConfirmed);
    EXPECT_STREQ(m_handler->Typed(), "");
    EXPECT_STREQ(m_handler->Confirmed(), Phonetic() ? "1u8" : "hqi");
    Down(kCtrl);
    EXPECT_EQ(m_handler->State(), CKeyHandler::kStateIdle);
}

TEST_P(KeyStepTest, ConfirmedStateIgnoresKeysUntilCleared)
{
    m_handler->SetState(CKeyHandler::kStateHost);
    Type(Phonetic() ? "1u8<sp>" : "hqi<sp>");
    ASSERT_EQ(m_handler->State(), CKeyHandler::kStateConfirmed);
    Type("q<bs>");
    EXPECT_STREQ(m_handler->Typed(), Phonetic() ? "1u8" : "hqi");
    EXPECT_EQ(m_handler->State(), CKeyHandler::kStateConfirmed);
}

TEST_P(KeyStepTest, ReadingWindowShowsSymbolsAndRefusedLookup)
{
    m_handler->SetState(CKeyHandler::kStateHost);
    // The picture's value 2 becomes colour c2; the dot font marks each glyph's top-left corner.
    Type(Phonetic() ? "1u" : "ab");
    EXPECT_EQ(Pixel(0, 0), 12);
    EXPECT_EQ(Pixel(2, 2), 11);
    EXPECT_EQ(Pixel(14, 2), 11);
    EXPECT_EQ(Pixel(26, 2), 12);
    EXPECT_EQ(imetest::ReadWideCode(m_handler->Window(), m_handler->Width(), 14, 2, 11),
              Phonetic() ? 0xA3B8 : 0xA4EB);
    // A lookup that finds nothing shows the reading in c3, until the next message redraws it.
    Press(kSpace);
    EXPECT_EQ(Pixel(2, 2), 13);
    EXPECT_EQ(Pixel(14, 2), 13);
    Down(kCtrl);
    EXPECT_EQ(Pixel(2, 2), 11);
    // Clear leaves only the picture.
    m_handler->Clear();
    EXPECT_EQ(Pixel(2, 2), 12);
    EXPECT_EQ(Pixel(14, 2), 12);
}

TEST_P(KeyStepTest, SystemKeysTypeLikeTheOthers)
{
    m_handler->SetState(CKeyHandler::kStateHost);
    m_handler->OnMessage(kWindow, platform::WM_SYSKEYDOWN, 0, platform::MakeKeyLParam(ScanOf('a'), false));
    m_handler->OnMessage(kWindow, platform::WM_SYSKEYUP, 0, platform::MakeKeyLParam(ScanOf('a'), true));
    EXPECT_STREQ(m_handler->Typed(), "a");
}

INSTANTIATE_TEST_SUITE_P(BothMethods, KeyStepTest, testing::Values(Kind::Phonetic, Kind::Radical),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return info.param == Kind::Phonetic ? "Phonetic" : "Radical";
                         });

// Key down and key up, without the character message.
void Tap(CKeyHandler& handler, int scan)
{
    handler.OnMessage(kWindow, platform::WM_KEYDOWN, 0, platform::MakeKeyLParam(scan, false));
    handler.OnMessage(kWindow, platform::WM_KEYUP, 0, platform::MakeKeyLParam(scan, true));
}

TEST(KeyStepInit, MissingPictureStillTypes)
{
    testsupport::TempDir dir;
    imetest::WriteWenlex(dir.path(), {.pictures = false, .dictionaries = false, .readable = true});
    imetest::WorkingFolder cwd(dir.path());
    auto handler = std::make_unique<CKeyHandler>(Kind::Phonetic, TestLookup);
    ASSERT_EQ(handler->Init(kWindow), 1);
    handler->SetState(CKeyHandler::kStateHost);
    Tap(*handler, ScanOf('u'));
    EXPECT_STREQ(handler->Typed(), "u");
    EXPECT_EQ(handler->Window()[0], 0);   // no background
    EXPECT_EQ(handler->Window()[2 * handler->Width() + 2], 1);
}

}  // namespace
