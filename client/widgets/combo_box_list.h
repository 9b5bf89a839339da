// The drop-down lists of the current screen: a click opens a list, a second click chooses the row under
// the pointer and posts (2, list id, row) to the UI event queue.
#pragma once

#include "client/widgets/combo_box.h"
#include "client/render/object_list.h"
#include "client/widgets/ui_event_queue.h"

class CComboBoxList : public CObjectList {
public:
    void Init(CGraphicsManager* graphics, CUiEventQueue* events);

    // A new closed list in state 1 with no rows; an id already present keeps its old list.
    void AddComboBox(int id, int x, int y, int basePicture, int listX, int listY, int width);
    void AddString(int id, const char* text, int index);
    void SetEnabled(int id, int on);
    // Shows a row as chosen (a value from the server); the index is clamped to the 20 rows.
    void Select(int id, int index);
    // Removes every list (screens call it when they end).
    void ClearItems();

    void OnMouseDown(int x, int y);
    void OnMouseUp(int x, int y);
    void OnMouseMove(int x, int y);

    CComboBox* FindComboBox(int id) const;

    CGraphicsManager* m_pGraphics = nullptr;
    CUiEventQueue* m_pEvents = nullptr;
    CComboBox* m_pLast = nullptr;      // the list opened last
    CComboBox* m_pCurrent = nullptr;

private:
    // The enabled list of this list under the pointer, or null.
    CComboBox* EnabledAt(int x, int y) const;
    void MakeCurrent(CComboBox* box);
};
