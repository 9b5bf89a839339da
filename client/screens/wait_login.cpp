/*
 * Takes the refusal path first, then marks the login answered for every code alike.
 */
#include "client/screens/wait_login.h"

#include "client/app/game_app.h"

int OnWaitLogin(CGameApp& app, const std::uint8_t* body, int size)
{
    if (size < 1) return -1;
    const int code = body[0];
    if (code != 0) app.FailToErrorScreen(kErrorLoginRefused);
    app.m_bGameLoginOk = 1;
    return code;
}
