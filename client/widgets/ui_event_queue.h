// What the widgets report to the current screen (a click, a drop-down choice, Enter or Esc in the text
// fields), in order; the screen takes the events once per update step. Screens may post events too.
#pragma once

#include "client/render/object_list.h"
#include "client/widgets/widget_ids.h"

inline constexpr int kUiEventClick = 1;              // id: button id
inline constexpr int kUiEventComboChoice = 2;        // id: list id, value: chosen row
inline constexpr int kUiEventFieldsDone = 0x1000001; // Enter on the last field, or Tab with no other field
inline constexpr int kUiEventFieldEscape = 0x1000002;

class CUiEvent : public CDrawObject {
public:
    CUiEvent(int kind, int id, int value) : CDrawObject(kTypeUiEvent, -1), m_nKind(kind), m_nId(id), m_nValue(value) {}

    int m_nKind;
    int m_nId;
    int m_nValue;
};

class CUiEventQueue {
public:
    void Post(int kind, int id, int value);
    // The oldest event, or null when the queue is empty.
    CUiEvent* Peek() const;
    // Unlinks and deletes an event taken with Peek.
    void Remove(CUiEvent* event);

private:
    // Events have no key (sub id -1), so the list keeps them in the order they were posted.
    CObjectList m_Events;
};
