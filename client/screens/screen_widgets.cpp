/*
 * Small helpers that let screens reach the dialogs, buttons, events and graphics of the global app
 * object, which must therefore exist before any of them is called.
 */
#include "client/screens/screen_widgets.h"

#include "client/app/game_app.h"
#include "platform/window.h"

namespace {

constexpr int kDialogX = 320, kDialogY = 240;

}  // namespace

void OpenPictureDialog(int picture, int seconds)
{
    g_pApp->m_pDialogs->NewDialog(kDialogX, kDialogY, picture, seconds, nullptr, nullptr);
}

bool CtrlHeld() { return g_pApp->m_hWnd->IsKeyHeld(platform::VK_CONTROL); }

void PostClickIfEnabled(int button)
{
    if (g_pApp->m_pButtons->IsEnabled(button)) g_pApp->m_pEvents->Post(kUiEventClick, button, 0);
}

void LeaveScreenWidgets(std::initializer_list<int> pictureBanks)
{
    CGameApp& app = *g_pApp;
    app.m_pGraphics->BeginFrame(0);
    // Banks are unloaded in the order given; an empty list unloads none, but the widgets still go.
    for (const int bank : pictureBanks) app.m_pGraphics->UnloadPictures(bank);
    app.m_pTextFields->ClearItems();
    app.m_pButtons->ClearItems();
    app.m_pDialogs->ClearItems();
}
