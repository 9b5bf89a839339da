/*
 * Edits a line of text through an edit host and draws it with its picture and caret. FocusIn hands
 * m_szText to the host, Draw copies the host's text back whenever it runs focused, and FocusOut
 * copies it a last time. Fields given the same host need FocusOut on one before FocusIn on the
 * next, because FocusOut takes whatever the host holds at that moment.
 */
#include "client/framework/text_field.h"

#include <cstring>
#include <string>

#include "client/framework/text_bytes.h"

namespace {
// Caret positions above this count as 0 (a selection start the line cannot hold).
constexpr int kMaxCaret = 65535;
constexpr int kHostWidth = 640;
constexpr int kHostHeight = 20;

// The field's neighbour in its ring, skipping the group head; null when it has none.
const CDrawObject* Neighbour(const CDrawObject* self, bool forward)
{
    const CDrawObject* n = forward ? self->m_pNext : self->m_pPrev;
    if (n != nullptr && n->m_bIsGroup) n = forward ? n->m_pNext : n->m_pPrev;
    // With only the group head beside it, the step past the head leads back to the field itself,
    // which counts as no neighbour.
    return n == self ? nullptr : n;
}
}  // namespace

CTextField::CTextField(int id, int x, int y, int picture, int caretPicture, int limit, int password, CEditHost* host)
    : CDrawObject(kTypeTextField, id), m_iX(x), m_iY(y), m_nPicture(picture), m_nCaretPicture(caretPicture),
      m_nLimit(limit), m_bPassword(password), m_pHost(host)
{
}

void CTextField::FocusIn()
{
    // Text preset under such a limit is discarded on focus, and the field goes on with
    // kDefaultLimit.
    if (m_nLimit >= kLongLimit) {
        std::memset(m_szText, 0, sizeof m_szText);
        m_nLimit = kDefaultLimit;
    }
    m_pHost->SetLimit(m_nLimit);
    m_pHost->SetText(m_szText);
    // Has to follow SetText, as the caret goes behind the last byte the host now holds.
    m_pHost->SetCaret(static_cast<int>(m_pHost->RawText().size()));
    m_nState = kFocused;
}

void CTextField::FocusOut()
{
    // Must come before ClearText, or the typed text would be lost.
    CopyFromHost();
    m_pHost->ClearText();
    m_nState = kIdle;
}

void CTextField::CopyFromHost()
{
    m_pHost->GetText(m_szText, sizeof m_szText);
}

void CTextField::SetText(const char* text)
{
    CopyTextBounded(m_szText, sizeof m_szText, text);
}

int CTextField::NextFieldId() const
{
    const CDrawObject* n = m_pNext ? Neighbour(this, true) : nullptr;
    return n ? n->m_nSub : -1;
}

int CTextField::PrevFieldId() const
{
    const CDrawObject* n = m_pPrev ? Neighbour(this, false) : nullptr;
    return n ? n->m_nSub : -1;
}

int CTextField::IsLast() const
{
    return m_pNext == nullptr || m_pNext->m_bIsGroup ? 1 : 0;
}

void CTextField::Draw(CGraphicsManager* graphics)
{
    graphics->DrawPicture(m_nPicture, m_iX, m_iY, kDepthWidget, 0, this);
    if (m_nState == kFocused) CopyFromHost();
    const std::size_t length = ::strnlen(m_szText, sizeof m_szText);
    // One star stands for one byte, so a two-byte character shows as two.
    const std::string shown = m_bPassword ? std::string(length, '*') : std::string(m_szText, length);
    const std::uint16_t colour = m_nState == kFocused ? MakeColor565(255, 128, 0) : MakeColor565(255, 255, 255);
    graphics->DrawText(m_iX, m_iY, shown.c_str(), colour, kDepthWidget, this, 0);
    if (m_nState != kFocused) return;
    int caret = m_pHost->GetCaret();
    if (caret > kMaxCaret) caret = 0;
    const int caretX = m_iX + kCharWidth * caret;
    graphics->DrawPicture(m_nCaretPicture, caretX, m_iY, kDepthWidget, 0, this);
    m_pHost->MoveWindow(caretX, m_iY, kHostWidth, kHostHeight);
}
