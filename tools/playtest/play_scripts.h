// The clients' scripts of a playtest, written up front: the road from the logo to one shared room, then
// for each game the ready or the start, blocks of "wait for the own turn; walk; use an item; aim at the
// weakest enemy and fire" with values drawn from the seed, and the way back to the room. A used item
// leaves its slot: the four slots are each used once, in an order drawn from the seed, before a slot
// is used again (it may hold an item picked up or stolen since).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/testpeer/lib/item_deal.h"

struct PlayPlan {
    int clients = 2;                    // 2..4
    std::string program = "quorvane2";
    std::uint32_t seed = 1;
    int maxTurns = 12;                  // the battle's turn limit (the peer's --max-turns)
    bool person = false;                // client 1 is a person: the others' waits have no time limit
    int aimError = 60;                  // the largest miss of a shot in pixels, drawn per shot (0: none)
    int walker = 0;                     // this client (1-based) walks walkTicks ticks in each of its turns; 0: none
    int walkTicks = 0;
    int games = 1;                      // games each client plays before it quits; 0: game after game, until stopped
    bool bossMode = false;              // client 1 picks the boss mode once everybody is in the room
    int stageEvent = 0;                 // the stage event kind of the battle (the peer's --stage-event): 0 none,
                                        // 1 meteors, 2 earthquake, 3 mines
    int roomReadTicks = 0;              // client 1 reads the room this long before each start, and on until the
                                        // room's start countdown puts it out; it then makes a new room and starts
                                        // there (0: it starts as soon as it can)
    std::optional<gamepeer::ItemSlots> items{};   // the item ids the peer deals every client (--items);
                                                  // none: the peer draws each client's from the seed
};

// The team of client `client` (1-based) of `clients`: 0 and 1 in turn, so four clients play two against
// two; three play on teams 0, 1 and 2, since a room starts only on teams of equal size.
int PlayTeam(int client, int clients);

// The stage the game is played on, drawn from the seed among the room's `mapCount` maps (map 0 is the
// room's random choice, which the seed replaces).
int PlayStage(const PlayPlan& plan, int mapCount);

// The account of client `client`: "player1" ...
std::string PlayAccount(int client);

// The password client `client` types at login, drawn from the seed (never printed by anyone).
std::string PlayPassword(const PlayPlan& plan, int client);

// The whole script of client `client`; client 1 creates the room and starts the battle. Beside a person
// (plan.person) the others follow client 1 from room to room, game after game, and start a game
// themselves when one of them is the room's master. `snapshots`, when not empty, names a folder where the
// client writes a snapshot of every screen on its road (in a folder clientN of its own).
std::string PlayScript(const PlayPlan& plan, int client, const std::string& snapshots = {});
