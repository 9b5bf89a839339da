// What the test peer's game server keeps of one client connection, where the frames it sends go, and
// the options every room of the server follows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testpeer/lib/game_bodies.h"
#include "tools/testpeer/lib/item_deal.h"

namespace gamepeer {

using GameClientId = int;

// Where a client is on its road through the server.
enum class Place {
    Door,     // connected; the game login has not been accepted yet
    Lobby,
    Wait,     // the waiting room
    Shop,
    Room,
    Battle,   // loading, play and result screens
};
const char* PlaceName(Place place);

struct GameClient {
    static constexpr std::int32_t kStartMoney = 10000;

    GameClientId id = 0;
    std::string name;                 // the connection's name in the log
    std::string account;              // id of the last accepted login
    bool gameLogin = false;           // C_WAIT_LOGIN accepted
    Place place = Place::Door;
    bool shopFromRoom = false;
    int room = -1;                    // room number while in a room (or its battle)
    int slot = -1;
    std::int32_t money = kStartMoney;
    ItemSlots items{1, 2, 3, 4};      // the item ids dealt at the login (ItemDeal), or bought
    std::uint16_t waitPage = 0;       // the waiting-room page last asked for
    Body lastPage;                    // the page body last sent, empty before the first request

    PlayerCard Card() const;
};

// Where the game server's frames and log lines go: the sockets in the standing peer, a recorder in tests.
class GameOutput {
public:
    virtual ~GameOutput() = default;
    virtual void Send(GameClientId client, std::uint16_t id, const Body& body) = 0;
    virtual void Log(const std::string& line) = 0;
};

struct GameOptions {
    int maxTurns = 0;                 // played turns after which a battle ends (0: no limit)
    int stage = -1;                   // stage of every battle; -1: the room's map index
    int stageEvent = 0;               // stage event kind of every battle (0 none, 1 meteors, 2 earthquake, 3 mines)
    std::uint32_t seed = 1;           // start positions, random tanks, random maps, music
    int mapCount = 20;                // the program's map list (20, or 18 for the second program)
    std::optional<ItemSlots> items{}; // the item ids every account is dealt; none: drawn from the seed

    ItemDeal Deal() const { return {seed, items}; }
};

// The server's own generator (state x 214013 + 2531011, 15 bits a draw), apart from every other.
class PeerRandom {
public:
    explicit PeerRandom(std::uint32_t seed) : m_state(seed) {}
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

}  // namespace gamepeer
