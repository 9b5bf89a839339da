// The hidden edit line that all typed text goes into: our own single-line edit model (bytes in the
// client's code page, a caret, a length limit) fed with the window's key and WM_CHAR messages. The visible
// fields and entry lines are drawn by the game from its text. Key and mouse messages are passed on to the
// main window first, so the screens see every key even while typing is switched off. Like a native
// single-line edit control it pastes the desktop clipboard's text (Ctrl+V, Shift+Insert); it never copies
// anything out, so nothing typed (a password) reaches the clipboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window_messages.h"

namespace platform {
class Window;
}

class CEditHost {
public:
    // Receives the messages passed on to the main window (synchronously, before the edit line acts).
    using MainWindow = std::function<void(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)>;

    static constexpr int kMaxBytes = 1023;    // longest text the edit line holds
    static constexpr int kReadBytes = 127;    // GetText reads at most this much of the line
    static constexpr std::size_t kTextBuffer = 128;

    // Makes the edit line (at (10, 10), 640 x 20, typing on, no limit) and gives it the keyboard focus.
    // With a window, the desktop's text input (its composition window) follows the line's position.
    void Create(MainWindow mainWindow, platform::Window* window = nullptr);
    // Every message for the edit line goes through here (the platform sends key and WM_CHAR messages
    // here while the edit line has the focus). Returns 0.
    platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam);
    // Stops passing messages on to the main window (before the host goes away).
    void RestoreWindowProc() { m_bSubclassed = false; }
    void SetFocus() { m_bFocus = true; }
    bool HasFocus() const { return m_bFocus; }

    // The text, at most 127 bytes and at most the limit (a limit of 0: nothing), cut on a whole
    // character; written zero-terminated into dst (of dstSize bytes). Returns the bytes written.
    std::size_t GetText(char* dst, std::size_t dstSize = kTextBuffer) const;
    // Sets the text (cut to what the line holds) and puts the caret at its start.
    void SetText(const char* text);
    void ClearText() { SetText(""); }
    void SetLimit(int n);
    // Caret (the selection start) in bytes; SetCaret is clamped to the text and to a character start.
    int GetCaret() const { return static_cast<int>(m_nCaret); }
    void SetCaret(int position);
    // Moves the hidden line (the system's composition window follows its position).
    void MoveWindow(int x, int y, int width, int height);
    int X() const { return m_iX; }
    int Y() const { return m_iY; }
    // The edit line's raw text (what a native control would hold).
    const std::string& RawText() const { return m_Text; }

    int m_nLimit = 0;
    int m_bInput = 1;   // 0: the line ignores typing (keys still reach the main window)
    int m_iLanguage = 0;   // the client's text language, set by the application object

private:
    void OnChar(unsigned char byte);
    void OnKeyDown(int key);
    void Insert(const char* bytes, std::size_t count);
    // The clipboard's text at the caret: control bytes dropped, as many whole characters as the limit
    // leaves room for.
    void Paste();
    std::size_t EffectiveLimit() const;
    std::size_t CharStartBefore(std::size_t position) const;
    std::size_t CharEndAfter(std::size_t position) const;

    MainWindow m_MainWindow;
    platform::Window* m_pWindow = nullptr;
    bool m_bSubclassed = false;
    bool m_bFocus = false;
    std::string m_Text;
    std::size_t m_nCaret = 0;
    int m_nPendingLead = -1;   // lead byte of a two-byte character waiting for its trail byte
    int m_iX = 10, m_iY = 10, m_iWidth = 640, m_iHeight = 20;
};
