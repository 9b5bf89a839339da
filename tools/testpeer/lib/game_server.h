// The test peer as the game server of several clients at once, as the game's servers would be: the
// login answers, the lobby (the message board and the ranking, money, options kept per account, the
// way to the waiting room), the waiting room
// (room pages kept current, users, chat, creating and joining rooms, the shop), the rooms and their
// battles (game_room.h, game_battle.h). It is a state machine per client and per room, driven by the
// frames of each client as the server reads them; the transport (game_host.h) checks frames, cipher
// counters and login digests before a frame gets here.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tools/testpeer/lib/game_client.h"
#include "tools/testpeer/lib/game_room.h"
#include "tools/testpeer/lib/peer_board.h"

struct COptionValues;

namespace gamepeer {

// A client frame as the server reads it.
struct ClientFrame {
    std::uint16_t id = 0;
    Body plain;             // deciphered (with its padding zeros), relay bodies unscrambled
    Body wire;              // the body as it came
    std::string loginId;    // a login body whose digest checked out: its id
};

class GameServer {
public:
    GameServer(const GameOptions& options, GameOutput& out);
    ~GameServer();

    void Connect(GameClientId id, const std::string& name);
    void Receive(GameClientId id, const ClientFrame& frame);
    void Disconnect(GameClientId id);

    // Battles that ended after a game over, over every room.
    int FinishedGames() const { return m_finishedGames; }
    const GameClient* Client(GameClientId id) const;
    const GameRoom* Room(int number) const;

private:
    GameClient* Find(GameClientId id);
    bool Refuse(const GameClient& client, std::uint16_t id, const std::string& why);
    bool LoginMessage(GameClient& client, const ClientFrame& frame);
    bool LobbyMessage(GameClient& client, const ClientFrame& frame);
    bool BoardMessage(GameClient& client, const ClientFrame& frame);
    bool RankingMessage(GameClient& client, const ClientFrame& frame);
    bool WaitMessage(GameClient& client, const ClientFrame& frame);
    bool ShopMessage(GameClient& client, const ClientFrame& frame);
    bool AnywhereMessage(GameClient& client, const ClientFrame& frame);
    void MakeRoom(GameClient& client, const Body& plain);
    void JoinRoom(GameClient& client, const Body& plain);
    GameRoom* RoomOf(const GameClient& client);
    // Every client in the waiting room whose page changed gets it again.
    void PushPages();
    Body PageBody(int page) const;
    std::vector<RoomEntry> RoomEntries() const;

    GameOptions m_options;
    GameOutput& m_out;
    PeerRandom m_random;
    std::map<GameClientId, std::unique_ptr<GameClient>> m_clients;
    std::map<int, std::unique_ptr<GameRoom>> m_rooms;
    PeerBoard m_board;
    // The options each account saved (C_OPTION_SAVE), answered to its later C_OPTION_LOAD.
    std::map<std::string, std::unique_ptr<COptionValues>> m_savedOptions;
    int m_finishedGames = 0;
};

}  // namespace gamepeer
