// `testpeer game`: the game server for several clients on one port, until a number of games is over.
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
