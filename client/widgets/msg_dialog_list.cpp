/*
 * Keeps the dialogs twice: the base list owns them, while m_Order holds plain pointers that give
 * the stacking order, top first. Closing and clearing must therefore drop the pointers in m_Order
 * and m_pDragged along with the dialogs.
 */
#include "client/widgets/msg_dialog_list.h"

#include <algorithm>
#include <memory>

#include "client/render/graphics_manager.h"

CMsgDialog* CMsgDialogList::NewDialog(int x, int y, int picture, int countdown, const char* title, const char* text)
{
    auto* dialog = static_cast<CMsgDialog*>(
        Insert(std::make_unique<CMsgDialog>(x, y, picture, countdown, title, text)));
    if (dialog) m_Order.insert(m_Order.begin(), dialog);
    return dialog;
}

void CMsgDialogList::PushFront(CMsgDialog* dialog)
{
    const auto it = std::find(m_Order.begin(), m_Order.end(), dialog);
    // Moves only this dialog and keeps the order of the rest: A, B, C with C pushed becomes C, A,
    // B.
    if (it != m_Order.end()) std::rotate(m_Order.begin(), it, it + 1);
}

void CMsgDialogList::Close(CMsgDialog* dialog)
{
    if (m_pDragged == dialog) m_pDragged = nullptr;
    std::erase(m_Order, dialog);
    Remove(dialog);
}

void CMsgDialogList::CloseTop()
{
    if (CMsgDialog* top = Top()) Close(top);
}

void CMsgDialogList::ClearItems()
{
    m_pDragged = nullptr;
    m_Order.clear();
    CObjectList::ClearItems();
}

void CMsgDialogList::TakeUp(CMsgDialog* dialog, int x, int y)
{
    // A dialog not in m_Order is not taken up, so Drag moves nothing.
    m_pDragged = std::find(m_Order.begin(), m_Order.end(), dialog) != m_Order.end() ? dialog : nullptr;
    m_iDragX = x;
    m_iDragY = y;
}

void CMsgDialogList::Drag(int x, int y)
{
    if (m_pDragged) {
        m_pDragged->m_iX += x - m_iDragX;
        m_pDragged->m_iY += y - m_iDragY;
    }
    m_iDragX = x;
    m_iDragY = y;
}

void CMsgDialogList::OnTimer()
{
    // Works on a copy because Close erases from m_Order, which would invalidate the iterators of a
    // loop over it.
    const std::vector<CMsgDialog*> order = m_Order;
    for (CMsgDialog* d : order) d->Tick();
    for (CMsgDialog* d : order)
        if (d->m_bFinished == 1) Close(d);
}

void CMsgDialogList::DrawAll(CGraphicsManager* graphics)
{
    for (auto it = m_Order.rbegin(); it != m_Order.rend(); ++it)
        if (!(*it)->m_bHidden) (*it)->Draw(graphics);
}
