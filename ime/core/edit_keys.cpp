// The edit line's keys: caret over whole characters, the selection with the left Shift, copy and paste,
// Delete and Backspace, and the length limit. The composition modes and the Latin modes share them with
// small differences.
#include <algorithm>
#include <cstring>

#include "ime/base/ime_text.h"
#include "ime/core/input_method.h"
#include "ime/base/scan_codes.h"

namespace {

constexpr int kMaxTextBytes = CInputMethod::kTextSize - 1;
constexpr int kHandlerTyping = 1;

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

using ime::CharacterLength;
using ime::PreviousCharacter;

void Erase(char* text, int from, int count)
{
    const int length = Length(text);
    if (from < 0 || from >= length || count <= 0) return;
    count = std::min(count, length - from);
    std::memmove(text + from, text + from + count, static_cast<std::size_t>(length - from - count + 1));
}

}  // namespace

void CInputMethod::EditKeys() { EditLineKeys(false); }

void CInputMethod::LatinEditKeys() { EditLineKeys(true); }

void CInputMethod::EditLineKeys(bool latin)
{
    const auto held = [this](int scan) { return (IsKeyDown(scan) & imescan::kKeyDown) != 0; };
    const auto released = [this](int scan) { return IsKeyReleased(scan) != 0; };
    const auto clearSelection = [this] { m_iSelAnchor = m_iSelStart = m_iSelEnd = -1; };
    m_iTextCaret = std::clamp(m_iTextCaret, 0, Length(m_szText));

    // The left Shift with a caret key sets the anchor where the caret stands.
    const bool shift = held(imescan::kLeftShift);
    if (shift) {
        if ((held(imescan::kLeft) || held(imescan::kRight)) && m_iSelAnchor == -1) m_iSelAnchor = m_iTextCaret;
        if (held(imescan::kEnd)) {
            if (m_iSelAnchor == -1) m_iSelAnchor = m_iTextCaret;
            m_iTextCaret = Length(m_szText);
        }
        if (held(imescan::kHome)) {
            if (m_iSelAnchor == -1) m_iSelAnchor = m_iTextCaret;
            m_iTextCaret = 0;
        }
    }

    // Copy and paste.
    if (held(imescan::kCtrl)) {
        if (released(imescan::kC) || released(imescan::kInsert)) {
            if (m_iSelStart != -1) {
                const int length = Length(m_szText);
                const int start = std::clamp(m_iSelStart, 0, length);
                const int end = std::clamp(m_iSelEnd, start, length);
                std::memcpy(m_szSelText, m_szText + start, static_cast<std::size_t>(end - start));
                m_szSelText[end - start] = '\0';
                clearSelection();
                CopyToClipboard(m_szSelText);
            }
        } else if (released(imescan::kV)) {
            PasteAtCaret();
        }
    }
    if (shift && released(imescan::kInsert)) PasteAtCaret();

    // Caret movement, repeated while a key is held.
    const bool left = held(imescan::kLeft);
    const bool right = held(imescan::kRight);
    const bool home = held(imescan::kHome);
    const bool end = held(imescan::kEnd);
    if (left) m_iTextCaret = PreviousCharacter(m_szText, m_iTextCaret);
    if (right) m_iTextCaret += CharacterLength(m_szText, m_iTextCaret);
    if (home) m_iTextCaret = 0;
    if (end) m_iTextCaret = Length(m_szText);
    if (left || right || home || end) {
        m_iCaret = m_iTextCaret;
        if (!latin) {
            // A tail held aside by a composition joins the text again; the text after the caret becomes
            // the tail that the next insertion sets aside.
            if (m_iSplit == 2 && m_szTail[0] != '\0') ime::AppendText(m_szText, kMaxTextBytes, m_szTail);
            const int from = (left && shift && m_iSelAnchor != -1) ? m_iSelAnchor : m_iTextCaret;
            ime::CopyText(m_szTail, m_szText + std::min(from, Length(m_szText)));
            m_iTailLen = Length(m_szTail);
            m_iSplit = 1;
        }
    }

    // Deletion; in the composition modes not while the key handler is in the middle of a code.
    if (latin || KeyState4() != kHandlerTyping) {
        if (held(imescan::kDelete)) {
            if (m_iSelStart != -1) {
                const int start = std::clamp(m_iSelStart, 0, Length(m_szText));
                Erase(m_szText, start, m_iSelEnd - start);
                m_iTextCaret = start;
                RebuildLine();
            } else if (m_iCodeCaret == 0) {
                Erase(m_szText, m_iTextCaret, CharacterLength(m_szText, m_iTextCaret));
            }
            clearSelection();
        }
        bool backspace = false;
        if (latin) {
            m_bBackspacePhase = !m_bBackspacePhase;
            backspace = held(imescan::kBackspace) && m_bBackspacePhase;
        } else if (released(imescan::kBackspace) && m_iRunCount > 1) {
            m_iRunCount = 0;
            backspace = true;
        }
        if (backspace) {
            if (m_iCodeCaret == 0 && m_iTextCaret > 0) {
                const int start = PreviousCharacter(m_szText, m_iTextCaret);
                Erase(m_szText, start, m_iTextCaret - start);
                m_iTextCaret = start;
            }
            if (!latin) {
                std::memcpy(m_szLine, m_szText, sizeof m_szLine);
                m_iCaret = m_iTextCaret;
            }
            clearSelection();
        }
    }

    // Selection: a caret key without the left Shift drops it; otherwise it spans anchor and caret.
    if (!shift && (left || right || home || end)) clearSelection();
    if (m_iSelAnchor != -1) {
        m_iSelStart = std::min(m_iSelAnchor, m_iTextCaret);
        m_iSelEnd = std::max(m_iSelAnchor, m_iTextCaret);
    }

    // Length limit, cut on a character boundary.
    if (Length(m_szText) > m_iLenText) {
        m_iTextCaret = static_cast<int>(ime::BoundedLength(m_szText, static_cast<std::size_t>(m_iLenText)));
        std::memset(m_szText + m_iTextCaret, 0, sizeof m_szText - static_cast<std::size_t>(m_iTextCaret));
        m_iCaret = m_iTextCaret;
    }
}

void CInputMethod::PasteAtCaret()
{
    const int caret = std::clamp(m_iTextCaret, 0, Length(m_szText));
    // A tail held aside by a composition joins the text later: the paste leaves it its room.
    const int tail = TailAside() ? Length(m_szTail) : 0;
    const auto maxBytes = static_cast<std::size_t>(std::max(kMaxTextBytes - tail, 0));
    char kept[kTextSize];
    ime::CopyText(kept, m_szText + caret);
    m_szText[caret] = '\0';
    PasteFromClipboard();
    ime::AppendText(m_szText, maxBytes, m_szPaste);
    m_iTextCaret = Length(m_szText);
    ime::AppendText(m_szText, maxBytes, kept);
    std::memcpy(m_szLine, m_szText, sizeof m_szLine);
    m_iCaret = m_iTextCaret;
}
