/*
 * Finds a row of free ports by letting the system pick the first and trying the following numbers,
 * starting afresh when one is taken.
 */
#include "tools/testkit/free_ports.h"

#include "platform/tcp_socket.h"

namespace testkit {

namespace {
constexpr int kTries = 50;
}

int ListenInARow(std::span<platform::TcpListener* const> listeners)
{
    if (listeners.empty()) return 0;
    const int count = static_cast<int>(listeners.size());
    for (int attempt = 0; attempt < kTries; ++attempt) {
        for (platform::TcpListener* listener : listeners) listener->Close();
        if (!listeners[0]->Listen(0)) return 0;
        const int base = listeners[0]->Port();
        // Three listeners from 65534 would need port 65536, so such a base is dropped before the
        // cast below could wrap.
        bool all = base + count - 1 <= 0xFFFF;
        for (int i = 1; i < count && all; ++i) all = listeners[static_cast<std::size_t>(i)]->Listen(static_cast<std::uint16_t>(base + i));
        if (all) return base;
    }
    for (platform::TcpListener* listener : listeners) listener->Close();
    return 0;
}

}  // namespace testkit
