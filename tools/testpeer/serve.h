// `testpeer serve`: the peer as a standing broker and game server, for trying a client by hand and for
// whole games of several clients.
#pragma once

#include <string>

#include "tools/testpeer/lib/game_serve.h"

struct ServeOptions {
    std::string dataDir;
    gamepeer::GameServeOptions game;   // its port is not used: the game server takes a free one
    int brokerPort = -1;               // the broker's first port: -1 the settings' base, 0 a free row of three
};

// Listens on the broker ports of the settings (port base + 0, 1, 2; or of `brokerPort`), whose frames are logged and
// answered as the areas registered (serve_answers.h), and runs the game server (lib/game_host.h) on a
// free port the broker's list names. Runs until the process is ended, or until the game server's
// --games are over (0 then). 1 when no broker port or no game port could be opened.
int Serve(const ServeOptions& options);
