// What a playtest learns from the lines of its processes: each client's screens, digests and errors, the
// peer's game over, and how each client ended; from these the verdict and the closing line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameWatch {
public:
    explicit GameWatch(int clients);

    // A line of client `client` (1-based): "screen N", "error N", "digest SHOT HEX", anything else.
    void ClientLine(int client, std::string_view line);
    // A line of the peer: "gameover room R winner W turns T (...)" is the one that counts.
    void PeerLine(std::string_view line);
    // The client's exit code (negative: the signal that ended it).
    void ClientEnded(int client, int exitCode);
    // Ends the watch without a game over: `reason` is reported unless a failure came first.
    void GiveUp(const std::string& reason);

    bool GameOver() const { return m_winner >= 0; }
    int Turns() const { return m_turns; }
    bool AllEnded() const;
    // The first failure seen, if any: an error line, digests that differ, a crash, a failed script.
    const std::optional<std::string>& Failure() const { return m_failure; }
    // "game: N clients, T turns, digests agree, winner team W" once the game is over and nothing failed.
    std::string Summary() const;

    const std::vector<int>& Screens(int client) const { return m_clients.at(static_cast<std::size_t>(client - 1)).screens; }
    std::size_t DigestsCompared() const { return m_digests.size(); }

private:
    struct Client {
        std::vector<int> screens;
        std::string lastLine;
        std::optional<int> exit;
    };
    void Fail(const std::string& reason);

    std::vector<Client> m_clients;
    // shot number -> (first client that reported it, its digest)
    std::map<long, std::pair<int, std::string>> m_digests;
    int m_winner = -1;
    int m_turns = 0;
    std::optional<std::string> m_failure;
};
