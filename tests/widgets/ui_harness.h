// A headless screen for widget tests: the widget lists wired as the application wires them, frames drawn
// in the application's order, and mouse and key input routed as its window handler routes it.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/widgets/combo_box_list.h"
#include "client/widgets/cursor.h"
#include "client/widgets/edit_host.h"
#include "client/widgets/key_state.h"
#include "client/widgets/msg_dialog_list.h"
#include "client/widgets/push_button_list.h"
#include "client/widgets/text_field_list.h"
#include "client/widgets/ui_event_queue.h"
#include "client/render/graphics_manager.h"
#include "client/render/picture_frame.h"
#include "platform/backends/headless_window.h"
#include "platform/window_messages.h"
#include "tools/testkit/pattern_glyph_source.h"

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

// Widget lists wired as the application wires them, drawn in the main loop's order, with input routed as
// the application's window handler routes it: keys and characters through the edit line, which passes
// key messages on to the main window; mouse messages to the main window.
class UiHarness {
public:
    UiHarness()
        : window(platform::WindowOptions{}), sound(window), keys([this](int vk) { return window.IsKeyHeld(vk); }),
          buttons(&graphics, &events, &sound), dialogs(&graphics, &events), fields(&graphics, &events, &edit)
    {
        combos.Init(&graphics, &events);
        graphics.SetGlyphSource(&glyphs);
        edit.Create([this](std::uint32_t m, platform::WPARAM w, platform::LPARAM l) { MainWindow(m, w, l); },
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

    // Handles every message the window has queued: what the platform made of the injected input.
    void Pump()
    {
        platform::Message m;
        while (window.Queue().Peek(m, true)) {
            if (m.message >= platform::WM_KEYDOWN && m.message <= platform::WM_SYSKEYUP)
                edit.WindowProc(m.message, m.wParam, m.lParam);
            else
                MainWindow(m.message, m.wParam, m.lParam);
        }
    }

    // The main window's handling of the widget messages; what is not ended here reaches the screen
    // (recorded in `screen`).
    void MainWindow(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
    {
        const int x = platform::MouseX(lParam), y = platform::MouseY(lParam);
        const int key = static_cast<int>(wParam);
        switch (message) {
        case platform::WM_KEYDOWN:
            fields.OnKeyDown(key, m_bShift || window.IsKeyHeld(platform::VK_SHIFT));
            if (key == platform::VK_ESCAPE && dialogs.IsOpen()) return;
            break;
        case platform::WM_KEYUP:
            if (key == platform::VK_ESCAPE && dialogs.IsOpen()) {
                dialogs.CloseTop();
                return;
            }
            break;
        case platform::WM_CHAR: fields.OnChar(); break;
        case platform::WM_MOUSEMOVE:
            cursor.SetPos(x, y);
            buttons.OnMouseMove(x, y);
            dialogs.Drag(x, y);
            combos.OnMouseMove(x, y);
            break;
        case platform::WM_LBUTTONDOWN:
            if (!dialogs.IsOpen()) buttons.OnMouseDown(x, y);
            fields.OnMouseDown(x, y);
            combos.OnMouseDown(x, y);
            break;
        case platform::WM_LBUTTONUP:
            if (!dialogs.IsOpen()) buttons.OnMouseUp(x, y);
            combos.OnMouseUp(x, y);
            break;
        default: break;
        }
        keys.OnKeyMessage(message, key);
        screen.push_back({message, wParam});
    }

    void Move(int x, int y) { MainWindow(platform::WM_MOUSEMOVE, 0, platform::MakeMouseLParam(x, y)); }
    void Down(int x, int y) { MainWindow(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y)); }
    void Up(int x, int y) { MainWindow(platform::WM_LBUTTONUP, 0, platform::MakeMouseLParam(x, y)); }
    void Click(int x, int y)
    {
        Move(x, y);
        Down(x, y);
        Up(x, y);
    }

    // A key pressed and released, as the edit line receives it (shift: Shift counts as held).
    void Key(int vk, bool shift = false)
    {
        m_bShift = shift;
        edit.WindowProc(platform::WM_KEYDOWN, static_cast<platform::WPARAM>(vk), platform::MakeKeyLParam(0, false));
        edit.WindowProc(platform::WM_KEYUP, static_cast<platform::WPARAM>(vk), platform::MakeKeyLParam(0, true));
        m_bShift = false;
    }
    // Typed bytes, one WM_CHAR each.
    void Type(const std::string& bytes)
    {
        for (const char c : bytes) edit.WindowProc(platform::WM_CHAR, static_cast<unsigned char>(c), 0);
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
    testkit::PatternGlyphSource glyphs;   // text: a box in rows 1-10, columns 1-6 of each glyph
    CGraphicsManager graphics{nullptr, nullptr, 640, 480};
    CSoundSystem sound;
    CUiEventQueue events;
    CCursor cursor;
    CEditHost edit;
    CKeyState keys;
    CPushButtonList buttons;
    CMsgDialogList dialogs;
    CTextFieldList fields;
    CComboBoxList combos;
    std::vector<std::pair<std::uint32_t, platform::WPARAM>> screen;   // messages that reached the screen

private:
    bool m_bShift = false;
};

}  // namespace widgettest
