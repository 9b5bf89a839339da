// The text fields of the current screen: focus by click, Tab (Shift+Tab backwards) and Enter in id order,
// and the events for Enter past the last field (0x1000001) and Esc (0x1000002).
#pragma once

#include "client/widgets/edit_host.h"
#include "client/render/object_list.h"
#include "client/widgets/text_field_widget.h"
#include "client/widgets/ui_event_queue.h"

class CTextFieldList : public CObjectList {
public:
    CTextFieldList(CGraphicsManager* graphics, CUiEventQueue* events, CEditHost* host)
        : m_pGraphics(graphics), m_pEvents(events), m_pHost(host) {}

    void AddField(int id, int x, int y, int picture, int caretPicture, int limit, int password);
    void OnMouseDown(int x, int y);
    // A key went down; shift tells whether Shift is held (Tab then goes backwards).
    void OnKeyDown(int key, bool shift = false);
    void OnChar();
    // Copies a field's text out (zero-terminated, cut to dstSize) or in.
    void GetText(int id, char* dst, std::size_t dstSize) const;
    void SetText(int id, const char* text);
    void RemoveField(int id);
    void Focus(int id);
    // Removes every field (screens call it when they end).
    void ClearItems();

    CTextField* FindField(int id) const;

    CTextField* m_pFocus = nullptr;
    CGraphicsManager* m_pGraphics;
    CUiEventQueue* m_pEvents;
    CEditHost* m_pHost;

private:
    void MoveFocus(CTextField* to);
    void PostAndLeave(int kind);
};
