/*
 * Keeps a field's text in its own buffer and lends it to the edit host while the field has the
 * focus. FocusIn loads the host, each focused Draw copies the text back, and FocusOut takes the
 * final text and empties the host. The caret position also comes from the host, whose window is
 * moved along with it.
 */
#include "client/widgets/text_field_widget.h"

#include <cstring>
#include <string>

#include "client/render/graphics_manager.h"
#include "client/base/text_bytes.h"

namespace {
// Caret positions above this count as 0 (a selection start the line cannot hold).
constexpr int kMaxCaret = 65535;
constexpr int kHostWidth = 640;
constexpr int kHostHeight = 20;
}  // namespace

CTextField::CTextField(int id, int x, int y, int picture, int caretPicture, int limit, int password, CEditHost* host,
                       const CObjectList* list)
    : CDrawObject(kTypeTextField, id), m_iX(x), m_iY(y), m_nPicture(picture), m_nCaretPicture(caretPicture),
      m_nLimit(limit), m_bPassword(password), m_pHost(host), m_pList(list)
{
}

void CTextField::FocusIn()
{
    // A limit of 300 becomes 20 and the text is wiped; 255 is kept. This happens on the first
    // focus only, since the limit is then below the threshold.
    if (m_nLimit >= kLongLimit) {
        std::memset(m_szText, 0, sizeof m_szText);
        m_nLimit = kDefaultLimit;
    }
    m_pHost->SetLimit(m_nLimit);
    m_pHost->SetText(m_szText);
    // Puts the caret at the end, measured on the text the host now holds.
    m_pHost->SetCaret(static_cast<int>(m_pHost->RawText().size()));
    m_nState = kFocused;
}

void CTextField::FocusOut()
{
    // Copying must come before clearing, or the typed text is lost.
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
    CopyCText(m_szText, sizeof m_szText, text);
}

int CTextField::NextFieldId() const
{
    if (!m_pList) return -1;
    const CDrawObject* n = m_pList->Next(this);
    // Past the end the search wraps to the first field; if that is this field again, the answer is
    // -1.
    if (!n) n = m_pList->First();
    return n && n != this ? n->m_nSub : -1;
}

int CTextField::PrevFieldId() const
{
    if (!m_pList) return -1;
    const CDrawObject* n = m_pList->Prev(this);
    if (!n) n = m_pList->Last();
    return n && n != this ? n->m_nSub : -1;
}

int CTextField::IsLast() const
{
    // A field without a list counts as last.
    return !m_pList || m_pList->Next(this) == nullptr ? 1 : 0;
}

void CTextField::Draw(CGraphicsManager* graphics)
{
    graphics->DrawPicture(m_nPicture, m_iX, m_iY, kDepthWidget, 0, this);
    // Refreshed before measuring, so this draw shows the latest typing.
    if (m_nState == kFocused) CopyFromHost();
    const std::size_t length = ::strnlen(m_szText, sizeof m_szText);
    const std::string shown = m_bPassword ? std::string(length, '*') : std::string(m_szText, length);
    const std::uint16_t colour = m_nState == kFocused ? MakeColor565(255, 128, 0) : MakeColor565(255, 255, 255);
    graphics->DrawText(m_iX, m_iY, shown.c_str(), colour, kDepthWidget, this, 0);
    if (m_nState != kFocused) return;
    int caret = m_pHost->GetCaret();
    if (caret > kMaxCaret) caret = 0;
    // Caret position 3 in a field at x 100 is drawn at 118.
    const int caretX = m_iX + kCharWidth * caret;
    graphics->DrawPicture(m_nCaretPicture, caretX, m_iY, kDepthWidget, 0, this);
    m_pHost->MoveWindow(caretX, m_iY, kHostWidth, kHostHeight);
}
