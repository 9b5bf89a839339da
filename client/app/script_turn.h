// The scripted driver's view of the battle (`wait-turn`): whether the own turn is open for input, and
// whether the battle has been left; and of the room (`wait-room`, the room conditions): how many players
// it shows, who they are, and the own player's role. The driver lives on the platform floor and cannot
// see the battle, so the program installs these probes on it.
#pragma once

#include "platform/script_driver.h"

class CBattle;
class CGameApp;

// The own tank holds the turn and may still walk, aim and fire: it is the turn tank, has the turn, has
// not fired and is not out.
bool OwnTurnOpen(const CBattle& battle);

// The room screen's players and the own role, known once the room's full state (S_CHAT_STATUS_EXT) has
// come in this visit: until then the record still holds what an earlier room showed.
platform::RoomView RoomViewShown(const CGameApp& app);

class CScriptTurnProbe {
public:
    // Waiting before the play screen and during other players' turns; OwnTurn while OwnTurnOpen on the
    // play screen; Left once the play screen has been left, until a new battle loads.
    platform::ScriptTurn Probe(const CGameApp& app);

private:
    bool m_bBattleSeen = false;
};
