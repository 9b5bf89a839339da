// The key handler of one input method (phonetic in libtavkey, radical-code in librukey): turns key
// messages into the typed keys of one character, checks them against the dictionary on Space, and draws
// the reading (the symbols typed so far) into a small 8-bit window for the host to show.
#pragma once

#include <cstdint>

#include "ime/core/resource/glyph_font.h"
#include "ime/core/resource/picture.h"
#include "ime/core/resource/surface8.h"

#if defined(IME_KEYS_TAV) == defined(IME_KEYS_RU)
#error "build the key handler with exactly one of IME_KEYS_TAV and IME_KEYS_RU"
#endif

class CKeyHandler {
public:
#if defined(IME_KEYS_TAV)
    static constexpr bool kPhonetic = true;
    static constexpr int kWindowWidth = 52;
#else
    static constexpr bool kPhonetic = false;
    static constexpr int kWindowWidth = 64;
#endif
    static constexpr int kWindowHeight = 16;
    static constexpr int kTextBytes = 20;
    static constexpr int kMaxReadingBytes = 10;   // five symbols

    // States of the handler, as the host reads them.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateTyping = 1;
    static constexpr int kStateConfirmed = 2;
    static constexpr int kStateHostSet = 3;

    // The dictionary: non-null when it knows the typed keys.
    using LookupFn = const void* (*)(const char* keys);
    using BeepFn = void (*)();

    explicit CKeyHandler(LookupFn lookup) : m_pfnLookup(lookup) {}

    int Init(std::intptr_t hwnd);
    int SetColor(int c0, int c1, int c2, int c3, int c4);
    int OnMessage(std::intptr_t hwnd, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    int SetPos(int x, int y);
    int GetState() const { return m_iState; }
    int SetState(int state) { return m_iState = state; }
    const std::uint8_t* GetBuffer() const { return m_abyWindow; }
    std::int64_t GetPos() const;
    int GetWidth() const { return kWindowWidth; }
    int GetHeight() const { return kWindowHeight; }
    const char* GetConfirmed() const { return m_szConfirmed; }
    const char* GetTyped() const { return m_szTyped; }
    int Clear();

    // Where refusals sound; without a hook they are silent.
    void SetBeep(BeepFn beep) { m_pfnBeep = beep; }
    const char* GetReading() const { return m_szReading; }
    bool IsFull() const { return m_bFull != 0; }

private:
    void BuildTables();
    bool IsPressed(int scan) const;
    bool IsDown(int scan) const { return (m_abyKeys[scan] & kKeyDown) != 0; }
    void KeyStep();
    void RemoveLastSymbol();
    // Adds a key letter to the typed keys; false when the letter is refused.
    bool AddLetter(char letter);
    void Rebuild();
    void DrawWindow(const char* text, std::uint8_t colour);
    Surface8 Window() { return Surface8{m_abyWindow, kWindowWidth, kWindowHeight}; }
    void Beep() const;

    static constexpr std::uint8_t kKeyDown = 0x80;
    static constexpr std::uint8_t kKeyUp = 0x08;

    std::intptr_t m_hWnd = 0;
    int m_iWinX = 0;
    int m_iTextX = 2;
    int m_iWinY = 0;
    int m_iTextY = 2;
    std::uint8_t m_abyColor[5] = {0, 1, 2, 3, 4};
    int m_iState = kStateIdle;
    std::uint8_t m_abyWindow[kWindowWidth * kWindowHeight] = {};
    CPicture m_Picture;
    char m_szReading[kTextBytes] = {};
    int m_iReadingLen = 0;
    int m_bFull = 0;
    char m_szTyped[kTextBytes] = {};
    char m_szConfirmed[kTextBytes] = {};
    char m_aszPrefix[kTextBytes][kTextBytes] = {};
    int m_iTypedCount = 0;
    char m_aszSymbol[128][3] = {};
    std::uint8_t m_abyPair[128][128] = {};
    std::uint8_t m_abyMedialFinal[128] = {};
    std::uint8_t m_abyInitial[128] = {};
    std::uint8_t m_abyTone[128] = {};
    CGlyphFont m_Font;
    std::uint8_t m_abyKeys[256] = {};
    std::uint8_t m_abyPrevKeys[256] = {};
    int m_bInitialised = 0;

    // Backspace acts on every second key step while it is held (a key-down and its character message).
    bool m_bBackspacePhase = false;
    LookupFn m_pfnLookup;
    BeepFn m_pfnBeep = nullptr;
};
