// Bodies the test peer sends as broker and as the game server's login: the server list of
// S_BROKER_TIME and an accepted S_LGIN_LOGIN2 reply in the program's layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ServerListEntry {
    std::string name;                          // the client joins only names holding "600"
    std::array<std::uint8_t, 4> address{127, 0, 0, 1};
    std::uint16_t port = 0;                    // port base
    std::uint8_t ports = 1;                    // port count
    std::uint16_t load = 10;
    std::uint16_t delay = 10;                  // 1..3999 answers; 0 never counts; 4000 and more time out
    std::uint8_t open = 1;
};

// S_BROKER_TIME: the count (`announced` when not negative), then a 52-byte record per entry.
std::vector<std::uint8_t> BuildServerList(const std::vector<ServerListEntry>& entries, int announced = -1);

// An accepted S_LGIN_LOGIN2 of `size` bytes (72, or 76 for the second program) for `id`, naming the
// game server at `address` (the client starts no relogin when it is the joined row's).
std::vector<std::uint8_t> BuildAcceptedLogin(const std::string& id, std::size_t size,
                                             const std::array<std::uint8_t, 4>& address = {127, 0, 0, 1},
                                             const std::array<std::uint8_t, 4>& items = {1, 2, 3, 4});
