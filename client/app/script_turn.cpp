/*
 * Reads the application's current screen and battle or room state for the script driver, changing
 * nothing in them; only CScriptTurnProbe keeps something between calls.
 */
#include "client/app/script_turn.h"

#include <cstring>

#include "client/app/game_app.h"
#include "client/battle/battle.h"
#include "client/battle/tank.h"
#include "client/net/message_ids.h"
#include "client/server_data/server_data.h"
#include "platform/event_lines.h"

bool OwnTurnOpen(const CBattle& battle)
{
    const CTank* own = battle.m_pMyTank;
    // The null test comes first, because two null tank pointers would compare equal.
    return own && own == battle.m_pTurnTank && own->m_bHasTurn && !own->m_bFired && !own->m_bDead;
}

platform::ScriptTurn CScriptTurnProbe::Probe(const CGameApp& app)
{
    using platform::ScriptTurn;
    // Loading clears the flag, so a second battle starts with Waiting and not with the Left of the
    // first.
    if (app.m_iMode == kModeLoading) m_bBattleSeen = false;
    if (app.m_iMode == kModePlay) {
        m_bBattleSeen = true;
        return app.m_pBattle && OwnTurnOpen(*app.m_pBattle) ? ScriptTurn::OwnTurn : ScriptTurn::Waiting;
    }
    return m_bBattleSeen ? ScriptTurn::Left : ScriptTurn::Waiting;
}

platform::RoomView RoomViewShown(const CGameApp& app)
{
    platform::RoomView view;
    if (app.m_iMode != kModeRoom || !app.m_pServerData || platform::ReceivedOnScreen(S_CHAT_STATUS_EXT) == 0)
        return view;
    const CServerData& data = *app.m_pServerData;
    view.known = true;
    // Slots with status 0 are skipped, and strnlen bounds a name that fills its array without a
    // terminator.
    for (std::size_t slot = 0; slot < std::size(data.m_abySlotStatus); ++slot)
        if (data.m_abySlotStatus[slot] != 0)
            view.players.emplace_back(data.m_aszName[slot], strnlen(data.m_aszName[slot], sizeof data.m_aszName[slot]));
    view.master = data.m_bIAmMaster != 0;
    view.ready = data.m_bMyReady != 0;
    return view;
}
