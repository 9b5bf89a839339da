// INTERIM: stand-ins for the drawable-object list and the graphics manager, written against the names
// those classes carry so that the widgets build and can be tested before the real renderer lands.
// Delete this file and include the real headers once they exist.
//
// The graphics manager here only records what is drawn: every call is kept as a DrawCall, and the hit
// test answers with the owner of the nearest owned rectangle (pictures and boxes) of the last frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
    int m_bFinished = 0;
    std::uint8_t m_bHidden = 0;

private:
    friend class CObjectList;
    CDrawObject* m_pPrev = nullptr;
    CDrawObject* m_pNext = nullptr;
};

// Two-level sorted list, groups by unsigned type id and items by unsigned sub id (kept here as one
// sorted sequence, which orders the same way).
class CObjectList {
public:
    CObjectList() = default;
    virtual ~CObjectList() { ClearItems(); }
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    // Takes ownership; returns the object, or null when (type, sub) exists (the new object is deleted).
    CDrawObject* Insert(std::unique_ptr<CDrawObject> object)
    {
        std::size_t at = 0;
        while (at < m_Items.size() && !Before(*object, *m_Items[at])) {
            if (object->m_nSub != -1 && SameKey(*object, *m_Items[at])) return nullptr;
            ++at;
        }
        CDrawObject* o = object.get();
        m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(at), std::move(object));
        return o;
    }
    void Remove(CDrawObject* object)
    {
        for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
            if (it->get() == object) {
                m_Items.erase(it);
                return;
            }
    }
    CDrawObject* Find(int type, int sub) const
    {
        for (const auto& o : m_Items)
            if (o->m_nType == type && o->m_nSub == sub) return o.get();
        return nullptr;
    }
    void ClearItems() { m_Items.clear(); }
    void ClearAll() { m_Items.clear(); }
    void TickAll()
    {
        for (std::size_t i = 0; i < m_Items.size(); ++i) m_Items[i]->Tick();
        std::erase_if(m_Items, [](const auto& o) { return o->m_bFinished == 1; });
    }
    void DrawAll(CGraphicsManager* graphics)
    {
        for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
            if (!(*it)->m_bHidden) (*it)->Draw(graphics);
    }
    CDrawObject* First() const { return m_Items.empty() ? nullptr : m_Items.front().get(); }
    CDrawObject* Last() const { return m_Items.empty() ? nullptr : m_Items.back().get(); }
    CDrawObject* Next(const CDrawObject* item) const { return Step(item, 1); }
    CDrawObject* Prev(const CDrawObject* item) const { return Step(item, -1); }
    bool IsEmpty() const { return m_Items.empty(); }

private:
    static std::uint32_t Key(int id) { return static_cast<std::uint32_t>(id); }
    static bool SameKey(const CDrawObject& a, const CDrawObject& b)
    {
        return a.m_nType == b.m_nType && a.m_nSub == b.m_nSub;
    }
    // Ordering of a new object against an item: by type, then by sub; sub -1 goes last in its group.
    static bool Before(const CDrawObject& a, const CDrawObject& b)
    {
        if (Key(a.m_nType) != Key(b.m_nType)) return Key(a.m_nType) < Key(b.m_nType);
        if (a.m_nSub == -1) return false;
        return Key(a.m_nSub) < Key(b.m_nSub);
    }
    CDrawObject* Step(const CDrawObject* item, int direction) const
    {
        for (std::size_t i = 0; i < m_Items.size(); ++i)
            if (m_Items[i].get() == item) {
                const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(i) + direction;
                if (j < 0 || j >= static_cast<std::ptrdiff_t>(m_Items.size())) return nullptr;
                return m_Items[static_cast<std::size_t>(j)].get();
            }
        return nullptr;
    }
    std::vector<std::unique_ptr<CDrawObject>> m_Items;
};

// A loaded picture: the fields the widgets read.
class CPictureFrame : public CDrawObject {
public:
    explicit CPictureFrame(int id) : CDrawObject(id / 1000, id % 1000) {}
    int m_bRaw = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::unique_ptr<std::uint16_t[]> m_pPlane;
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
    CPictureFrame* AddPicture(std::unique_ptr<CPictureFrame> frame)
    {
        return static_cast<CPictureFrame*>(m_Pictures.Insert(std::move(frame)));
    }
    CPictureFrame* FindPicture(int id) const
    {
        return static_cast<CPictureFrame*>(m_Pictures.Find(id / 1000, id % 1000));
    }
    void DrawPicture(int id, int x, int y, std::uint16_t depth, int alternate, CDrawObject* owner)
    {
        const CPictureFrame* f = FindPicture(id);
        if (!f) return;
        m_Calls.push_back({"picture", id, x, y, f->m_iWidth, f->m_iHeight, 0, 0, depth, nullptr, owner, {}});
    }
    void DrawRawRows(int x, int y, const std::uint16_t* pixels, int width, int height, std::uint16_t depth, CDrawObject* owner)
    {
        m_Calls.push_back({"rawrows", -1, x, y, width, height, 0, 0, depth, pixels, owner, {}});
    }
    void DrawRawRowsScaled(int x, int y, const std::uint16_t* pixels, int width, int sourceRows, int count,
                           std::uint16_t depth, CDrawObject* owner)
    {
        m_Calls.push_back({"rawscaled", -1, x, y, width, count, sourceRows, 0, depth, pixels, owner, {}});
    }
    void DrawText(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner, int length)
    {
        std::string t(text);
        if (length > 0 && static_cast<std::size_t>(length) < t.size()) t.resize(length);
        m_Calls.push_back({"text", -1, x, y, 0, 0, 0, colour, depth, nullptr, owner, t});
    }
    void DrawTextLarge(int x, int y, const char* text, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
    {
        m_Calls.push_back({"textlarge", -1, x, y, 0, 0, 0, colour, depth, nullptr, owner, text});
    }
    void DrawPixel(int x, int y, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
    {
        m_Calls.push_back({"pixel", -1, x, y, 1, 1, 0, colour, depth, nullptr, owner, {}});
    }
    void DrawHLine(int x, int y, int length, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
    {
        m_Calls.push_back({"hline", -1, x, y, length, 1, 0, colour, depth, nullptr, owner, {}});
    }
    void DrawVLine(int x, int y, int length, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
    {
        m_Calls.push_back({"vline", -1, x, y, 1, length, 0, colour, depth, nullptr, owner, {}});
    }
    void FillBox(int x, int y, int width, int height, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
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
