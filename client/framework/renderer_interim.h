// INTERIM: stand-ins for the drawable-object list, the graphics manager and the sound system, written
// against the names those classes carry so that the widgets build and can be tested before the real
// renderer and platform land. Delete this file and include the real headers once they exist.
//
// The graphics manager here only records what is drawn: every call is kept as a DrawCall, and the hit
// test answers with the owner of the nearest owned rectangle (pictures and boxes) of the last frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGraphicsManager;

// Base of every drawable: type id (group) and sub id (key within the group), links of its ring.
class CDrawObject {
public:
    CDrawObject(int type, int sub) : m_nType(type), m_nSub(sub) {}
    virtual ~CDrawObject() = default;
    CDrawObject(const CDrawObject&) = delete;
    CDrawObject& operator=(const CDrawObject&) = delete;

    virtual void Draw(CGraphicsManager* graphics) {}
    virtual void Tick() {}

    int m_nType;
    int m_nSub;
    CDrawObject* m_pPrev = nullptr;
    CDrawObject* m_pNext = nullptr;
    int m_bFinished = 0;
    int m_bIsGroup = 0;
    std::uint8_t m_bHidden = 0;
};

// Head of one group: the sentinel of its own item ring.
class CObjectGroup : public CDrawObject {
public:
    explicit CObjectGroup(int type) : CDrawObject(type, -1)
    {
        m_bIsGroup = 1;
        m_pPrev = m_pNext = this;
    }
    CObjectGroup* m_pPrevGroup = nullptr;
    CObjectGroup* m_pNextGroup = nullptr;
};

// Two-level sorted ring: groups by unsigned type id, items by unsigned sub id.
class CObjectList {
public:
    CObjectList() : m_pHead(new CObjectGroup(-1)) { m_pHead->m_pPrevGroup = m_pHead->m_pNextGroup = m_pHead; }
    virtual ~CObjectList()
    {
        ClearAll();
        delete m_pHead;
    }
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    CObjectGroup* FindGroup(int type) const
    {
        for (CObjectGroup* g = m_pHead->m_pNextGroup; g != m_pHead; g = g->m_pNextGroup) {
            if (Key(g->m_nType) == Key(type)) return g;
            if (Key(g->m_nType) > Key(type)) break;
        }
        return nullptr;
    }
    CObjectGroup* NewGroup(int type)
    {
        if (FindGroup(type)) return nullptr;
        CObjectGroup* at = m_pHead->m_pNextGroup;
        while (at != m_pHead && Key(at->m_nType) < Key(type)) at = at->m_pNextGroup;
        auto* g = new CObjectGroup(type);
        g->m_pNextGroup = at;
        g->m_pPrevGroup = at->m_pPrevGroup;
        at->m_pPrevGroup->m_pNextGroup = g;
        at->m_pPrevGroup = g;
        return g;
    }
    // Takes ownership; returns the object's group, or null when (type, sub) exists (object deleted).
    CObjectGroup* Insert(std::unique_ptr<CDrawObject> object)
    {
        CObjectGroup* g = FindGroup(object->m_nType);
        if (!g) g = NewGroup(object->m_nType);
        CDrawObject* at = g;
        if (object->m_nSub != -1) {
            for (CDrawObject* it = g->m_pNext; it != g; it = it->m_pNext) {
                if (it->m_nSub == object->m_nSub) return nullptr;
                if (Key(it->m_nSub) > Key(object->m_nSub)) {
                    at = it;
                    break;
                }
            }
        }
        CDrawObject* o = object.release();
        o->m_pNext = at;
        o->m_pPrev = at->m_pPrev;
        at->m_pPrev->m_pNext = o;
        at->m_pPrev = o;
        return g;
    }
    void Remove(CDrawObject* object)
    {
        object->m_pPrev->m_pNext = object->m_pNext;
        object->m_pNext->m_pPrev = object->m_pPrev;
        delete object;
    }
    CDrawObject* Find(int type, int sub) const
    {
        CObjectGroup* g = FindGroup(type);
        if (!g) return nullptr;
        for (CDrawObject* it = g->m_pNext; it != g; it = it->m_pNext) {
            if (it->m_nSub == sub) return it;
            if (Key(it->m_nSub) > Key(sub)) break;
        }
        return nullptr;
    }
    void ClearItems()
    {
        for (CObjectGroup* g = m_pHead->m_pNextGroup; g != m_pHead; g = g->m_pNextGroup)
            while (g->m_pNext != g) Remove(g->m_pNext);
    }
    void ClearAll()
    {
        ClearItems();
        while (m_pHead->m_pNextGroup != m_pHead) {
            CObjectGroup* g = m_pHead->m_pNextGroup;
            m_pHead->m_pNextGroup = g->m_pNextGroup;
            g->m_pNextGroup->m_pPrevGroup = m_pHead;
            delete g;
        }
    }
    void TickAll()
    {
        for (CObjectGroup* g = m_pHead->m_pNextGroup; g != m_pHead; g = g->m_pNextGroup)
            for (CDrawObject* it = g->m_pNext; it != g; it = it->m_pNext) it->Tick();
        for (CObjectGroup* g = m_pHead->m_pNextGroup; g != m_pHead; g = g->m_pNextGroup)
            for (CDrawObject* it = g->m_pNext; it != g;) {
                CDrawObject* next = it->m_pNext;
                if (it->m_bFinished == 1) Remove(it);
                it = next;
            }
    }
    void DrawAll(CGraphicsManager* graphics)
    {
        for (CObjectGroup* g = m_pHead->m_pPrevGroup; g != m_pHead; g = g->m_pPrevGroup)
            for (CDrawObject* it = g->m_pPrev; it != g; it = it->m_pPrev)
                if (!it->m_bHidden) it->Draw(graphics);
    }

protected:
    static std::uint32_t Key(int id) { return static_cast<std::uint32_t>(id); }
    CObjectGroup* m_pHead;
};

// A loaded picture: the fields the widgets read.
class CPictureFrame : public CDrawObject {
public:
    CPictureFrame(int id, int width, int height)
        : CDrawObject(id / 1000, id % 1000), m_iWidth(width), m_iHeight(height),
          m_Plane(static_cast<std::size_t>(width) * height, 0)
    {
        m_pPlane = m_Plane.data();
    }
    int m_bRaw = 1;
    int m_iWidth;
    int m_iHeight;
    std::vector<std::uint16_t> m_Plane;
    std::uint16_t* m_pPlane;
};

inline std::uint16_t MakeColor565(int r, int g, int b)
{
    return static_cast<std::uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3));
}

// One recorded drawing call.
struct DrawCall {
    std::string what;       // "picture", "text", "textlarge", "hline", "vline", "pixel", "box", "rawrows", "rawscaled"
    int id = -1;            // picture id, when one is drawn
    int x = 0, y = 0, w = 0, h = 0;
    int extra = 0;          // rawscaled: source rows
    std::uint16_t colour = 0;
    int depth = 0;
    const void* pixels = nullptr;
    CDrawObject* owner = nullptr;
    std::string text;
};

class CGraphicsManager {
public:
    void BeginFrame(int background)
    {
        m_Calls.clear();
    }
    void AddPicture(int id, int width, int height)
    {
        m_Pictures.Insert(std::make_unique<CPictureFrame>(id, width, height));
    }
    CPictureFrame* FindPicture(int id) const
    {
        return static_cast<CPictureFrame*>(m_Pictures.Find(id / 1000, id % 1000));
    }
    void DrawPicture(int id, int x, int y, int depth, int alternate, CDrawObject* owner)
    {
        const CPictureFrame* f = FindPicture(id);
        if (!f) return;
        m_Calls.push_back({"picture", id, x, y, f->m_iWidth, f->m_iHeight, 0, 0, depth, nullptr, owner, {}});
    }
    void DrawRawRows(int x, int y, const std::uint16_t* pixels, int width, int height, int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"rawrows", -1, x, y, width, height, 0, 0, depth, pixels, owner, {}});
    }
    void DrawRawRowsScaled(int x, int y, const std::uint16_t* pixels, int width, int sourceRows, int count,
                           int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"rawscaled", -1, x, y, width, count, sourceRows, 0, depth, pixels, owner, {}});
    }
    void DrawText(int x, int y, const char* text, std::uint16_t colour, int depth, CDrawObject* owner, int length)
    {
        std::string t(text);
        if (length > 0 && static_cast<std::size_t>(length) < t.size()) t.resize(length);
        m_Calls.push_back({"text", -1, x, y, 0, 0, 0, colour, depth, nullptr, owner, t});
    }
    void DrawTextLarge(int x, int y, const char* text, std::uint16_t colour, int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"textlarge", -1, x, y, 0, 0, 0, colour, depth, nullptr, owner, text});
    }
    void DrawPixel(int x, int y, std::uint16_t colour, int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"pixel", -1, x, y, 1, 1, 0, colour, depth, nullptr, owner, {}});
    }
    void DrawHLine(int x, int y, int length, std::uint16_t colour, int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"hline", -1, x, y, length, 1, 0, colour, depth, nullptr, owner, {}});
    }
    void DrawVLine(int x, int y, int length, std::uint16_t colour, int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"vline", -1, x, y, 1, length, 0, colour, depth, nullptr, owner, {}});
    }
    void FillBox(int x, int y, int width, int height, std::uint16_t colour, int depth, CDrawObject* owner)
    {
        m_Calls.push_back({"box", -1, x, y, width, height, 0, colour, depth, nullptr, owner, {}});
    }
    // Owner of the nearest drawing under (x, y) in the frame drawn last; at equal depth the later wins.
    CDrawObject* ObjectAtPoint(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= 640 || y >= 480) return nullptr;
        const DrawCall* top = nullptr;
        for (const DrawCall& c : m_Calls) {
            if (c.w <= 0 || c.h <= 0 || c.what == "text" || c.what == "textlarge") continue;
            if (x < c.x || y < c.y || x >= c.x + c.w || y >= c.y + c.h) continue;
            if (!top || c.depth >= top->depth) top = &c;
        }
        return top ? top->owner : nullptr;
    }

    std::vector<DrawCall> m_Calls;
    int m_iClipLeft = 0, m_iClipRight = 640, m_iClipTop = 0, m_iClipBottom = 480;

private:
    CObjectList m_Pictures;
};

// The sound system as the widgets use it: effects played by id.
class CSoundSystem {
public:
    void* PlayEffect(int id, int loop)
    {
        m_Played.emplace_back(id, loop);
        return nullptr;
    }
    std::vector<std::pair<int, int>> m_Played;
};
