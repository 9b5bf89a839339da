/*
 * Tests the key handler by itself, in its phonetic and radical-code kinds, with a dictionary
 * lookup that finds nothing. The tests ask for its key tables directly, or send it window messages
 * and then read its state and its drawn window. Init needs the font in the working folder, so each
 * test enters the fixture's folder before calling it. Until Init has succeeded, messages leave the
 * handler as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ime/keys/key_handler.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"

namespace {

using Kind = CKeyHandler::Kind;

// Stands for a dictionary without entries, which keeps these tests independent of dictionary
// files.
const char* NoLookup(const char*) { return nullptr; }

std::unique_ptr<CKeyHandler> Handler(Kind kind) { return std::make_unique<CKeyHandler>(kind, &NoLookup); }

// Takes a symbol of at least two bytes; keys without a symbol are compared with "" instead. The
// casts matter where char is signed: A3 would otherwise be widened to FFFFFFA3 and overrun the
// four digits.
std::string Code(const char* symbol)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X", static_cast<unsigned char>(symbol[0]), static_cast<unsigned char>(symbol[1]));
    return hex;
}

class KeyHandlerTest : public ::testing::Test {
protected:
    // Each test gets its own folder, so the one that removes the font cannot disturb the others.
    void SetUp() override { imetest::WriteWenlex(m_dir.path(), {.dictionaries = false}); }
    testsupport::TempDir m_dir;
};

TEST_F(KeyHandlerTest, PhoneticKeysGiveTheirSymbolsAndClasses)
{
    auto h = Handler(Kind::Phonetic);
    // Declared in the test body, so the former folder is current again before the fixture deletes
    // m_dir.
    imetest::WorkingFolder here(m_dir.path());
    ASSERT_EQ(h->Init(0), 1);
    struct Row {
        char letter;
        const char* code;
        bool initial, medialOrFinal, tone;
    };
    const Row rows[] = {{'1', "A374", true, false, false}, {'n', "A3AA", true, false, false},
                        {'c', "A37E", true, false, false}, {'u', "A3B8", false, true, false},
                        {'-', "A3B7", false, true, false}, {'/', "A3B6", false, true, false},
                        {'6', "A3BD", false, false, true}, {'7', "A3BB", false, false, true},
                        {'3', "A3BE", false, false, true}, {'4', "A3BF", false, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.letter);
        EXPECT_EQ(Code(h->Symbol(r.letter)), r.code);
        EXPECT_EQ(h->IsInitial(r.letter), r.initial);
        EXPECT_EQ(h->IsMedialOrFinal(r.letter), r.medialOrFinal);
        EXPECT_EQ(h->IsTone(r.letter), r.tone);
    }
    EXPECT_STREQ(h->Symbol('A'), "");
    // The rows above check chosen keys; these sums check that no other key has slipped into a
    // class. The loop stops at 127 so that the cast to char never gives a negative value.
    int initials = 0, medials = 0, tones = 0;
    for (int c = 0; c < 128; ++c) {
        initials += h->IsInitial(static_cast<char>(c));
        medials += h->IsMedialOrFinal(static_cast<char>(c));
        tones += h->IsTone(static_cast<char>(c));
    }
    EXPECT_EQ(initials, 21);
    EXPECT_EQ(medials, 16);
    EXPECT_EQ(tones, 4);
    // The order of a pair counts: 'u' then '8' is allowed, '8' then 'u' is not.
    EXPECT_TRUE(h->IsAllowedPair('u', '8'));
    EXPECT_FALSE(h->IsAllowedPair('u', 'o'));
    EXPECT_TRUE(h->IsAllowedPair('j', 'o'));
    EXPECT_TRUE(h->IsAllowedPair('m', '/'));
    EXPECT_FALSE(h->IsAllowedPair('m', '8'));
    EXPECT_FALSE(h->IsAllowedPair('8', 'u'));
}

TEST_F(KeyHandlerTest, RadicalKeysAreTheLettersOnly)
{
    auto ru = Handler(Kind::Radical);
    // Never initialised in this test: KeyLetter has to work from the kind of handler alone.
    auto tav = Handler(Kind::Phonetic);
    imetest::WorkingFolder here(m_dir.path());
    ASSERT_EQ(ru->Init(0), 1);
    EXPECT_EQ(Code(ru->Symbol('a')), "A4EA");
    EXPECT_EQ(Code(ru->Symbol('x')), "C3F8");
    EXPECT_EQ(Code(ru->Symbol('z')), "ADAB");
    EXPECT_STREQ(ru->Symbol('1'), "");
    EXPECT_FALSE(ru->IsInitial('a'));
    struct Scan {
        int scan;
        char phonetic, radical;
    };
    // Zero means that the key gives no letter. Scan codes 2 and 11 are the digits 1 and 0, which
    // only the phonetic kind uses, while 16 gives q in both.
    const Scan scans[] = {{1, 0, 0},      {2, '1', 0},    {11, '0', 0},   {12, '-', 0},   {13, 0, 0},
                          {16, 'q', 'q'}, {25, 'p', 'p'}, {26, 0, 0},     {30, 'a', 'a'}, {38, 'l', 'l'},
                          {39, ';', 0},   {44, 'z', 'z'}, {50, 'm', 'm'}, {51, ',', 0},   {53, '/', 0},
                          {54, 0, 0},     {57, 0, 0}};
    for (const Scan& s : scans) {
        SCOPED_TRACE(s.scan);
        EXPECT_EQ(tav->KeyLetter(s.scan), s.phonetic);
        EXPECT_EQ(ru->KeyLetter(s.scan), s.radical);
    }
}

TEST_F(KeyHandlerTest, InitDrawsTheWindowAndClearReportsConfirmed)
{
    auto h = Handler(Kind::Phonetic);
    imetest::WorkingFolder here(m_dir.path());
    EXPECT_EQ(h->OnMessage(7, platform::WM_KEYDOWN, 0, platform::MakeKeyLParam(2, false)), 0);   // ignored before Init
    ASSERT_EQ(h->Init(5), 1);
    EXPECT_EQ(h->Width(), 52);
    EXPECT_EQ(h->Height(), 16);
    EXPECT_EQ(h->State(), CKeyHandler::kStateConfirmed);
    // The default reading window: a frame of value 3 around value 2, in colours c3 and c2 (3 and 2 after Init).
    EXPECT_EQ(h->Window()[0], 3);
    // Pixels are stored row by row, 52 to a row, so 16 * 52 - 1 = 831 is the bottom right corner
    // and 5 * 52 + 5 = 265 lies inside the frame.
    EXPECT_EQ(h->Window()[16 * 52 - 1], 3);
    EXPECT_EQ(h->Window()[5 * 52 + 5], 2);
    EXPECT_EQ(h->SetColor(20, 21, 22, 23, 24), 24);
    EXPECT_EQ(h->Window()[0], 3);   // nothing is redrawn
    EXPECT_EQ(h->Clear(), 1);
    // Clear redraws with the colours set above: the frame takes the fourth argument, 23, and the
    // inside the third, 22.
    EXPECT_EQ(h->Window()[0], 23);
    EXPECT_EQ(h->Window()[5 * 52 + 5], 22);
    EXPECT_EQ(h->State(), CKeyHandler::kStateConfirmed);
    EXPECT_STREQ(h->Confirmed(), "");
    EXPECT_STREQ(h->Typed(), "");
    EXPECT_EQ(h->SetPos(-4, 300), -4);
    // y is in the upper 32 bits and x in the lower. x = -4 has to be packed as the unsigned
    // FFFFFFFC, since its sign bits would otherwise overwrite y.
    EXPECT_EQ(h->Pos(), static_cast<std::int64_t>(300) << 32 | 0xFFFFFFFCu);
}

TEST_F(KeyHandlerTest, MessagesOfOtherKindsAreIgnoredAndHostStateEndsAtTheNextKey)
{
    auto h = Handler(Kind::Radical);
    imetest::WorkingFolder here(m_dir.path());
    ASSERT_EQ(h->Init(0), 1);
    h->SetState(CKeyHandler::kStateHost);
    h->OnMessage(0, platform::WM_MOUSEMOVE, 0, 0);
    h->OnMessage(0, 0x103, 0, platform::MakeKeyLParam(30, false));   // a dead character
    EXPECT_EQ(h->State(), CKeyHandler::kStateHost);
    // A key-up is enough to end the host state; it need not be a key-down.
    h->OnMessage(0, platform::WM_KEYUP, 0, platform::MakeKeyLParam(30, true));
    EXPECT_EQ(h->State(), CKeyHandler::kStateIdle);
    // After Clear, state 2 lasts until the next message, which finds no typed keys.
    h->Clear();
    h->OnMessage(0, platform::WM_SYSKEYDOWN, 0, platform::MakeKeyLParam(56, false));
    EXPECT_EQ(h->State(), CKeyHandler::kStateIdle);
}

TEST_F(KeyHandlerTest, AMissingFontLeavesTheHandlerUninitialised)
{
    // SetUp wrote a complete font, so it is removed before the folder is written again without the
    // Latin part.
    std::filesystem::remove(m_dir / "wenlex" / "ime.fnt");
    imetest::WriteWenlex(m_dir.path(), {.latinFont = false, .pictures = false, .dictionaries = false});
    imetest::WorkingFolder here(m_dir.path());
    auto h = Handler(Kind::Radical);
    EXPECT_EQ(h->Init(0), 0);
    EXPECT_FALSE(h->Initialised());
    // SetState works even without Init, which gives the next message a state to disturb. On an
    // initialised handler a key message would end the host state; here it must stay.
    h->SetState(CKeyHandler::kStateHost);
    h->OnMessage(0, platform::WM_KEYDOWN, 0, platform::MakeKeyLParam(30, false));
    EXPECT_EQ(h->State(), CKeyHandler::kStateHost);
}

}  // namespace
