/*
 * Keeps one line of text as bytes in which a character takes one or two, with the caret always
 * meant to stand on a character start. WindowProc passes messages on to the main window and sends
 * keys to OnKeyDown and typed bytes to OnChar; both edit m_Text directly or through Insert and
 * Paste. Caret moves and deletions find character borders with CharStartBefore and CharEndAfter.
 * The length limit is applied when text is inserted and again when GetText reads it.
 */
#include "client/widgets/edit_host.h"

#include <algorithm>

#include "client/base/text_bytes.h"
#include "client/base/wire_text.h"
#include "platform/clipboard.h"
#include "platform/window.h"

namespace {
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDeleteChar = 0x7F;
constexpr unsigned char kLeadBit = 0x80;   // starts a two-byte character
constexpr unsigned char kPasteChar = 0x16;   // Ctrl+V as typed

// WM_CHAR is left out because WindowProc passes it on itself, after the line has changed.
bool IsForwardedToMain(std::uint32_t m)
{
    return m == platform::WM_KEYDOWN || m == platform::WM_KEYUP || m == platform::WM_SYSKEYDOWN ||
           m == platform::WM_SYSKEYUP || (m >= platform::WM_MOUSEMOVE && m <= platform::WM_RBUTTONDBLCLK);
}
}  // namespace

void CEditHost::Create(MainWindow mainWindow, platform::Window* window)
{
    m_MainWindow = std::move(mainWindow);
    m_pWindow = window;
    m_bSubclassed = true;
    m_bInput = 1;
    m_nLimit = 0;
    m_Text.clear();
    m_nCaret = 0;
    m_nPendingLead = -1;
    // Needs m_pWindow already set, since MoveWindow also reports the position to the window.
    MoveWindow(10, 10, 640, 20);
    SetFocus();
}

platform::LRESULT CEditHost::WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
{
    if (m_bSubclassed && m_MainWindow && IsForwardedToMain(message)) m_MainWindow(message, wParam, lParam);
    // With typing off, WM_CHAR stops here and reaches neither the line nor the main window.
    if (m_bSubclassed && !m_bInput) return 0;
    if (message == platform::WM_KEYDOWN) {
        const int key = static_cast<int>(wParam);
        // These keys move between fields and rows; the line never sees them.
        if (key == platform::VK_TAB || key == platform::VK_UP || key == platform::VK_DOWN) return 0;
        const bool shift = m_pWindow && m_pWindow->IsKeyHeld(platform::VK_SHIFT);
        const bool control = m_pWindow && m_pWindow->IsKeyHeld(platform::VK_CONTROL);
        // Ctrl+V does not come this way; it arrives as character 0x16 in OnChar.
        if (key == platform::VK_INSERT && shift && !control)
            Paste();
        else
            OnKeyDown(key);
    } else if (message == platform::WM_CHAR) {
        OnChar(static_cast<unsigned char>(wParam & 0xFF));
        // The screens see typed characters after the line has taken them (a caret blink restarts on them).
        if (m_bSubclassed && m_MainWindow) m_MainWindow(message, wParam, lParam);
    }
    return 0;
}

// A limit of 0 or below means the full 1023 bytes for inserting, although GetText then reads
// nothing.
std::size_t CEditHost::EffectiveLimit() const
{
    return m_nLimit > 0 ? std::min<std::size_t>(static_cast<std::size_t>(m_nLimit), kMaxBytes) : kMaxBytes;
}

// Walks from the front because a byte alone does not tell whether it is a trail byte. For a
// two-byte character followed by "a", position 3 gives 2 and position 2 gives 0.
std::size_t CEditHost::CharStartBefore(std::size_t position) const
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < position;) {
        start = i;
        i += CharacterWidth(m_Text, i);
    }
    return start;
}

std::size_t CEditHost::CharEndAfter(std::size_t position) const
{
    if (position >= m_Text.size()) return m_Text.size();
    return position + CharacterWidth(m_Text, position);
}

void CEditHost::Insert(const char* bytes, std::size_t count)
{
    if (m_Text.size() + count > EffectiveLimit()) return;   // a whole character or nothing
    m_Text.insert(m_nCaret, bytes, count);
    m_nCaret += count;
}

void CEditHost::Paste()
{
    const auto text = platform::ClipboardText(m_pWindow ? m_pWindow->Options().codePage : platform::CodePage::Gbk);
    if (!text) return;
    std::string line;
    for (std::size_t i = 0; i < text->size();) {
        const auto byte = static_cast<unsigned char>((*text)[i]);
        if (byte & kLeadBit) {
            // A lead byte without its trail byte is no character.
            if (i + 1 < text->size()) line.append(*text, i, 2);
            // Skips two bytes even when the trail byte is absent; that can only happen at the end,
            // so the loop just stops.
            i += 2;
            continue;
        }
        if (byte >= kFirstPrintable && byte != kDeleteChar) line += static_cast<char>(byte);
        ++i;
    }
    // The inner min keeps the unsigned subtraction from wrapping when the limit was lowered below
    // the text: 10 bytes with a limit of 8 leave room 0.
    const std::size_t room = EffectiveLimit() - std::min(m_Text.size(), EffectiveLimit());
    // Insert refuses a text that is too long as a whole, so the cut has to come first.
    line.resize(TextPrefixLength(line, room));
    // Otherwise the next typed byte would be paired with a lead byte from before the paste.
    m_nPendingLead = -1;
    Insert(line.data(), line.size());
}

void CEditHost::OnChar(unsigned char byte)
{
    // This test comes first because a trail byte may itself have the high bit set or look like a
    // plain character.
    if (m_nPendingLead >= 0) {
        const char pair[2] = {static_cast<char>(m_nPendingLead), static_cast<char>(byte)};
        m_nPendingLead = -1;
        Insert(pair, 2);
        return;
    }
    if (byte & kLeadBit) {
        m_nPendingLead = byte;
        return;
    }
    if (byte == kPasteChar) {
        Paste();
        return;
    }
    if (byte == kBackspace) {
        if (m_nCaret == 0) return;
        const std::size_t start = CharStartBefore(m_nCaret);
        m_Text.erase(start, m_nCaret - start);
        m_nCaret = start;
        return;
    }
    if (byte < kFirstPrintable || byte == kDeleteChar) return;   // Enter, Esc, Tab and control keys
    const char one = static_cast<char>(byte);
    Insert(&one, 1);
}

void CEditHost::OnKeyDown(int key)
{
    switch (key) {
    case platform::VK_LEFT:
        if (m_nCaret > 0) m_nCaret = CharStartBefore(m_nCaret);
        break;
    case platform::VK_RIGHT: m_nCaret = CharEndAfter(m_nCaret); break;
    case platform::VK_HOME: m_nCaret = 0; break;
    case platform::VK_END: m_nCaret = m_Text.size(); break;
    // At the end of the text CharEndAfter returns the caret itself, so nothing is erased.
    case platform::VK_DELETE: m_Text.erase(m_nCaret, CharEndAfter(m_nCaret) - m_nCaret); break;
    default: break;
    }
}

std::size_t CEditHost::GetText(char* dst, std::size_t dstSize) const
{
    // Sizes here include the terminating zero: a 128-byte buffer with a limit of 10 gives 11, so
    // at most 10 bytes of text.
    std::size_t size = std::min(dstSize, static_cast<std::size_t>(kReadBytes) + 1);
    // The text is cut to the limit, so a limit of 0 (or below) reads nothing.
    size = std::min(size, static_cast<std::size_t>(std::max(m_nLimit, 0)) + 1);
    return CopyCText(dst, size, m_Text.c_str());
}

// Cuts to 1023 bytes only; m_nLimit is not applied here.
void CEditHost::SetText(const char* text)
{
    char line[kMaxBytes + 1];
    CopyCText(line, sizeof line, text);
    m_Text = line;
    m_nCaret = 0;
    m_nPendingLead = -1;
}

// Text already longer than the new limit stays in the line; it only blocks further inserts and is
// cut on reading.
void CEditHost::SetLimit(int n)
{
    m_nLimit = n;
}

void CEditHost::SetCaret(int position)
{
    const std::size_t p = position < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position), m_Text.size());
    // A position inside a two-byte character moves to its start.
    std::size_t start = 0;
    while (start < p) {
        const std::size_t next = CharEndAfter(start);
        // Position 1 in a two-byte character: next is 2, beyond 1, so the caret stays at 0.
        if (next > p) break;
        start = next;
    }
    m_nCaret = start;
}

void CEditHost::MoveWindow(int x, int y, int width, int height)
{
    m_iX = x;
    m_iY = y;
    m_iWidth = width;
    m_iHeight = height;
    if (m_pWindow) m_pWindow->SetTextInputCaret(x, y, height);
}
