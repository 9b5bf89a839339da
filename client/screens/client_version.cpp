/*
 * Reads the pieces through g_pApp, which must be set before the call.
 */
#include "client/screens/client_version.h"

#include "client/app/game_app.h"

std::uint16_t ClientVersionWord()
{
    const CGameApp& app = *g_pApp;
    return static_cast<std::uint16_t>(app.m_iVerPartA * 100 + app.m_iVerPartB * 10 + app.m_iVerPartC);
}
