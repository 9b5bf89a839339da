/*
 * Keeps UI events in posting order in a ring closed by m_Sentinel, so linking and unlinking need
 * no null checks. Peek leaves the event queued and owned by the queue; Remove deletes it, after
 * which the peeked pointer is dead.
 */
#include "client/framework/ui_event_queue.h"

CUiEventQueue::CUiEventQueue() : m_Sentinel(0, 0, 0)
{
    m_Sentinel.m_pPrev = m_Sentinel.m_pNext = &m_Sentinel;
}

CUiEventQueue::~CUiEventQueue()
{
    while (CUiEvent* e = Peek()) Remove(e);
}

void CUiEventQueue::Post(int kind, int id, int value)
{
    auto* e = new CUiEvent(kind, id, value);
    e->m_pNext = &m_Sentinel;
    e->m_pPrev = m_Sentinel.m_pPrev;
    m_Sentinel.m_pPrev->m_pNext = e;
    m_Sentinel.m_pPrev = e;
}

CUiEvent* CUiEventQueue::Peek() const
{
    if (m_Sentinel.m_pNext == &m_Sentinel) return nullptr;
    return static_cast<CUiEvent*>(m_Sentinel.m_pNext);
}

void CUiEventQueue::Remove(CUiEvent* event)
{
    if (event == nullptr || event == &m_Sentinel) return;
    event->m_pPrev->m_pNext = event->m_pNext;
    event->m_pNext->m_pPrev = event->m_pPrev;
    delete event;
}
