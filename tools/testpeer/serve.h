// `testpeer serve`: the peer as a standing broker for trying a client by hand.
#pragma once

#include <string>

struct ServeOptions {
    std::string dataDir;
    bool frameChecks = true;
};

// Listens on the broker ports of the settings (port base + 0, 1, 2) and on a game port the broker's list
// names, logs every frame and answers what the areas registered (serve_answers.h); runs until the
// process is ended. 1 when no broker port could be opened.
int Serve(const ServeOptions& options);
