// A headless screen for widget tests: the application's own widget lists, frames drawn in the main
// loop's order, and mouse and key input through the application's real window procedure.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/game_app.h"
#include "client/app/main_window.h"
#include "client/app/startup.h"
#include "client/sound/sound_system.h"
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
#include "platform/key_table.h"
#include "platform/paths.h"
#include "platform/window_messages.h"
#include "tests/support/test_support.h"
#include "tools/testkit/pattern_glyph_source.h"

namespace widgettest {

// Colour of the test picture `id`: every test picture is one plain colour of its own.
constexpr std::uint16_t PictureColour(int id) { return static_cast<std::uint16_t>(0x1000 + id); }

// A raw picture of the given size in the graphics manager's store, every pixel PictureColour(id).
inline CPictureFrame* AddTestPicture(CGraphicsManager& graphics, int id, int width, int height)
{
    const std::vector<std::uint16_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                            PictureColour(id));
    return graphics.AddPicture(CPictureFrame::MakeRaw(id, width, height, pixels));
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
        if ((n->m_byKind & kSpanInk) && ((n->m_qwInk << (x - n->m_wStart)) >> 63) != 0) {
            return {n->m_wInkColor, n->m_wInkDepth, n->m_pInkOwner};   // an inked column of a text row
        }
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

// The screen under test: it records every window message that the application passes on to it.
class RecordingScreen : public GMode {
public:
    void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM) override
    {
        messages.push_back({message, wParam});
    }
    std::vector<std::pair<std::uint32_t, platform::WPARAM>> messages;
};

// A headless application object whose current screen (kScreen, a screen with banner strips) records
// what reaches it. Made before the harness's references to the application's widget lists.
struct HeadlessApp {
    static constexpr int kScreen = kModeLobby;

    HeadlessApp()
    {
        platform::SetDataFolder(dir.path().string());
        window = OpenHeadlessMainWindow();
        ResetClickFilter();
        g_pApp = new CGameApp(*window);
        auto recording = std::make_unique<RecordingScreen>();
        screen = recording.get();
        g_pApp->m_apModes[kScreen] = std::move(recording);
        g_pApp->SwitchMode(kScreen);
        g_pApp->m_bFadingIn = 0;
        g_pApp->m_iFadeLevel = 1;
    }
    ~HeadlessApp()
    {
        delete g_pApp;
        g_pApp = nullptr;
        platform::SetDataFolder("");
    }
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;

    testsupport::TempDir dir;   // an empty data folder: no pictures, sounds or tables
    std::unique_ptr<platform::Window> window;
    RecordingScreen* screen = nullptr;
};

// The application's widget lists, drawn in the main loop's order, with input going through the real
// window procedure: keys and characters through the edit line, which passes key messages on to the main
// window; everything else to the main window, whose handler (CGameApp::OnWindowMessage) routes it to the
// widgets and, where it does not end it, to the screen (recorded in `screen`).
class UiHarness {
public:
    UiHarness()
        : window(static_cast<platform::HeadlessWindow&>(*m_app.window)), graphics(*g_pApp->m_pGraphics),
          sound(*g_pApp->m_pSound), events(*g_pApp->m_pEvents), cursor(*g_pApp->m_pCursor), edit(*g_pApp->m_pEdit),
          keys(*g_pApp->m_pKeys), buttons(*g_pApp->m_pButtons), dialogs(*g_pApp->m_pDialogs),
          fields(*g_pApp->m_pTextFields), combos(g_pApp->m_ComboBoxes), screen(m_app.screen->messages)
    {
        graphics.SetGlyphSource(&glyphs);
        Pump();   // the window's activation
        screen.clear();
        window.NullSoundBackend().ClearCalls();
    }

    CGameApp& App() { return *g_pApp; }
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

    // Handles every message the window has queued (what the platform made of the injected input)
    // through the window procedure.
    void Pump()
    {
        platform::Message m;
        while (window.Queue().Peek(m, true)) window.Queue().Dispatch(m);
    }

    void Send(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam)
    {
        window.Queue().Dispatch({message, wParam, lParam, 0});
    }
    void Move(int x, int y) { Send(platform::WM_MOUSEMOVE, 0, platform::MakeMouseLParam(x, y)); }
    void Down(int x, int y) { Send(platform::WM_LBUTTONDOWN, 0, platform::MakeMouseLParam(x, y)); }
    void Up(int x, int y) { Send(platform::WM_LBUTTONUP, 0, platform::MakeMouseLParam(x, y)); }
    void Click(int x, int y)
    {
        Move(x, y);
        Down(x, y);
        Up(x, y);
    }

    // A key pressed and released as the platform delivers it (shift: with Shift held).
    void Key(int vk, bool shift = false)
    {
        const platform::KeyInfo* shiftKey = platform::FindKeyByName("Shift");
        const platform::KeyInfo* key = nullptr;
        for (const platform::KeyInfo& k : platform::AllKeys())
            if (k.vk == vk && !key) key = &k;
        ASSERT_NE(key, nullptr) << vk;
        if (shift) window.KeyEvent(*shiftKey, true, false, platform::KeyText::ControlOnly);
        window.KeyEvent(*key, true, false, platform::KeyText::ControlOnly);
        window.KeyEvent(*key, false, false, platform::KeyText::ControlOnly);
        if (shift) window.KeyEvent(*shiftKey, false, false, platform::KeyText::ControlOnly);
        Pump();
    }
    // Typed bytes, one WM_CHAR each.
    void Type(const std::string& bytes)
    {
        for (const char c : bytes) Send(platform::WM_CHAR, static_cast<unsigned char>(c), 0);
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

private:
    HeadlessApp m_app;

public:
    platform::HeadlessWindow& window;
    testkit::PatternGlyphSource glyphs;   // text: a box in rows 1-10, columns 1-6 of each glyph
    CGraphicsManager& graphics;
    CSoundSystem& sound;
    CUiEventQueue& events;
    CCursor& cursor;
    CEditHost& edit;
    CKeyState& keys;
    CPushButtonList& buttons;
    CMsgDialogList& dialogs;
    CTextFieldList& fields;
    CComboBoxList& combos;
    std::vector<std::pair<std::uint32_t, platform::WPARAM>>& screen;   // messages that reached the screen
};

}  // namespace widgettest
