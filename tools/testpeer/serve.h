// `testpeer serve`: the peer as a standing broker for trying a client by hand.
#pragma once

#include <string>

struct ServeOptions {
    std::string dataDir;
    bool frameChecks = true;
};

// Listens on the broker ports of the settings (port base + 0, 1, 2) and logs every frame; runs until
// the process is ended. 1 when no port could be opened.
int Serve(const ServeOptions& options);
