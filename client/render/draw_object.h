// Base of everything the client keeps in an object list and ticks or draws: world objects, picture
// frames, sound effects, widgets and UI events. The list it sits in owns it.
#pragma once

#include <cstdint>

class CGraphicsManager;
class CObjectList;

class CDrawObject {
public:
    CDrawObject(int type, int sub);
    virtual ~CDrawObject();
    CDrawObject(const CDrawObject&) = delete;
    CDrawObject& operator=(const CDrawObject&) = delete;

    virtual void Draw(CGraphicsManager* pGraphics);
    virtual void Tick();

    bool IsGroup() const { return m_bIsGroup != 0; }

    int m_nType;                 // group key, compared unsigned
    int m_nSub;                  // key within the group, compared unsigned; -1 = no key
    int m_bFinished = 0;         // 1: removed and deleted after the current TickAll
    std::uint8_t m_bHidden = 0;  // nonzero: drawn only by DrawHidden

private:
    friend class CObjectList;
    friend class CObjectGroup;
    CDrawObject* m_pPrev = nullptr;   // item ring of its group (the group head is the ring's sentinel)
    CDrawObject* m_pNext = nullptr;
    int m_bIsGroup = 0;
};
