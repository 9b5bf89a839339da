#include "ime/keys/key_handler.h"

#include <cstring>

#include "ime/core/ime_text.h"
#include "ime/keys/key_layout.h"
#include "platform/window_messages.h"

namespace {

constexpr const char* kBig5FontEntry = "wenlex\\taiwan-12-12.fnt";
constexpr const char* kLatinFontEntry = "wenlex\\eng-8-16.fnt";
#if defined(IME_KEYS_TAV)
constexpr const char* kPictureEntry = "wenlex\\tav.img";
#else
constexpr const char* kPictureEntry = "wenlex\\ru.img";
#endif

char KeyLetter(int scan)
{
    return CKeyHandler::kPhonetic ? keylayout::PhoneticKeyLetter(scan) : keylayout::RadicalKeyLetter(scan);
}

const unsigned char* KeySymbol(char letter)
{
    return CKeyHandler::kPhonetic ? keylayout::PhoneticSymbol(letter) : keylayout::RadicalSymbol(letter);
}

}  // namespace

void CKeyHandler::BuildTables()
{
    std::memset(m_aszSymbol, 0, sizeof m_aszSymbol);
    std::memset(m_abyPair, 0, sizeof m_abyPair);
    std::memset(m_abyMedialFinal, 0, sizeof m_abyMedialFinal);
    std::memset(m_abyInitial, 0, sizeof m_abyInitial);
    std::memset(m_abyTone, 0, sizeof m_abyTone);
    for (int letter = 1; letter < 128; ++letter) {
        const char c = static_cast<char>(letter);
        if (const unsigned char* symbol = KeySymbol(c)) {
            m_aszSymbol[letter][0] = static_cast<char>(symbol[0]);
            m_aszSymbol[letter][1] = static_cast<char>(symbol[1]);
        }
        if (!kPhonetic) continue;
        m_abyInitial[letter] = keylayout::IsPhoneticInitial(c);
        m_abyMedialFinal[letter] = keylayout::IsPhoneticMedialOrFinal(c);
        m_abyTone[letter] = keylayout::IsPhoneticTone(c);
        for (int next = 1; next < 128; ++next) {
            m_abyPair[letter][next] = keylayout::IsAllowedPhoneticPair(c, static_cast<char>(next));
        }
    }
}

int CKeyHandler::Init(std::intptr_t hwnd)
{
    m_hWnd = hwnd;
    SetColor(0, 1, 2, 3, 4);
    m_iTextX = 2;
    m_iTextY = 2;
    m_iWinX = 0;
    m_iWinY = 0;
    BuildTables();
    std::memset(m_szReading, 0, sizeof m_szReading);
    std::memset(m_szTyped, 0, sizeof m_szTyped);
    std::memset(m_aszPrefix, 0, sizeof m_aszPrefix);
    std::memset(m_abyKeys, 0, sizeof m_abyKeys);
    std::memset(m_abyPrevKeys, 0, sizeof m_abyPrevKeys);
    m_iReadingLen = 0;
    m_iTypedCount = 0;
    m_bFull = 0;
    if (!m_Font.LoadBig5(kBig5FontEntry) || !m_Font.LoadLatin(kLatinFontEntry)) {
        m_bInitialised = 0;
        return 0;
    }
    m_Picture.Load(kPictureEntry);
    DrawWindow("", m_abyColor[1]);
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

std::int64_t CKeyHandler::GetPos() const
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_iWinX)) |
                                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(m_iWinY)) << 32);
}

int CKeyHandler::OnMessage(std::intptr_t hwnd, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    m_hWnd = hwnd;
    if (!m_bInitialised) return 0;
    const bool keyMessage = msg == platform::WM_KEYDOWN || msg == platform::WM_KEYUP || msg == platform::WM_CHAR ||
                            msg == platform::WM_SYSKEYDOWN || msg == platform::WM_SYSKEYUP;
    if (!keyMessage) return 0;
    const int scan = platform::KeyScanCode(lParam);
    m_abyKeys[scan] = platform::KeyIsUp(lParam) ? kKeyUp : kKeyDown;
    if (m_iState == kStateHostSet) m_iState = kStateIdle;
    if (m_iState == kStateIdle || m_iState == kStateTyping) {
        KeyStep();
        std::memcpy(m_abyPrevKeys, m_abyKeys, sizeof m_abyKeys);
    }
    if (m_szTyped[0] == 0) m_iState = kStateIdle;
    return 0;
}

bool CKeyHandler::IsPressed(int scan) const
{
    return (m_abyKeys[scan] & kKeyDown) == 0 && (m_abyPrevKeys[scan] & kKeyDown) != 0;
}

void CKeyHandler::KeyStep()
{
    m_bBackspacePhase = !m_bBackspacePhase;
    if (IsDown(keylayout::kScanBackspace) && m_bBackspacePhase && m_szReading[0] != 0) RemoveLastSymbol();

    const bool spacePressed = IsPressed(keylayout::kScanSpace);
    if (m_bFull && !spacePressed) return;

    bool notFound = false;
    if (!IsDown(keylayout::kScanCtrl)) {
        if (!m_bFull) {
            char letter = 0;
            for (int scan = 0; scan < 256 && letter == 0; ++scan) {
                if (IsPressed(scan)) letter = KeyLetter(scan);
            }
            if (letter != 0 && !AddLetter(letter)) return;
        }
        if (spacePressed && m_szTyped[0] != 0) {
            if (m_pfnLookup && m_pfnLookup(m_szTyped)) {
                m_iState = kStateConfirmed;
                std::memcpy(m_szConfirmed, m_szTyped, sizeof m_szConfirmed);
            } else {
                Beep();
                notFound = true;
            }
        }
    }

    Rebuild();
    m_iTypedCount = static_cast<int>(std::strlen(m_szTyped));
    m_iReadingLen = static_cast<int>(std::strlen(m_szReading));
    if (m_iState == kStateIdle && m_iTypedCount > 0) m_iState = kStateTyping;
    DrawWindow(m_szReading, notFound ? m_abyColor[3] : m_abyColor[1]);
}

void CKeyHandler::RemoveLastSymbol()
{
    const int length = static_cast<int>(std::strlen(m_szReading));
    int last = 0;
    for (int i = 0; i < length; i += ime::IsLeadByte(m_szReading[i]) ? 2 : 1) last = i;
    m_szReading[last] = 0;
    if (last < kMaxReadingBytes) m_bFull = 0;
    ime::CopyText(m_szTyped, m_aszPrefix[last]);
    m_iTypedCount = static_cast<int>(std::strlen(m_szTyped));
}

bool CKeyHandler::AddLetter(char letter)
{
    const int count = static_cast<int>(std::strlen(m_szTyped));
    const int index = static_cast<unsigned char>(letter) & 0x7F;
    if (kPhonetic) {
        if (count == 0) {
            if (m_abyTone[index]) return false;
        } else {
            const int prev = static_cast<unsigned char>(m_szTyped[count - 1]) & 0x7F;
            if (m_abyInitial[prev] && m_abyInitial[index]) {
                Beep();
                return false;
            }
            if (m_abyMedialFinal[prev]) {
                if (m_abyInitial[index]) {
                    Beep();
                    return false;
                }
                if (m_abyMedialFinal[index] && !m_abyPair[prev][index]) return false;
            }
            if (m_abyTone[prev]) {
                if (!m_abyTone[index]) {
                    Beep();
                    return false;
                }
                m_szTyped[count - 1] = letter;
                return true;
            }
        }
    }
    if (count >= kTextBytes - 1) return false;
    m_szTyped[count] = letter;
    m_szTyped[count + 1] = 0;
    return true;
}

void CKeyHandler::Rebuild()
{
    char reading[kTextBytes] = {};
    int length = 0;
    for (int i = 0; m_szTyped[i] != 0; ++i) {
        const char* symbol = m_aszSymbol[static_cast<unsigned char>(m_szTyped[i]) & 0x7F];
        const int symbolLen = static_cast<int>(std::strlen(symbol));
        if (length + symbolLen > kTextBytes - 2) break;
        std::memcpy(reading + length, symbol, symbolLen);
        length += symbolLen;
        std::memcpy(m_aszPrefix[length], m_szTyped, i + 1);
        m_aszPrefix[length][i + 1] = 0;
    }
    if (length > kMaxReadingBytes - 1) {
        length = kMaxReadingBytes;
        m_bFull = 1;
        ime::CopyText(m_szTyped, m_aszPrefix[kMaxReadingBytes]);
    }
    reading[length] = 0;
    std::memcpy(m_szReading, reading, sizeof m_szReading);
}

int CKeyHandler::Clear()
{
    m_iReadingLen = 0;
    m_iTypedCount = 0;
    std::memcpy(m_szConfirmed, m_szTyped, sizeof m_szConfirmed);
    std::memset(m_szReading, 0, sizeof m_szReading);
    std::memset(m_szTyped, 0, sizeof m_szTyped);
    std::memset(m_aszPrefix, 0, sizeof m_aszPrefix);
    m_bFull = 0;
    DrawWindow("", m_abyColor[1]);
    m_iState = kStateConfirmed;
    return 1;
}

void CKeyHandler::DrawWindow(const char* text, std::uint8_t colour)
{
    const Surface8 window = Window();
    m_Picture.Draw(window, 0, 0, m_abyColor[0], m_abyColor[1], m_abyColor[2], m_abyColor[3]);
    m_Font.DrawText(window, m_iTextX, m_iTextY, text, colour);
}

void CKeyHandler::Beep() const
{
    if (m_pfnBeep) m_pfnBeep();
}
