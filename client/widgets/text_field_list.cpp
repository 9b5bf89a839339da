/*
 * Routes clicks and keys to the one focused field, while all fields share a single edit host for
 * typing. MoveFocus hands the host from one field to the next, and a null target leaves no field
 * focused. Tab and Enter get their target id from the focused field, which looks at its neighbours
 * in this list.
 */
#include "client/widgets/text_field_list.h"

#include <cstring>
#include <memory>

#include "client/render/graphics_manager.h"
#include "client/base/text_bytes.h"

void CTextFieldList::AddField(int id, int x, int y, int picture, int caretPicture, int limit, int password)
{
    Insert(std::make_unique<CTextField>(id, x, y, picture, caretPicture, limit, password, m_pHost, this));
}

CTextField* CTextFieldList::FindField(int id) const
{
    return static_cast<CTextField*>(Find(kTypeTextField, id));
}

void CTextFieldList::MoveFocus(CTextField* to)
{
    // The old field must save the host's text before the new one overwrites it.
    if (m_pFocus) m_pFocus->FocusOut();
    m_pFocus = to;
    if (to) to->FocusIn();
}

void CTextFieldList::OnMouseDown(int x, int y)
{
    CDrawObject* o = m_pGraphics->ObjectAtPoint(x, y);
    if (!o || o->m_nType != kTypeTextField) return;
    CTextField* field = FindField(o->m_nSub);
    // The pointer comparison rejects a field of another list that has the same id.
    if (field == o) MoveFocus(field);
}

void CTextFieldList::PostAndLeave(int kind)
{
    m_pEvents->Post(kind, 0, 0);
    MoveFocus(nullptr);
}

void CTextFieldList::OnKeyDown(int key, bool shift)
{
    CTextField* f = m_pFocus;
    if (!f) return;
    f->CopyFromHost();
    if (key == platform::VK_TAB) {
        // Tab wraps round: with fields 1, 2 and 3 it goes from 3 to 1. -1 means there is no other
        // field to go to.
        const int next = shift ? f->PrevFieldId() : f->NextFieldId();
        if (next == -1)
            PostAndLeave(kUiEventFieldsDone);
        else
            MoveFocus(FindField(next));
    } else if (key == platform::VK_RETURN) {
        // Enter does not wrap; on the last field it reports that the fields are done.
        if (f->IsLast())
            PostAndLeave(kUiEventFieldsDone);
        else
            MoveFocus(FindField(f->NextFieldId()));
    } else if (key == platform::VK_ESCAPE) {
        PostAndLeave(kUiEventFieldEscape);
    }
}

void CTextFieldList::OnChar()
{
    if (m_pFocus) m_pFocus->CopyFromHost();
}

void CTextFieldList::GetText(int id, char* dst, std::size_t dstSize) const
{
    // An unknown id yields an empty string, so the caller's buffer is terminated whenever it has
    // room.
    if (const CTextField* f = FindField(id))
        CopyCText(dst, dstSize, f->m_szText);
    else if (dst && dstSize)
        dst[0] = '\0';
}

void CTextFieldList::SetText(int id, const char* text)
{
    if (CTextField* f = FindField(id)) f->SetText(text);
}

void CTextFieldList::RemoveField(int id)
{
    CTextField* f = FindField(id);
    if (!f) return;
    if (m_pFocus == f) m_pFocus = nullptr;
    Remove(f);
}

void CTextFieldList::Focus(int id)
{
    // An unknown id leaves the focus where it is.
    if (CTextField* f = FindField(id)) MoveFocus(f);
}

void CTextFieldList::ClearItems()
{
    m_pFocus = nullptr;
    CObjectList::ClearItems();
}
