/*
 * Queues events in a list that owns them: Post adds, Peek leaves the event linked, and Remove
 * deletes it.
 */
#include "client/widgets/ui_event_queue.h"

#include <memory>

void CUiEventQueue::Post(int kind, int id, int value)
{
    m_Events.Insert(std::make_unique<CUiEvent>(kind, id, value));
}

CUiEvent* CUiEventQueue::Peek() const
{
    return static_cast<CUiEvent*>(m_Events.First());
}

void CUiEventQueue::Remove(CUiEvent* event)
{
    if (event != nullptr) m_Events.Remove(event);
}
