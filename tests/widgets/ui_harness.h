// A headless screen for widget tests: the widget lists wired as the application wires them, frames drawn
// in the application's order, and mouse and key input routed as its window handler routes it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/framework/combo_box_list.h"
#include "client/framework/cursor.h"
#include "client/framework/edit_host.h"
#include "client/framework/msg_dialog_list.h"
#include "client/framework/push_button_list.h"
#include "client/framework/text_field_list.h"
#include "client/framework/ui_event_queue.h"
#include "client/framework/graphics_manager.h"
#include "client/framework/picture_frame.h"
#include "platform/backends/headless_window.h"
#include "platform/window_messages.h"
#include "tests/support/pattern_glyph_source.h"

namespace widgettest {

// Colour of the test picture `id`: every test picture is one plain colour of its own.
constexpr std::uint16_t PictureColour(int id) { return static_cast<std::uint16_t>(0x1000 + id); }

// A raw picture of the given size in the graphics manager's store, every pixel PictureColour(id).
inline CPictureFrame* AddTestPicture(CGraphicsManager& graphics, int id, int width, int height)
{
    auto frame = std::make_unique<CPictureFrame>(id);
    frame->m_bRaw = 1;
    frame->m_iWidth = width;
    frame->m_iHeight = height;
    const std::size_t words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    frame->m_pPlane = std::make_unique<std::uint16_t[]>(words);
    frame->m_iPlaneWords = static_cast<int>(words);
    std::fill_n(frame->m_pPlane.get(), words, PictureColour(id));
    return graphics.AddPicture(std::move(frame));
}

// What the frame last built shows at a point: colour, depth and the object that drew it.
struct Spot {
    std::uint16_t colour = 0;
    std::uint16_t depth = 0;
    const CDrawObject* owner = nullptr;
};
inline Spot SpotAt(const CGraphicsManager& graphics, int x, int y)
{
    for (const SpanNode* n = graphics.LineHead(y); n; n = n->m_pNext) {
        if (x < n->m_wStart || x >= n->m_wEnd) continue;
        const std::uint16_t colour = (n->m_byKind & kSpanPixels) ? n->m_pPixels[x - n->m_wStart] : n->m_wColor;
        return {colour, n->m_wDepth, n->m_pOwner};
    }
    return {};
}
// The test picture shown at a point, or -1.
constexpr int kTestPictureIds = 5000;
inline int PictureAt(const CGraphicsManager& graphics, int x, int y)
{
    const int id = SpotAt(graphics, x, y).colour - PictureColour(0);
    return id >= 0 && id < kTestPictureIds ? id : -1;
}

struct Event {
    int kind, id, value;
    bool operator==(const Event&) const = default;
};

class UiHarness {
public:
    UiHarness()
        : window(platform::WindowOptions{}), sound(window), buttons(&graphics, &events, &sound),
          dialogs(&graphics, &events), fields(&graphics, &events, &edit)
    {
        combos.Init(&graphics, &events);
        graphics.SetGlyphSource(&glyphs);
        edit.Create([this](std::uint32_t m, platform::WPARAM w, platform::LPARAM) { mainWindow.push_back({m, w}); },
                    &window);
    }

    void AddPicture(int id, int width, int height) { AddTestPicture(graphics, id, width, height); }

    // One drawn frame, in the order of the main loop.
    void Frame()
    {
        graphics.BeginFrame(0);
        fields.DrawAll(&graphics);
        buttons.Draw(&graphics, 0);
        buttons.Draw(&graphics, 1);
        dialogs.DrawAll(&graphics);
        combos.DrawAll(&graphics);
        cursor.Draw(&graphics);
    }

    void Move(int x, int y)
    {
        cursor.SetPos(x, y);
        buttons.OnMouseMove(x, y);
        dialogs.Drag(x, y);
        combos.OnMouseMove(x, y);
    }
    void Down(int x, int y)
    {
        if (!dialogs.IsOpen()) buttons.OnMouseDown(x, y);
        fields.OnMouseDown(x, y);
        combos.OnMouseDown(x, y);
    }
    void Up(int x, int y)
    {
        if (!dialogs.IsOpen()) buttons.OnMouseUp(x, y);
        combos.OnMouseUp(x, y);
    }
    void Click(int x, int y)
    {
        Move(x, y);
        Down(x, y);
        Up(x, y);
    }

    // A key as the platform delivers it: down to the edit line (which passes it to the main window), and
    // the main window's handling of it; then the character, when it has one.
    void Key(int vk, bool shift = false)
    {
        edit.WindowProc(platform::WM_KEYDOWN, static_cast<platform::WPARAM>(vk), platform::MakeKeyLParam(0, false));
        fields.OnKeyDown(vk, shift);
        edit.WindowProc(platform::WM_KEYUP, static_cast<platform::WPARAM>(vk), platform::MakeKeyLParam(0, true));
        if (vk == platform::VK_ESCAPE && dialogs.IsOpen()) dialogs.CloseTop();
    }
    void Type(const std::string& bytes)
    {
        for (const char c : bytes) {
            edit.WindowProc(platform::WM_CHAR, static_cast<unsigned char>(c), 0);
            fields.OnChar();
        }
    }

    std::vector<Event> TakeEvents()
    {
        std::vector<Event> out;
        while (CUiEvent* e = events.Peek()) {
            out.push_back({e->m_nKind, e->m_nId, e->m_nValue});
            events.Remove(e);
        }
        return out;
    }

    Spot At(int x, int y) const { return SpotAt(graphics, x, y); }
    int PictureAt(int x, int y) const { return widgettest::PictureAt(graphics, x, y); }

    platform::HeadlessWindow window;
    testsupport::PatternGlyphSource glyphs;   // text: a box in rows 1-10, columns 1-6 of each glyph
    CGraphicsManager graphics{nullptr, nullptr, 640, 480};
    CSoundSystem sound;
    CUiEventQueue events;
    CCursor cursor;
    CEditHost edit;
    CPushButtonList buttons;
    CMsgDialogList dialogs;
    CTextFieldList fields;
    CComboBoxList combos;
    std::vector<std::pair<std::uint32_t, platform::WPARAM>> mainWindow;   // messages the main window got
};

}  // namespace widgettest
