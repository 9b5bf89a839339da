/*
 * Runs the broker's listeners and the game server in one process. The calling thread opens the
 * ports and starts the game host first, because the accept threads are given the game port when
 * they are created. An accepted client gets a detached thread of its own, which reads, logs and
 * answers frames until the connection ends. The calling thread then waits for the requested number
 * of games or, without one, on the accept threads, which do not return.
 */
#include "tools/testpeer/serve.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/net/message_ids.h"
#include "client/base/game_settings.h"
#include "platform/tcp_socket.h"
#include "tools/testkit/free_ports.h"
#include "tools/testpeer/lib/game_host.h"
#include "tools/testpeer/lib/peer_connection.h"
#include "tools/testpeer/lib/serve_answers.h"

namespace {

constexpr int kBrokerPorts = 3;
// The length of one read wait, not a limit on idleness: after a timeout Converse simply waits
// again.
constexpr int kIdleMs = 60000;

std::mutex g_logLock;

void Log(const std::string& line)
{
    // The lock keeps lines from different threads whole. The flush lets a caller reading through a
    // pipe see the port lines at once instead of when the buffer fills.
    std::lock_guard lock(g_logLock);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One client: its frames are logged and answered (by the areas' registered answers) until it goes.
void Converse(std::unique_ptr<PeerConnection> connection, std::string name, int gamePort, gamepeer::ItemDeal deal)
{
    Log("accept " + name);
    // The session works on the connection this function owns, so it must not be used after the
    // return below.
    ServeSession session{*connection, name, gamePort, Log, {}, deal};
    while (true) {
        PeerFrame frame;
        std::string error;
        const PeerConnection::Read r = connection->ReadFrame(kIdleMs, frame, error);
        if (r == PeerConnection::Read::TimedOut) continue;
        if (r != PeerConnection::Read::Frame) {
            Log("closed " + name + (error.empty() ? "" : ": " + error));
            return;
        }
        char id[8];
        std::snprintf(id, sizeof id, "%04X", frame.id);
        Log("recv " + name + " " + id + " " + MessageName(frame.id) + " [" + HexBytes(frame.body) + "]");
        AnswerFrame(session, frame);
    }
}

// The listener is borrowed and has to outlive this thread. Client numbers count accept attempts,
// so a failed one leaves a gap; the second attempt on port 7000 gives the name "7000/2".
void ListenOn(platform::TcpListener& listener, bool frameChecks, int gamePort, const gamepeer::ItemDeal& deal)
{
    for (int client = 1;; ++client) {
        auto connection = std::make_unique<PeerConnection>(frameChecks);
        if (!listener.Accept(connection->Socket(), -1)) continue;
        std::thread(Converse, std::move(connection), std::to_string(listener.Port()) + "/" + std::to_string(client),
                    gamePort, deal)
            .detach();
    }
}

}  // namespace

int Serve(const ServeOptions& options)
{
    std::vector<std::unique_ptr<platform::TcpListener>> listeners;
    for (int i = 0; i < kBrokerPorts; ++i) listeners.push_back(std::make_unique<platform::TcpListener>());
    if (options.brokerPort == 0) {
        // A row the peer holds from the start: the caller learns it from the lines below.
        platform::TcpListener* row[kBrokerPorts];
        for (int i = 0; i < kBrokerPorts; ++i) row[i] = listeners[static_cast<std::size_t>(i)].get();
        if (testkit::ListenInARow(row) == 0) {
            std::fprintf(stderr, "testpeer: no three free ports in a row on 127.0.0.1\n");
            return 1;
        }
    } else {
        // Zero was handled above, so only a negative value falls back to the settings. A base of
        // 7000 tries 7000, 7001 and 7002, and a port that cannot be opened does not stop the
        // others.
        const int base = options.brokerPort > 0 ? options.brokerPort : CurrentSettings().brokerPortBase;
        for (int i = 0; i < kBrokerPorts; ++i)
            if (!listeners[static_cast<std::size_t>(i)]->Listen(static_cast<std::uint16_t>(base + i)))
                std::fprintf(stderr, "testpeer: cannot listen on 127.0.0.1:%d\n", base + i);
    }
    // Listeners that did not open are recognised by port 0 and dropped before any thread uses
    // them; one open broker port is enough to go on.
    std::erase_if(listeners, [](const auto& listener) { return listener->Port() == 0; });
    for (const auto& listener : listeners) Log("listen broker " + std::to_string(listener->Port()));
    if (listeners.empty()) return 1;
    // The game server the broker's list names, on any free port; it logs every frame as the broker does.
    gamepeer::GameHost game(options.game.game, options.game.frameChecks, Log, true);
    if (!game.Start(0)) {
        std::fprintf(stderr, "testpeer: cannot listen for the game server\n");
        return 1;
    }
    if (!options.dataDir.empty()) Log("data " + options.dataDir);
    std::vector<std::thread> threads;
    // std::ref passes the listener itself rather than a copy. Its address is stable because the
    // vector holds pointers to the listeners.
    for (auto& listener : listeners)
        threads.emplace_back(ListenOn, std::ref(*listener), options.game.frameChecks, game.Port(), options.game.game.Deal());
    if (options.game.games > 0) {
        game.WaitForGames(options.game.games, -1);
        game.Stop();
        // This line must be flushed by Log, as _Exit is not bound to flush stdio. A normal return
        // would destroy joinable threads, which calls std::terminate.
        Log("games " + std::to_string(game.FinishedGames()));
        // The broker's threads wait in their reads and accepts without end: the process ends under them.
        std::_Exit(0);
    }
    for (auto& thread : threads) thread.join();
    return 0;
}
