/*
 * Keeps owned draw objects in two levels of circular lists: groups ordered by type around a
 * sentinel, and in each group its items ordered by sub id, with the group node as the head of that
 * ring. Lookups walk the groups first, then the items. Iteration steps over the group heads, so
 * callers see one flat sequence; ticking runs forwards through it and drawing backwards.
 */
#include "client/render/object_list.h"

#include <cstdint>

namespace {

// Type and sub ids are keys compared unsigned, so negative ids sort after every non-negative one.
bool KeyLess(int a, int b)
{
    // For example, -1 becomes 4294967295, so 5 sorts before it and no key sorts after it.
    return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b);
}

constexpr int kNoKey = -1;

}  // namespace

CObjectGroup::CObjectGroup(int type) : CDrawObject(type, kNoKey)
{
    m_bIsGroup = 1;
    // Empty rings point at themselves, so linking and unlinking need no null checks.
    m_pPrev = this;
    m_pNext = this;
    m_pPrevGroup = this;
    m_pNextGroup = this;
}

CObjectList::CObjectList() : m_pSentinel(std::make_unique<CObjectGroup>(kNoKey)) {}

CObjectList::~CObjectList()
{
    // The links are raw pointers, so items and groups must be deleted while the sentinel still
    // exists.
    ClearAll();
}

// Returns the first group whose type is not below the given one, or the sentinel; a new group is
// linked in front of it.
CObjectGroup* CObjectList::LowerBound(int type) const
{
    CObjectGroup* const sentinel = m_pSentinel.get();
    CObjectGroup* group = sentinel->m_pNextGroup;
    while (group != sentinel && KeyLess(group->m_nType, type)) group = group->m_pNextGroup;
    return group;
}

CObjectGroup* CObjectList::FindGroup(int type) const
{
    CObjectGroup* const group = LowerBound(type);
    // The sentinel's own type is -1, so it must be ruled out before types are compared.
    return group != m_pSentinel.get() && group->m_nType == type ? group : nullptr;
}

CObjectGroup* CObjectList::NewGroup(int type)
{
    CObjectGroup* const next = LowerBound(type);
    if (next != m_pSentinel.get() && next->m_nType == type) return nullptr;
    auto* const group = new CObjectGroup(type);
    group->m_pNextGroup = next;
    group->m_pPrevGroup = next->m_pPrevGroup;
    // Must run before the back link of next is overwritten, as that link still leads to the
    // predecessor.
    next->m_pPrevGroup->m_pNextGroup = group;
    next->m_pPrevGroup = group;
    return group;
}

CDrawObject* CObjectList::Insert(std::unique_ptr<CDrawObject> object)
{
    if (!object || object->IsGroup()) return nullptr;
    CObjectGroup* group = FindGroup(object->m_nType);
    if (!group) group = NewGroup(object->m_nType);

    CDrawObject* next = group;   // an object without key goes to the end of its group
    // With subs 2, 5 and -1 present, 3 goes before 5 and another -1 goes last, so the order holds.
    if (object->m_nSub != kNoKey) {
        next = group->m_pNext;
        while (next != group && KeyLess(next->m_nSub, object->m_nSub)) next = next->m_pNext;
        if (next != group && next->m_nSub == object->m_nSub) return nullptr;   // duplicate: deleted here
    }
    // Ownership passes to the links only now; every earlier return lets the unique_ptr delete the
    // object.
    CDrawObject* const item = object.release();
    item->m_pNext = next;
    item->m_pPrev = next->m_pPrev;
    next->m_pPrev->m_pNext = item;
    next->m_pPrev = item;
    return item;
}

void CObjectList::Remove(CDrawObject* object)
{
    if (!object || object->IsGroup()) return;
    // A null back link means the object is in no ring, so it is only deleted.
    if (object->m_pPrev) {
        object->m_pPrev->m_pNext = object->m_pNext;
        object->m_pNext->m_pPrev = object->m_pPrev;
    }
    delete object;
}

CDrawObject* CObjectList::Find(int type, int sub) const
{
    CObjectGroup* const group = FindGroup(type);
    if (!group) return nullptr;
    CDrawObject* item = group->m_pNext;
    while (item != group && KeyLess(item->m_nSub, sub)) item = item->m_pNext;
    return item != group && item->m_nSub == sub ? item : nullptr;
}

void CObjectList::DeleteItems(CObjectGroup* group)
{
    CDrawObject* item = group->m_pNext;
    while (item != group) {
        CDrawObject* const next = item->m_pNext;
        delete item;
        item = next;
    }
    group->m_pNext = group;
    group->m_pPrev = group;
}

// Groups stay linked though empty, so later inserts of the same types reuse them.
void CObjectList::ClearItems()
{
    CObjectGroup* const sentinel = m_pSentinel.get();
    for (CObjectGroup* group = sentinel->m_pNextGroup; group != sentinel; group = group->m_pNextGroup) {
        DeleteItems(group);
    }
}

void CObjectList::ClearAll()
{
    CObjectGroup* const sentinel = m_pSentinel.get();
    CObjectGroup* group = sentinel->m_pNextGroup;
    while (group != sentinel) {
        CObjectGroup* const next = group->m_pNextGroup;
        DeleteItems(group);
        delete group;
        group = next;
    }
    sentinel->m_pNextGroup = sentinel;
    sentinel->m_pPrevGroup = sentinel;
}

// Returns node itself if it is an item, otherwise the first item of a later group, or null once
// the sentinel comes round.
CDrawObject* CObjectList::ForwardFrom(CDrawObject* node) const
{
    CObjectGroup* const sentinel = m_pSentinel.get();
    while (node->IsGroup()) {
        CObjectGroup* const group = static_cast<CObjectGroup*>(node)->m_pNextGroup;
        if (group == sentinel) return nullptr;
        node = group->m_pNext;   // the group itself when it is empty: go on to the next group
    }
    return node;
}

CDrawObject* CObjectList::BackwardFrom(CDrawObject* node) const
{
    CObjectGroup* const sentinel = m_pSentinel.get();
    while (node->IsGroup()) {
        CObjectGroup* const group = static_cast<CObjectGroup*>(node)->m_pPrevGroup;
        if (group == sentinel) return nullptr;
        node = group->m_pPrev;
    }
    return node;
}

CDrawObject* CObjectList::First() const
{
    return ForwardFrom(m_pSentinel.get());
}

CDrawObject* CObjectList::Next(const CDrawObject* item) const
{
    return item ? ForwardFrom(item->m_pNext) : nullptr;
}

CDrawObject* CObjectList::Last() const
{
    return BackwardFrom(m_pSentinel.get());
}

CDrawObject* CObjectList::Prev(const CDrawObject* item) const
{
    return item ? BackwardFrom(item->m_pPrev) : nullptr;
}

void CObjectList::TickAll()
{
    // The next item is taken after Tick, so an object inserted behind the current one in this pass is
    // ticked in it too.
    for (CDrawObject* item = First(); item; item = Next(item)) item->Tick();
    // Removal waits for a second pass, so an item marked finished by a later item's Tick goes in
    // this call too.
    CDrawObject* item = First();
    while (item) {
        CDrawObject* const next = Next(item);
        if (item->m_bFinished == 1) Remove(item);
        item = next;
    }
}

void CObjectList::DrawAll(CGraphicsManager* pGraphics)
{
    // The highest type and sub are drawn first, the lowest last.
    for (CDrawObject* item = Last(); item; item = Prev(item)) {
        if (!item->m_bHidden) item->Draw(pGraphics);
    }
}

void CObjectList::DrawHidden(CGraphicsManager* pGraphics)
{
    for (CDrawObject* item = Last(); item; item = Prev(item)) {
        if (item->m_bHidden) item->Draw(pGraphics);
    }
}
