/*
 * Tears a screen down through the app's shared graphics and widget lists; the caller chooses
 * whether the information strip goes too.
 */
#include "client/screens/screen_leave.h"

#include "client/app/game_app.h"

void LeaveScreen(CGameApp& app, InfoStrip strip)
{
    app.m_pGraphics->BeginFrame(0);
    if (strip == InfoStrip::Unload) app.m_pGraphics->UnloadPictures(kInfoStripPictures);
    app.m_pGraphics->UnloadPictures(kScreenSheetPictures);
    app.m_pTextFields->ClearItems();
    app.m_pButtons->ClearItems();
    app.m_pDialogs->ClearItems();
}
