#include "client/screens/screen_leave.h"

#include "client/app/game_app.h"

void LeaveScreen(CGameApp& app, std::initializer_list<int> pictureBanks)
{
    app.m_pGraphics->BeginFrame(0);
    for (const int bank : pictureBanks) app.m_pGraphics->UnloadPictures(bank);
    app.m_pTextFields->ClearItems();
    app.m_pButtons->ClearItems();
    app.m_pDialogs->ClearItems();
}
