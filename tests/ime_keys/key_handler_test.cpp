// The key handler as each library builds it: key rules, Backspace, Space lookup, Clear and the reading
// window. Keys are pressed as the system sends them: key down, the character message, key up.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "ime/keys/key_handler.h"
#include "platform/window_messages.h"
#include "tests/support/ime_fixture.h"
#include "tests/support/test_support.h"

// One program per library: the suites carry the library's name so that both show apart in the results.
#if defined(IME_KEYS_TAV)
#define KeyHandlerTest TavkeyTest
#define KeyHandlerInit TavkeyInit
#else
#define KeyHandlerTest RukeyTest
#define KeyHandlerInit RukeyInit
#endif

namespace {

constexpr int kScanBackspace = 14;
constexpr int kScanCtrl = 29;
constexpr int kScanSpace = 57;
constexpr int kWindow = 7;

int g_iBeeps = 0;
void CountBeep() { ++g_iBeeps; }

// Keys the test dictionary knows.
const std::set<std::string>& KnownKeys()
{
    static const std::set<std::string> known = {"1u8", "ru", "abcde", "hqi"};
    return known;
}

const void* TestLookup(const char* keys) { return KnownKeys().count(keys) ? "x" : nullptr; }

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

class KeyHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        imefixture::WriteImeData(m_dir.path());
        m_cwd = std::make_unique<imefixture::WorkingDir>(m_dir.path());
        m_handler = std::make_unique<CKeyHandler>(TestLookup);
        m_handler->SetBeep(CountBeep);
        g_iBeeps = 0;
        ASSERT_EQ(m_handler->Init(kWindow), 1);
        m_handler->SetColor(10, 11, 12, 13, 14);
    }
    void TearDown() override { m_cwd.reset(); }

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
            if (token == "sp") Press(kScanSpace);
            else if (token == "bs") Press(kScanBackspace);
            else if (token == "ctrl") Down(kScanCtrl);
            else if (token == "/ctrl") Up(kScanCtrl);
            else ADD_FAILURE() << "unknown key " << token;
        }
    }
    std::uint8_t Pixel(int x, int y) const { return m_handler->GetBuffer()[y * CKeyHandler::kWindowWidth + x]; }

    testsupport::TempDir m_dir;
    std::unique_ptr<imefixture::WorkingDir> m_cwd;
    std::unique_ptr<CKeyHandler> m_handler;
};

struct KeyCase {
    bool phonetic;        // which handler the row is for
    const char* keys;
    const char* typed;    // typed keys afterwards
    int beeps;
    int state;
    const char* reading;  // Big5 bytes of the reading
};

const KeyCase kKeyCases[] = {
    // A tone first does nothing, silently.
    {true, "3", "", 0, 0, ""},
    // Two initials: the second beeps.
    {true, "1q", "1", 1, 1, "\xA3\x74"},
    // n is an initial and may be followed by a medial; a medial may not be followed by an initial.
    {true, "nj", "nj", 0, 1, "\xA3\xAA\xA3\xB9"},
    {true, "un", "u", 1, 1, "\xA3\xB8"},
    // Allowed and refused (medial, final) pairs; the refusal is silent.
    {true, "u8", "u8", 0, 1, "\xA3\xB8\xA3\xAB"},
    {true, "uo", "u", 0, 1, "\xA3\xB8"},
    {true, "m,", "m,", 0, 1, "\xA3\xBA\xA3\xAE"},
    {true, "m8", "m", 0, 1, "\xA3\xBA"},
    // A second tone replaces the first; a letter after a tone beeps.
    {true, "134", "14", 0, 1, "\xA3\x74\xA3\xBF"},
    {true, "13q", "13", 1, 1, "\xA3\x74\xA3\xBE"},
    {true, "13u", "13", 1, 1, "\xA3\x74\xA3\xBE"},
    // Backspace removes one symbol and restores the keys of the shorter reading.
    {true, "1u8<bs>", "1u", 0, 1, "\xA3\x74\xA3\xB8"},
    {true, "1<bs>", "", 0, 0, ""},
    {true, "<bs>", "", 0, 0, ""},
    // Letters typed while Ctrl is held are not taken.
    {true, "<ctrl>1u</ctrl>", "", 0, 0, ""},
    {true, "1<ctrl>u</ctrl>8", "18", 0, 1, "\xA3\x74\xA3\xAB"},
    // Space: unknown keys beep and stay typed; known keys are confirmed.
    {true, "1<sp>", "1", 1, 1, "\xA3\x74"},
    {true, "1u8<sp>", "1u8", 0, 2, "\xA3\x74\xA3\xB8\xA3\xAB"},
    {true, "<sp>", "", 0, 0, ""},
    {true, "1u8<ctrl><sp></ctrl>", "1u8", 0, 1, "\xA3\x74\xA3\xB8\xA3\xAB"},
    // Radical codes: letters only, without rules, at most five.
    {false, "ru", "ru", 0, 1, "\xA4\x66\xA4\x73"},
    {false, "1;,", "", 0, 0, ""},
    {false, "abcdef", "abcde", 0, 1, "\xA4\xEA\xA4\xEB\xAA\xF7\xA4\xEC\xA4\xF4"},
    {false, "abcdef<sp>", "abcde", 0, 2, "\xA4\xEA\xA4\xEB\xAA\xF7\xA4\xEC\xA4\xF4"},
    {false, "abcdef<bs>g", "abcdg", 0, 1, "\xA4\xEA\xA4\xEB\xAA\xF7\xA4\xEC\xA4\x67"},
    {false, "ab<bs>", "a", 0, 1, "\xA4\xEA"},
    {false, "a<ctrl>b</ctrl>c", "ac", 0, 1, "\xA4\xEA\xAA\xF7"},
    {false, "xz<sp>", "xz", 1, 1, "\xC3\xF8\xAD\xAB"},
    {false, "hqi<sp>", "hqi", 0, 2, "\xA6\xCB\xA4\xE2\xA4\xE0"},
};

TEST_F(KeyHandlerTest, KeySequences)
{
    for (const KeyCase& c : kKeyCases) {
        if (c.phonetic != CKeyHandler::kPhonetic) continue;
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(m_handler->Init(kWindow), 1);
        m_handler->SetState(CKeyHandler::kStateHostSet);
        g_iBeeps = 0;
        Type(c.keys);
        EXPECT_STREQ(m_handler->GetTyped(), c.typed);
        EXPECT_EQ(g_iBeeps, c.beeps);
        EXPECT_EQ(m_handler->GetState(), c.state);
        EXPECT_STREQ(m_handler->GetReading(), c.reading);
        if (c.state == CKeyHandler::kStateConfirmed) {
            EXPECT_STREQ(m_handler->GetConfirmed(), c.typed);
        }
    }
}

TEST_F(KeyHandlerTest, StateAfterInitAndClear)
{
    EXPECT_EQ(m_handler->GetState(), CKeyHandler::kStateConfirmed);
    Down(kScanCtrl);
    EXPECT_EQ(m_handler->GetState(), CKeyHandler::kStateIdle);
    Up(kScanCtrl);
    Type(CKeyHandler::kPhonetic ? "1u8<sp>" : "hqi<sp>");
    ASSERT_EQ(m_handler->GetState(), CKeyHandler::kStateConfirmed);
    // The host takes the confirmed keys, then clears: the state reads 2 until the next message.
    EXPECT_EQ(m_handler->Clear(), 1);
    EXPECT_EQ(m_handler->GetState(), CKeyHandler::kStateConfirmed);
    EXPECT_STREQ(m_handler->GetTyped(), "");
    EXPECT_STREQ(m_handler->GetConfirmed(), CKeyHandler::kPhonetic ? "1u8" : "hqi");
    Down(kScanCtrl);
    EXPECT_EQ(m_handler->GetState(), CKeyHandler::kStateIdle);
}

TEST_F(KeyHandlerTest, ConfirmedStateIgnoresKeysUntilCleared)
{
    Type(CKeyHandler::kPhonetic ? "1u8<sp>" : "hqi<sp>");
    ASSERT_EQ(m_handler->GetState(), CKeyHandler::kStateConfirmed);
    Type("q<bs>");
    EXPECT_STREQ(m_handler->GetTyped(), CKeyHandler::kPhonetic ? "1u8" : "hqi");
    EXPECT_EQ(m_handler->GetState(), CKeyHandler::kStateConfirmed);
}

TEST_F(KeyHandlerTest, ReadingWindowShowsSymbolsAndRefusedLookup)
{
    // The picture's value 2 becomes colour c2; the dot font marks each glyph's top-left corner.
    Type(CKeyHandler::kPhonetic ? "1u" : "ab");
    EXPECT_EQ(Pixel(0, 0), 12);
    EXPECT_EQ(Pixel(2, 2), 11);
    EXPECT_EQ(Pixel(14, 2), 11);
    EXPECT_EQ(Pixel(26, 2), 12);
    // A lookup that finds nothing shows the reading in c3, until the next message redraws it.
    Press(kScanSpace);
    EXPECT_EQ(Pixel(2, 2), 13);
    EXPECT_EQ(Pixel(14, 2), 13);
    Down(kScanCtrl);
    EXPECT_EQ(Pixel(2, 2), 11);
    // Clear leaves only the picture.
    m_handler->Clear();
    EXPECT_EQ(Pixel(2, 2), 12);
    EXPECT_EQ(Pixel(14, 2), 12);
}

TEST_F(KeyHandlerTest, GeometryAndExportsOfTheWindow)
{
    EXPECT_EQ(m_handler->GetWidth(), CKeyHandler::kPhonetic ? 52 : 64);
    EXPECT_EQ(m_handler->GetHeight(), 16);
    EXPECT_EQ(m_handler->SetPos(-3, 200), -3);
    EXPECT_EQ(m_handler->GetPos(), (std::int64_t{200} << 32) | 0xFFFFFFFDu);
    EXPECT_EQ(m_handler->SetColor(1, 2, 3, 4, 5), 5);
}

TEST_F(KeyHandlerTest, OnlyKeyMessagesAreTaken)
{
    m_handler->SetState(CKeyHandler::kStateHostSet);
    const platform::LPARAM lParam = platform::MakeKeyLParam(ScanOf('a'), false);
    m_handler->OnMessage(kWindow, 0x103, 0, lParam);   // dead character
    m_handler->OnMessage(kWindow, platform::WM_MOUSEMOVE, 0, lParam);
    EXPECT_EQ(m_handler->GetState(), CKeyHandler::kStateHostSet);
    // System keys count like the others.
    m_handler->OnMessage(kWindow, platform::WM_SYSKEYDOWN, 0, lParam);
    m_handler->OnMessage(kWindow, platform::WM_SYSKEYUP, 0,
                         platform::MakeKeyLParam(ScanOf('a'), true));
    EXPECT_STREQ(m_handler->GetTyped(), CKeyHandler::kPhonetic ? "a" : "a");
}

TEST(KeyHandlerInit, MissingFontLeavesTheHandlerDeaf)
{
    testsupport::TempDir dir;
    imefixture::WorkingDir cwd(dir.path());
    auto handler = std::make_unique<CKeyHandler>(TestLookup);
    EXPECT_EQ(handler->Init(kWindow), 0);
    for (const bool up : {false, true}) {
        handler->OnMessage(kWindow, up ? platform::WM_KEYUP : platform::WM_KEYDOWN, 0,
                           (platform::MakeKeyLParam(ScanOf('a'), up)));
    }
    EXPECT_STREQ(handler->GetTyped(), "");
    EXPECT_EQ(handler->GetState(), CKeyHandler::kStateIdle);
}

TEST(KeyHandlerInit, MissingPictureStillTypes)
{
    testsupport::TempDir dir;
    imefixture::WriteImeData(dir.path(), false);
    imefixture::WorkingDir cwd(dir.path());
    auto handler = std::make_unique<CKeyHandler>(TestLookup);
    ASSERT_EQ(handler->Init(kWindow), 1);
    handler->SetState(CKeyHandler::kStateHostSet);
    for (const bool up : {false, true}) {
        handler->OnMessage(kWindow, up ? platform::WM_KEYUP : platform::WM_KEYDOWN, 0,
                           (platform::MakeKeyLParam(ScanOf('u'), up)));
    }
    EXPECT_STREQ(handler->GetTyped(), "u");
    EXPECT_EQ(handler->GetBuffer()[0], 0);   // no background
    EXPECT_EQ(handler->GetBuffer()[2 * CKeyHandler::kWindowWidth + 2], 1);
}

}  // namespace
