// The one container of drawable objects: a two-level sorted circular list, groups by type id and items by
// sub id within a group, both compared unsigned. Lookups by (type, sub) are the client's maps: pictures by
// (bank, index), sounds, tanks, widgets. The list owns what is inserted into it.
#pragma once

#include <memory>

#include "client/render/draw_object.h"

// Head of one group and the sentinel of its own item ring (an empty group's item links point to itself).
class CObjectGroup : public CDrawObject {
public:
    explicit CObjectGroup(int type);

private:
    friend class CObjectList;
    CObjectGroup* m_pPrevGroup = nullptr;
    CObjectGroup* m_pNextGroup = nullptr;
};

class CObjectList {
public:
    CObjectList();
    // Deletes every item and group it still holds: the list owns them.
    virtual ~CObjectList();
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    // A new empty group linked before the first group of larger type; null when the type exists.
    CObjectGroup* NewGroup(int type);
    CObjectGroup* FindGroup(int type) const;

    // Links the object into its group (created when absent): an object with sub id -1 goes to the end of
    // its group, any other before the first item of larger sub id. Returns the object, now owned by the
    // list; when an item with the same (type, sub) is already there the list is unchanged, the new object
    // is deleted and the result is null.
    CDrawObject* Insert(std::unique_ptr<CDrawObject> object);
    // Unlinks and deletes an item of this list (groups stay, even when they become empty).
    void Remove(CDrawObject* object);
    CDrawObject* Find(int type, int sub) const;

    void ClearItems();   // every item deleted, the (empty) groups kept
    void ClearAll();     // every item and every group deleted

    // Tick on every item in ascending order, then every item whose m_bFinished is 1 is deleted.
    void TickAll();
    // Draw on every item that is not hidden (DrawAll) or that is hidden (DrawHidden), in descending
    // order: larger type first, larger sub first, so that smaller ids end up on top at equal depth.
    void DrawAll(CGraphicsManager* pGraphics);
    void DrawHidden(CGraphicsManager* pGraphics);

    // Items in ascending (type, sub) order across groups; null past the ends.
    CDrawObject* First() const;
    CDrawObject* Next(const CDrawObject* item) const;
    CDrawObject* Last() const;
    CDrawObject* Prev(const CDrawObject* item) const;
    bool IsEmpty() const { return First() == nullptr; }

private:
    // First item at or after the ring position `node` (an item or a group head).
    CDrawObject* ForwardFrom(CDrawObject* node) const;
    CDrawObject* BackwardFrom(CDrawObject* node) const;
    // The first group whose type is not below `type`, or the sentinel.
    CObjectGroup* LowerBound(int type) const;
    static void DeleteItems(CObjectGroup* group);

    std::unique_ptr<CObjectGroup> m_pSentinel;
};
