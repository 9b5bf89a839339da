// `testpeer game`: the game server for several clients on one port, until a number of games is over.
//
// What it prints, one line per event (cN names a connection in accept order, R a room number, S a slot):
//   listen game PORT                     the port the clients' server list must name
//   accept cN / closed cN                a connection begins and ends
//   login cN ID                          the login and the game login (the password is never printed);
//   sent cN XXXX MESSAGE                 with the answers of the login road, whose lines these are
//   wait cN                              cN entered the waiting room
//   create room R cN slot 0 / join room R cN slot S / leave room R cN slot S / master room R slot S
//   start room R stage N event K players N by cN [boss slots MASK]   the mask (hexadecimal) in the boss mode
//   loaded room R                        every client of the battle reported ready: the first set-up goes out
//   turn room R K slot S                 the K-th S_PLAY_TURN of the battle, for slot S
//   turn-end room R slot S played|events the turn's player acted, or only the turn's events ran
//   relay room R slot S code C           a relay of slot S with sub-code C passed on to every client
//   item room R slot S id N              slot S used the item of id N (1-36; its C_PLAY_USEITEM)
//   dead room R slot S / left room R slot S / battle-master room R slot S
//   gameover room R winner W turns T (WHY, VERDICT)   WHY "one team left" or "turn limit"; VERDICT "most
//                                        living: N", or "K teams tied on N living: drawn from the seed"
//   prize room R team W P                the master's report of the winners' prize
//   battle-end room R [(abandoned)]      every client left the battle
//   refused ... / ignored ...            a frame a real server would refuse, or one nobody answers
//   games N                              the last line, when --games were played
// With --trace (always in `testpeer serve`) every frame is printed too: "recv cN XXXX MESSAGE [BODY]",
// "sent cN XXXX MESSAGE".
#pragma once

#include <cstdint>

#include "tools/testpeer/lib/game_client.h"

namespace gamepeer {

struct GameServeOptions {
    GameOptions game;
    std::uint16_t port = 0;   // 0: a free port
    bool frameChecks = true;
    int games = 0;            // exit after this many games ended (0: run until ended)
    bool trace = false;       // log every frame
};

// Logs "listen game PORT", then the server's lines, to standard output; returns 0 once `games` games
// have ended, 1 when the port cannot be opened.
int ServeGame(const GameServeOptions& options);

}  // namespace gamepeer
