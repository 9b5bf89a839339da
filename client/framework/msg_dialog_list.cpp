/*
 * Keeps the message dialogs in one ring of the object list and tracks which of them is being
 * dragged. The group is the ring's head, so an empty ring points back to itself, and the dialog
 * after the head is the top one. NewDialog inserts a dialog and moves it there, and CloseTop
 * removes it from there. m_pDragged owns nothing, so it is reset before its dialog is removed.
 */
#include "client/framework/msg_dialog_list.h"

#include <memory>

CMsgDialog* CMsgDialogList::NewDialog(int x, int y, int picture, int countdown, const char* title, const char* text)
{
    auto owned = std::make_unique<CMsgDialog>(x, y, picture, countdown, title, text);
    CMsgDialog* dialog = owned.get();
    if (!Insert(std::move(owned))) return nullptr;
    PushFront(dialog);
    return dialog;
}

bool CMsgDialogList::Holds(const CMsgDialog* dialog) const
{
    const CObjectGroup* g = FindGroup(kTypeMsgDialog);
    if (!g || !dialog) return false;
    for (const CDrawObject* it = g->m_pNext; it != g; it = it->m_pNext)
        if (it == dialog) return true;
    return false;
}

void CMsgDialogList::PushFront(CMsgDialog* dialog)
{
    // Relinking an object that is not in this ring would corrupt the links, so such a pointer is
    // ignored.
    if (!Holds(dialog)) return;
    CObjectGroup* g = FindGroup(kTypeMsgDialog);
    dialog->m_pPrev->m_pNext = dialog->m_pNext;
    dialog->m_pNext->m_pPrev = dialog->m_pPrev;
    dialog->m_pPrev = g;
    dialog->m_pNext = g->m_pNext;
    // The old first dialog must be linked back before the head's m_pNext is overwritten, as that
    // is the only way to reach it here.
    g->m_pNext->m_pPrev = dialog;
    g->m_pNext = dialog;
}

CMsgDialog* CMsgDialogList::Top() const
{
    const CObjectGroup* g = FindGroup(kTypeMsgDialog);
    if (!g || g->m_pNext == g) return nullptr;
    return static_cast<CMsgDialog*>(g->m_pNext);
}

int CMsgDialogList::IsOpen() const
{
    return Top() != nullptr ? 1 : 0;
}

void CMsgDialogList::CloseTop()
{
    CMsgDialog* top = Top();
    if (!top) return;
    if (m_pDragged == top) m_pDragged = nullptr;
    Remove(top);
}

void CMsgDialogList::ClearItems()
{
    m_pDragged = nullptr;
    CObjectList::ClearItems();
}

void CMsgDialogList::TakeUp(CMsgDialog* dialog, int x, int y)
{
    // A dialog not in the list leaves nothing dragged, though the point is still recorded.
    m_pDragged = Holds(dialog) ? dialog : nullptr;
    m_iDragX = x;
    m_iDragY = y;
}

void CMsgDialogList::Drag(int x, int y)
{
    if (m_pDragged) {
        // Moves by the distance since the last point: from (10, 10) to (14, 9) shifts the dialog
        // by 4 and -1.
        m_pDragged->m_iX += x - m_iDragX;
        m_pDragged->m_iY += y - m_iDragY;
    }
    m_iDragX = x;
    m_iDragY = y;
}

void CMsgDialogList::OnTimer()
{
    // A dragged dialog whose time runs out is no longer dragged.
    if (m_pDragged && m_pDragged->m_nCountdown == 0) m_pDragged = nullptr;
    TickAll();
}
