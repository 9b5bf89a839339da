// The key rules of the two methods: Backspace, key letters, Space with the dictionary lookup, and the
// reading rebuilt from the typed keys.
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/base/scan_codes.h"
#include "ime/keys/key_beep.h"
#include "ime/keys/key_handler.h"

void CKeyHandler::KeyStep()
{
    const auto down = [this](int scan) { return (m_abyKeys[scan] & imescan::kKeyDown) != 0; };
    const auto pressed = [this](int scan) {
        return (m_abyKeys[scan] & imescan::kKeyDown) == 0 && (m_abyPrevKeys[scan] & imescan::kKeyDown) != 0;
    };
    // Adds a key letter to the typed keys; false when the method's rules refuse it.
    const auto takeLetter = [this](char letter) {
        const int count = static_cast<int>(std::strlen(m_szTyped));
        if (m_kind == Kind::Phonetic && count == 0 && IsTone(letter)) return false;   // silently
        if (m_kind == Kind::Phonetic && count > 0) {
            const char prev = m_szTyped[count - 1];
            if (IsInitial(prev) && IsInitial(letter)) {
                KeyBeep();
                return false;
            }
            if (IsMedialOrFinal(prev)) {
                if (IsInitial(letter)) {
                    KeyBeep();
                    return false;
                }
                if (IsMedialOrFinal(letter) && !IsAllowedPair(prev, letter)) return false;   // silently
            }
            if (IsTone(prev)) {
                if (!IsTone(letter)) {
                    KeyBeep();
                    return false;
                }
                m_szTyped[count - 1] = letter;   // a tone replaces the tone before it
                return true;
            }
        }
        if (count >= kTextSize - 1) return false;
        m_szTyped[count] = letter;
        m_szTyped[count + 1] = '\0';
        return true;
    };
    // The reading is the symbols of the typed keys; the prefix table remembers, for each length of the
    // reading, the keys that made it. Five symbols fill it.
    const auto rebuildReading = [this] {
        char reading[kTextSize] = {};
        int length = 0;
        for (int i = 0; m_szTyped[i] != '\0'; ++i) {
            const char* symbol = Symbol(m_szTyped[i]);
            const int symbolLen = static_cast<int>(std::strlen(symbol));
            if (length + symbolLen > kTextSize - 1) break;
            std::memcpy(reading + length, symbol, symbolLen);
            length += symbolLen;
            std::memcpy(m_aszPrefix[length], m_szTyped, i + 1);
            m_aszPrefix[length][i + 1] = '\0';
        }
        if (length >= kReadingMax) {
            length = kReadingMax;
            m_bFull = 1;
            ime::CopyText(m_szTyped, m_aszPrefix[kReadingMax]);
        }
        reading[length] = '\0';
        std::memcpy(m_szReading, reading, sizeof m_szReading);
    };

    // Backspace: a key-down and its character message both arrive while it is held; one of the two acts.
    m_bBackspacePhase = !m_bBackspacePhase;
    if (down(imescan::kBackspace) && m_bBackspacePhase && m_szReading[0] != '\0') {
        const int length = static_cast<int>(std::strlen(m_szReading));
        int last = 0;
        for (int i = 0; i < length; i += ime::IsLeadByte(m_szReading[i]) ? 2 : 1) last = i;
        m_szReading[last] = '\0';
        if (last < kReadingMax) m_bFull = 0;
        ime::CopyText(m_szTyped, m_aszPrefix[last]);
        m_iTypedCount = static_cast<int>(std::strlen(m_szTyped));
    }

    const bool spacePressed = pressed(imescan::kSpace);
    if (m_bFull && !spacePressed) return;

    bool notFound = false;
    if (!down(imescan::kCtrl)) {
        if (!m_bFull) {
            char letter = 0;
            for (int scan = 0; scan < 256 && letter == 0; ++scan) {
                if (pressed(scan)) letter = KeyLetter(scan);
            }
            if (letter != 0 && !takeLetter(letter)) return;
        }
        if (spacePressed && m_szTyped[0] != '\0') {
            if (m_lookup(m_szTyped)) {
                m_iState = kStateConfirmed;
                std::memcpy(m_szConfirmed, m_szTyped, sizeof m_szConfirmed);
            } else {
                KeyBeep();
                notFound = true;
            }
        }
    }

    rebuildReading();
    m_iTypedCount = static_cast<int>(std::strlen(m_szTyped));
    m_iReadingLen = static_cast<int>(std::strlen(m_szReading));
    if (m_iState == kStateIdle && m_iTypedCount > 0) m_iState = kStateTyping;
    Redraw(notFound ? m_abyColor[3] : m_abyColor[1]);
}
