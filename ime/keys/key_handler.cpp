/*
 * Turns key messages into the typed keys of one character and a small picture of their reading.
 * Init has to succeed first, because OnMessage ignores everything until then; it fills the letter
 * tables, loads fonts and picture and draws the empty window. OnMessage records each key as up or
 * down and runs KeyStep in the idle and typing states. The host then polls the state, key strings
 * and window, and calls Clear to take the typed keys over as confirmed. Colours and position are
 * merely stored, and new colours show at the next drawing.
 */
#include "ime/keys/key_handler.h"

#include <cstring>

namespace {

constexpr const char* kFontBig5 = "wenlex\\taiwan-12-12.fnt";
constexpr const char* kFontLatin = "wenlex\\eng-8-16.fnt";
constexpr const char* kPhoneticPicture = "wenlex\\tav.img";
constexpr const char* kRadicalPicture = "wenlex\\ru.img";
constexpr int kTextPlace = 2;

struct SymbolKey {
    char letter;
    std::uint16_t code;   // two-byte symbol, lead byte high
};

// Standard phonetic layout: initials, medials, finals, tones.
constexpr SymbolKey kPhoneticInitials[] = {
    {'1', 0xA374}, {'q', 0xA375}, {'a', 0xA376}, {'z', 0xA377}, {'2', 0xA378}, {'w', 0xA379}, {'s', 0xA37A},
    {'x', 0xA37B}, {'e', 0xA37C}, {'d', 0xA37D}, {'c', 0xA37E}, {'r', 0xA3A1}, {'f', 0xA3A2}, {'v', 0xA3A3},
    {'5', 0xA3A4}, {'t', 0xA3A5}, {'g', 0xA3A6}, {'b', 0xA3A7}, {'y', 0xA3A8}, {'h', 0xA3A9}, {'n', 0xA3AA}};
constexpr SymbolKey kPhoneticMedialsFinals[] = {
    {'u', 0xA3B8}, {'j', 0xA3B9}, {'m', 0xA3BA}, {'8', 0xA3AB}, {'i', 0xA3AC}, {'k', 0xA3AD},
    {',', 0xA3AE}, {'9', 0xA3AF}, {'o', 0xA3B0}, {'l', 0xA3B1}, {'.', 0xA3B2}, {'0', 0xA3B3},
    {'p', 0xA3B4}, {';', 0xA3B5}, {'/', 0xA3B6}, {'-', 0xA3B7}};
constexpr SymbolKey kPhoneticTones[] = {{'6', 0xA3BD}, {'3', 0xA3BE}, {'4', 0xA3BF}, {'7', 0xA3BB}};
// Medials and the finals each may take.
constexpr struct {
    char medial;
    const char* finals;
} kPhoneticPairs[] = {{'u', "8i,9l.0p;/"}, {'j', "8i9o0p;/"}, {'m', ",0p/"}};

constexpr SymbolKey kRadicals[] = {
    {'a', 0xA4EA}, {'b', 0xA4EB}, {'c', 0xAAF7}, {'d', 0xA4EC}, {'e', 0xA4F4}, {'f', 0xA4F5}, {'g', 0xA467},
    {'h', 0xA6CB}, {'i', 0xA4E0}, {'j', 0xA451}, {'k', 0xA46A}, {'l', 0xA4A4}, {'m', 0xA440}, {'n', 0xA47D},
    {'o', 0xA448}, {'p', 0xA4DF}, {'q', 0xA4E2}, {'r', 0xA466}, {'s', 0xA472}, {'t', 0xA4DC}, {'u', 0xA473},
    {'v', 0xA46B}, {'w', 0xA5D0}, {'x', 0xC3F8}, {'y', 0xA452}, {'z', 0xADAB}};

// Key letters by scan code (keyboard scan code set 1), rows of the main block.
struct ScanRow {
    int firstScan;
    const char* letters;
    const char* radicalLetters;   // the part of the row the radical-code method takes
};
// Both strings of a row are indexed from the same firstScan, so radicalLetters has to be a prefix
// of letters. An empty string switches the row off for the radical-code method.
constexpr ScanRow kScanRows[] = {
    {2, "1234567890-", ""}, {16, "qwertyuiop", "qwertyuiop"}, {30, "asdfghjkl;", "asdfghjkl"},
    {44, "zxcvbnm,./", "zxcvbnm"}};

}  // namespace

// The window buffer is sized for the wider radical window; the phonetic one uses only the part
// that its width of 52 needs.
CKeyHandler::CKeyHandler(Kind kind, LookupFn lookup)
    : m_kind(kind), m_lookup(lookup), m_iWidth(kind == Kind::Phonetic ? kPhoneticWindowWidth : kRadicalWindowWidth)
{
}

// Finds the row whose scan range holds the key and indexes into it: scan 17 lies in the row from
// 16, so it gives letter 1, 'w'. Scan 39 gives ';' for phonetic but 0 for radical, whose row ends
// at 38.
char CKeyHandler::KeyLetter(int scan) const
{
    for (const auto& row : kScanRows) {
        const char* letters = m_kind == Kind::Phonetic ? row.letters : row.radicalLetters;
        const int count = static_cast<int>(std::strlen(letters));
        if (scan >= row.firstScan && scan < row.firstScan + count) return letters[scan - row.firstScan];
    }
    return 0;
}

void CKeyHandler::BuildTables()
{
    std::memset(m_aszSymbol, 0, sizeof m_aszSymbol);
    std::memset(m_abyPair, 0, sizeof m_abyPair);
    std::memset(m_abyMedialFinal, 0, sizeof m_abyMedialFinal);
    std::memset(m_abyInitial, 0, sizeof m_abyInitial);
    std::memset(m_abyTone, 0, sizeof m_abyTone);
    auto put = [this](const SymbolKey& key) {
        char* symbol = m_aszSymbol[Index(key.letter)];
        // The lead byte goes first, so 0xA374 becomes the string A3 74 00.
        symbol[0] = static_cast<char>(key.code >> 8);
        symbol[1] = static_cast<char>(key.code & 0xFF);
        symbol[2] = '\0';
    };
    if (m_kind == Kind::Radical) {
        for (const auto& key : kRadicals) put(key);
        // The phonetic flags stay zero here, so IsInitial, IsMedialOrFinal, IsTone and
        // IsAllowedPair are false for each radical letter.
        return;
    }
    for (const auto& key : kPhoneticInitials) {
        put(key);
        m_abyInitial[Index(key.letter)] = 1;
    }
    for (const auto& key : kPhoneticMedialsFinals) {
        put(key);
        m_abyMedialFinal[Index(key.letter)] = 1;
    }
    for (const auto& key : kPhoneticTones) {
        put(key);
        m_abyTone[Index(key.letter)] = 1;
    }
    for (const auto& pair : kPhoneticPairs)
        for (const char* f = pair.finals; *f; ++f) m_abyPair[Index(pair.medial)][Index(*f)] = 1;
}

// Resets everything the host may have set, so SetColor and SetPos belong after it. Returns 1 on
// success and 0 if a font does not load.
int CKeyHandler::Init(std::intptr_t hwnd)
{
    m_hWnd = hwnd;
    for (int i = 0; i < 5; ++i) m_abyColor[i] = static_cast<std::uint8_t>(i);
    m_iTextX = m_iTextY = kTextPlace;
    m_iWinX = m_iWinY = 0;
    BuildTables();
    std::memset(m_szReading, 0, sizeof m_szReading);
    std::memset(m_szTyped, 0, sizeof m_szTyped);
    std::memset(m_szConfirmed, 0, sizeof m_szConfirmed);
    std::memset(m_aszPrefix, 0, sizeof m_aszPrefix);
    m_iReadingLen = m_iTypedCount = m_bFull = 0;
    // Leaves before m_bInitialised is set, so after a failed first Init key messages have no
    // effect.
    if (!m_Font.LoadBig5(kFontBig5) || !m_Font.LoadLatin(kFontLatin)) return 0;
    m_Picture.Load(m_kind == Kind::Phonetic ? kPhoneticPicture : kRadicalPicture);
    DrawBackground();
    m_iState = kStateConfirmed;
    m_bInitialised = 1;
    return 1;
}

int CKeyHandler::SetColor(int c0, int c1, int c2, int c3, int c4)
{
    const int colours[5] = {c0, c1, c2, c3, c4};
    for (int i = 0; i < 5; ++i) m_abyColor[i] = static_cast<std::uint8_t>(colours[i]);
    return c4;
}

int CKeyHandler::SetPos(int x, int y)
{
    m_iWinX = x;
    m_iWinY = y;
    return x;
}

int CKeyHandler::SetState(int state)
{
    m_iState = state;
    return state;
}

std::int64_t CKeyHandler::Pos() const
{
    // Going through uint32_t keeps a negative x from spreading its sign into the y half: x = -1, y
    // = 2 gives 0x00000002FFFFFFFF.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_iWinY)) << 32 |
                                     static_cast<std::uint32_t>(m_iWinX));
}

int CKeyHandler::OnMessage(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM, platform::LPARAM lParam)
{
    m_hWnd = hwnd;
    if (!m_bInitialised) return 0;
    const bool keyMessage = msg == platform::WM_KEYDOWN || msg == platform::WM_KEYUP || msg == platform::WM_CHAR ||
                            msg == platform::WM_SYSKEYDOWN || msg == platform::WM_SYSKEYUP;
    if (!keyMessage) return 0;
    m_abyKeys[platform::KeyScanCode(lParam)] = platform::KeyIsUp(lParam) ? imescan::kKeyUp : imescan::kKeyDown;
    // Done before the test below, so the message that ends the host's state is itself processed as
    // a key.
    if (m_iState == kStateHost) m_iState = kStateIdle;
    // After Init or Clear the state is confirmed, so the next key message is only recorded here;
    // with nothing typed, the last check then returns the handler to idle, and typing resumes with
    // the message after it.
    if (m_iState == kStateIdle || m_iState == kStateTyping) {
        KeyStep();
        std::memcpy(m_abyPrevKeys, m_abyKeys, sizeof m_abyKeys);
    }
    if (m_szTyped[0] == '\0') m_iState = kStateIdle;
    return 0;
}

int CKeyHandler::Clear()
{
    m_iReadingLen = 0;
    m_iTypedCount = 0;
    // Has to come before m_szTyped is wiped, or the confirmed keys would be lost. With nothing
    // typed, the confirmed string becomes empty too.
    std::memcpy(m_szConfirmed, m_szTyped, sizeof m_szConfirmed);
    std::memset(m_szReading, 0, sizeof m_szReading);
    std::memset(m_szTyped, 0, sizeof m_szTyped);
    std::memset(m_aszPrefix, 0, sizeof m_aszPrefix);
    m_bFull = 0;
    DrawBackground();
    m_iState = kStateConfirmed;
    return 1;
}

void CKeyHandler::DrawBackground()
{
    m_Picture.Draw(WindowSurface(), 0, 0, m_abyColor[0], m_abyColor[1], m_abyColor[2], m_abyColor[3]);
}

void CKeyHandler::Redraw(std::uint8_t textColour)
{
    // Painting the background first removes the previous reading, which may have been longer.
    DrawBackground();
    m_Font.DrawText(WindowSurface(), m_iTextX, m_iTextY, m_szReading, textColour);
}
