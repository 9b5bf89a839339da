// The key handler of one input method (phonetic symbols or radical codes): takes key messages, keeps the
// keys typed for one character and shows their reading in a small 8-bit window of its own. The same class
// serves both libraries; they differ in key table, key rules, window width, picture and dictionary.
#pragma once

#include <cstdint>

#include "ime/base/scan_codes.h"

#include "ime/base/resource/glyph_font.h"
#include "ime/base/resource/picture.h"
#include "platform/window_messages.h"

class CKeyHandler {
public:
    enum class Kind { Phonetic, Radical };
    // The dictionary's answer for a typed key sequence (null: not known).
    using LookupFn = const char* (*)(const char* keys);

    static constexpr int kWindowHeight = 16;
    static constexpr int kPhoneticWindowWidth = 52;
    static constexpr int kRadicalWindowWidth = 64;
    static constexpr int kTextSize = 20;
    static constexpr int kReadingMax = 10;   // five symbols of two bytes
    // States: idle, typing, keys confirmed or cleared, set by the host (idle at the next message).
    static constexpr int kStateIdle = 0;
    static constexpr int kStateTyping = 1;
    static constexpr int kStateConfirmed = 2;
    static constexpr int kStateHost = 3;

    CKeyHandler(Kind kind, LookupFn lookup);
    ~CKeyHandler() = default;
    CKeyHandler(const CKeyHandler&) = delete;
    CKeyHandler& operator=(const CKeyHandler&) = delete;

    // The exports.
    int Init(std::intptr_t hwnd);                                    // init4
    int SetColor(int c0, int c1, int c2, int c3, int c4);            // Set_Color4
    int OnMessage(std::intptr_t hwnd, std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
    int SetPos(int x, int y);                                        // Set_Pos4
    int State() const { return m_iState; }                           // Get_State4
    int SetState(int state);                                         // Set_State4
    const std::uint8_t* Window() const { return m_abyWindow; }       // Get_Buffer_ime4
    std::int64_t Pos() const;                                        // Get_Pos_ime4
    int Width() const { return m_iWidth; }                           // Get_Width_ime4
    int Height() const { return kWindowHeight; }                     // Get_Henght_ime4
    const char* Confirmed() const { return m_szConfirmed; }          // Get_key4
    int Clear();                                                     // Clear4
    const char* Typed() const { return m_szTyped; }                  // Get_key4_1

    // The key letter of a scan code for this method, or 0.
    char KeyLetter(int scan) const;
    // The symbol of a key letter (a two-byte string), empty for other keys.
    const char* Symbol(char letter) const { return m_aszSymbol[Index(letter)]; }
    bool IsInitial(char letter) const { return m_abyInitial[Index(letter)] != 0; }
    bool IsMedialOrFinal(char letter) const { return m_abyMedialFinal[Index(letter)] != 0; }
    bool IsTone(char letter) const { return m_abyTone[Index(letter)] != 0; }
    bool IsAllowedPair(char medial, char final) const { return m_abyPair[Index(medial)][Index(final)] != 0; }
    const char* Reading() const { return m_szReading; }
    bool Initialised() const { return m_bInitialised != 0; }

private:
    static int Index(char letter) { return static_cast<unsigned char>(letter) & 0x7F; }
    void BuildTables();
    // The key step of a message in states 0 and 1: Backspace, letters, Space and the reading's rebuild.
    void KeyStep();
    // Window background, then the reading at the text place in `textColour`.
    void Redraw(std::uint8_t textColour);
    void DrawBackground();
    Surface8 WindowSurface() { return Surface8{m_abyWindow, m_iWidth, kWindowHeight}; }

    const Kind m_kind;
    const LookupFn m_lookup;
    const int m_iWidth;

    std::intptr_t m_hWnd = 0;
    int m_iWinX = 0;
    int m_iTextX = 0;
    int m_iWinY = 0;
    int m_iTextY = 0;
    std::uint8_t m_abyColor[5] = {};
    int m_iState = 0;
    std::uint8_t m_abyWindow[kRadicalWindowWidth * kWindowHeight] = {};
    CPicture m_Picture;
    char m_szReading[kTextSize] = {};
    int m_iReadingLen = 0;
    int m_bFull = 0;
    char m_szTyped[kTextSize] = {};
    char m_szConfirmed[kTextSize] = {};
    char m_aszPrefix[kTextSize][kTextSize] = {};   // entry n: the typed keys of the first n reading bytes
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
    int m_bBackspacePhase = 0;   // flips at every key step: a held Backspace acts on every second one
};
