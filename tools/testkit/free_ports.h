// Consecutive ports on the loopback interface for a test peer that plays a broker (the client adds a
// random 0 to 2 to the base port the settings name).
#pragma once

#include <span>

namespace platform {
class TcpListener;
}

namespace testkit {

// Listens on as many consecutive ports as there are listeners, the first a free port the system picks;
// the listeners keep them, so no other process can take one between the choice and the use. The first
// port; 0 (every listener closed) when no such row was found.
int ListenInARow(std::span<platform::TcpListener* const> listeners);

}  // namespace testkit
