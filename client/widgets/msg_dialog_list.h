// The open message dialogs, the newest on top unless one is pushed to the front. While any is open the
// buttons get no clicks, and Esc closes the top one (the application's window handler does both).
#pragma once

#include <vector>

#include "client/widgets/msg_dialog.h"
#include "client/render/object_list.h"
#include "client/widgets/ui_event_queue.h"

class CMsgDialogList : public CObjectList {
public:
    CMsgDialogList(CGraphicsManager* graphics, CUiEventQueue* events) : m_pGraphics(graphics), m_pEvents(events) {}

    // Creates a dialog on top of the others and returns it (owned by the list).
    CMsgDialog* NewDialog(int x, int y, int picture, int countdown, const char* title, const char* text);
    // Puts a dialog of this list on top.
    void PushFront(CMsgDialog* dialog);
    int IsOpen() const { return m_Order.empty() ? 0 : 1; }
    CMsgDialog* Top() const { return m_Order.empty() ? nullptr : m_Order.front(); }
    void CloseTop();
    // Removes every dialog.
    void ClearItems();

    // Dragging: nothing in the game takes a dialog up; TakeUp and Drop are there for a caller that wants to.
    void TakeUp(CMsgDialog* dialog, int x, int y);
    void Drop() { m_pDragged = nullptr; }
    // Moves the dragged dialog by the pointer's movement since the previous call.
    void Drag(int x, int y);

    // Once a second: every countdown runs, and dialogs whose countdown ran out are removed.
    void OnTimer();
    void TickAll() { OnTimer(); }
    // Draws every dialog, the top one last so that it covers the others.
    void DrawAll(CGraphicsManager* graphics);

    CMsgDialog* m_pDragged = nullptr;
    CGraphicsManager* m_pGraphics;
    CUiEventQueue* m_pEvents;
    int m_iDragX = 0, m_iDragY = 0;

private:
    void Close(CMsgDialog* dialog);

    std::vector<CMsgDialog*> m_Order;   // the dialogs of the list, top first
};
