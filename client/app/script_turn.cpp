#include "client/app/script_turn.h"

#include "client/app/game_app.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/server_data/server_data.h"

bool OwnTurnOpen(const CBattle& battle)
{
    const CTank* own = battle.m_pMyTank;
    return own && own == battle.m_pTurnTank && own->m_bHasTurn && !own->m_bFired && !own->m_bDead;
}

platform::ScriptTurn CScriptTurnProbe::Probe(const CGameApp& app)
{
    using platform::ScriptTurn;
    if (app.m_iMode == kModeLoading) m_bBattleSeen = false;
    if (app.m_iMode == kModePlay) {
        m_bBattleSeen = true;
        return app.m_pBattle && OwnTurnOpen(*app.m_pBattle) ? ScriptTurn::OwnTurn : ScriptTurn::Waiting;
    }
    return m_bBattleSeen ? ScriptTurn::Left : ScriptTurn::Waiting;
}

int RoomPlayersShown(const CGameApp& app)
{
    if (app.m_iMode != kModeRoom || !app.m_pServerData) return 0;
    int players = 0;
    for (const std::uint8_t status : app.m_pServerData->m_abySlotStatus) players += status != 0;
    return players;
}
