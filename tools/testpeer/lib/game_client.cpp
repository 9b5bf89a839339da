/*
 * Names a client's place and makes the card that shows the client to others.
 */
#include "tools/testpeer/lib/game_client.h"

namespace gamepeer {

const char* PlaceName(Place place)
{
    switch (place) {
    case Place::Door: return "door";
    case Place::Lobby: return "lobby";
    case Place::Wait: return "waiting room";
    case Place::Shop: return "shop";
    case Place::Room: return "room";
    case Place::Battle: return "battle";
    }
    return "?";
}

PlayerCard GameClient::Card() const
{
    PlayerCard card;
    // The login id is shown, not `name`, the connection's log name.
    card.name = account;
    return card;
}

}  // namespace gamepeer
