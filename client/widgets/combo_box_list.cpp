/*
 * Turns mouse messages into state changes of the boxes, which the base list owns. EnabledAt finds
 * the box under the pointer, MakeCurrent moves the highlight to it, and OnMouseDown opens it or
 * takes the choice. m_pCurrent and m_pLast are plain pointers into the owned boxes, so they must
 * be reset whenever boxes are removed. Until Init supplies the graphics manager, EnabledAt finds
 * no box.
 */
#include "client/widgets/combo_box_list.h"

#include <algorithm>
#include <memory>

#include "client/render/graphics_manager.h"

void CComboBoxList::Init(CGraphicsManager* graphics, CUiEventQueue* events)
{
    m_pGraphics = graphics;
    m_pEvents = events;
    m_pLast = m_pCurrent = nullptr;
}

CComboBox* CComboBoxList::FindComboBox(int id) const
{
    return static_cast<CComboBox*>(Find(kTypeComboBox, id));
}

void CComboBoxList::AddComboBox(int id, int x, int y, int basePicture, int listX, int listY, int width)
{
    Insert(std::make_unique<CComboBox>(id, x, y, basePicture, listX, listY, width));
}

void CComboBoxList::AddString(int id, const char* text, int index)
{
    if (CComboBox* box = FindComboBox(id)) box->AddComboString(index, text);
}

void CComboBoxList::SetEnabled(int id, int on)
{
    if (CComboBox* box = FindComboBox(id)) box->m_nState = on ? CComboBox::kNormal : CComboBox::kDisabled;
}

void CComboBoxList::MakeCurrent(CComboBox* box)
{
    // Only an enabled box goes back to normal; without the check a disabled one would become
    // enabled here.
    if (m_pCurrent && m_pCurrent != box && m_pCurrent->IsEnabled()) m_pCurrent->m_nState = CComboBox::kNormal;
    m_pCurrent = box;
    if (box->IsEnabled()) box->m_nState = CComboBox::kHighlighted;
}

void CComboBoxList::Select(int id, int index)
{
    CComboBox* box = FindComboBox(id);
    if (!box) return;
    if (m_pCurrent) m_pCurrent->Close();
    MakeCurrent(box);
    // The clamp is to the 20 possible rows, not to m_nCount, so a row without text can be selected
    // and shows as empty.
    box->m_nSelected = std::clamp(index, 0, CComboBox::kRows - 1);
}

void CComboBoxList::ClearItems()
{
    m_pLast = m_pCurrent = nullptr;
    CObjectList::ClearItems();
}

CComboBox* CComboBoxList::EnabledAt(int x, int y) const
{
    if (!m_pGraphics) return nullptr;
    CDrawObject* o = m_pGraphics->ObjectAtPoint(x, y);
    if (!o || o->m_nType != kTypeComboBox) return nullptr;
    CComboBox* box = FindComboBox(o->m_nSub);
    // The lookup by id must return the very object that was hit, which rejects a box that belongs
    // to another list.
    return box == o && box->IsEnabled() ? box : nullptr;
}

void CComboBoxList::OnMouseDown(int x, int y)
{
    CComboBox* box = EnabledAt(x, y);
    if (!box) {
        if (m_pCurrent && m_pCurrent->m_bOpen) m_pCurrent->Close();
        return;
    }
    // Hovering may have moved m_pCurrent to another box, so the open list is remembered separately
    // in m_pLast.
    if (m_pLast && m_pLast != box && m_pLast->m_bOpen) m_pLast->Close();
    MakeCurrent(box);
    // Must follow MakeCurrent, which sets the highlighted look.
    box->m_nState = CComboBox::kClicked;
    if (box->m_bOpen) {
        box->m_bOpen = 0;
        // With no valid hover row, as in an empty list, the old choice stays and is posted again.
        if (box->IsValidRow(box->m_nHoverRow)) box->m_nSelected = box->m_nHoverRow;
        if (m_pEvents) m_pEvents->Post(kUiEventComboChoice, box->m_nId, box->m_nSelected);
    } else {
        box->m_bOpen = 1;
    }
    m_pLast = box;
}

void CComboBoxList::OnMouseUp(int x, int y)
{
    if (CComboBox* box = EnabledAt(x, y)) MakeCurrent(box);
}

void CComboBoxList::OnMouseMove(int x, int y)
{
    CComboBox* box = EnabledAt(x, y);
    if (!box) {
        if (m_pCurrent && m_pCurrent->IsEnabled()) m_pCurrent->m_nState = CComboBox::kNormal;
        return;
    }
    m_pCurrent = box;
    box->m_nState = CComboBox::kHighlighted;
    box->RowAtPoint(x, y);
}
