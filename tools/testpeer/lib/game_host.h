// The test peer's game server on TCP: every connection has a thread that reads its frames and checks
// what a real server checks before anything else (the frame check, the login digests, the keyed
// checksum of every enciphered body with the counter the client must be using); a frame that fails
// ends the connection ("refused NAME: WHY"). Frames that pass go, one at a time under one lock, to the
// login road the standing peer answers (serve_answers.h: approval, login reply, game login and notice)
// and to the GameServer, whose answers are written to the connections at once, so every client sees
// the server's messages in one order.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"
#include "tools/testpeer/lib/game_server.h"
#include "tools/testpeer/lib/peer_connection.h"
#include "tools/testpeer/lib/serve_answers.h"

namespace gamepeer {

// A client frame as the game server reads it, checked: login bodies against their digests (the counters
// follow them), enciphered bodies against their keyed checksums (their counter advances), relay bodies
// unscrambled. False with `error` when a real server would drop the connection.
bool ReadGameFrame(PeerConnection& connection, const PeerFrame& frame, ClientFrame& out, std::string& error);
// The frames of the login road, which the standing peer's registered answers reply to.
bool IsLoginRoad(std::uint16_t id);

class GameHost : private GameOutput {
public:
    using LogSink = std::function<void(const std::string&)>;

    // `frameChecks`: the program's frame format; `trace` logs every frame as the standing peer does
    // ("recv NAME XXXX MESSAGE [BODY]", "sent NAME XXXX MESSAGE").
    GameHost(const GameOptions& options, bool frameChecks, LogSink log, bool trace = false);
    ~GameHost() override;
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Listens on 127.0.0.1:port (0: a free port) and accepts clients on a thread of its own; logs
    // "listen game PORT". False when the port cannot be opened.
    bool Start(std::uint16_t port);
    int Port() const { return m_listener.Port(); }
    // Serves a connection accepted elsewhere (the standing peer's own listeners).
    void Adopt(std::unique_ptr<PeerConnection> connection);
    // Closes the listener and every connection and waits for their threads.
    void Stop();

    int FinishedGames() const;
    // Waits until `games` battles ended after a game over; false on time-out (a negative `timeoutMs`
    // waits without limit).
    bool WaitForGames(int games, int timeoutMs);

private:
    struct Connection {
        Connection(GameClientId id, std::string name, std::unique_ptr<PeerConnection> peer, LogSink log,
                   const ItemDeal& deal);
        GameClientId id;
        std::string name;
        std::unique_ptr<PeerConnection> peer;
        ServeSession session;   // the login road's view of the connection
        std::thread reader;
        bool done = false;
    };

    void AcceptLoop();
    void ReadLoop(Connection& connection);
    void Reap();
    void Emit(const std::string& line);

    // GameOutput (called with m_lock held)
    void Send(GameClientId client, std::uint16_t id, const Body& body) override;
    void Log(const std::string& line) override { Emit(line); }

    bool m_bFrameChecks;
    bool m_bTrace;
    LogSink m_log;
    std::mutex m_logLock;
    ItemDeal m_deal;             // the item ids each login reply gives its account

    mutable std::mutex m_lock;   // the server and the connection table
    std::condition_variable m_changed;
    GameServer m_server;
    std::map<GameClientId, std::unique_ptr<Connection>> m_connections;
    GameClientId m_nextId = 1;

    platform::TcpListener m_listener;
    std::thread m_acceptor;
    std::atomic<bool> m_bRunning{false};
};

}  // namespace gamepeer
