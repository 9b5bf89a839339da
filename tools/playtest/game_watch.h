// What a playtest learns from the lines of its processes: each client's screens, digests and errors, the
// peer's games (started, over, abandoned), and how each client ended; from these the verdict and the
// closing lines.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GameWatch {
public:
    explicit GameWatch(int clients);

    // A line of client `client` (1-based): "screen N", "error N", "digest SHOT HEX", "digest end HEX",
    // anything else. Shots are numbered from 1 in every battle: a digest belongs to the client's battle
    // since it last left the play screen; "digest end" is the battle's last, once its game is over.
    void ClientLine(int client, std::string_view line);
    // A line of the peer: "start room R ...", "gameover room R winner W turns T (...)" and
    // "battle-end room R (abandoned)" are the ones that count.
    void PeerLine(std::string_view line);
    // The client's exit code (negative: the signal that ended it).
    void ClientEnded(int client, int exitCode);
    // Ends the watch without a game over: `reason` is reported unless a failure came first.
    void GiveUp(const std::string& reason);

    // A game is over (the last of them, when there were several).
    bool GameOver() const { return LastOver() != nullptr; }
    int Turns() const { return LastOver() ? LastOver()->turns : 0; }
    bool AllEnded() const;
    // The first failure seen, if any: an error line, digests that differ, a crash, a failed script.
    const std::optional<std::string>& Failure() const { return m_failure; }
    // "game: N clients, T turns, digests agree, winner team W" once the game is over and nothing failed.
    std::string Summary() const;
    // Beside a person, how each game the peer started ended, once nothing failed: "game K: N clients, T
    // turns, digests agree, winner team W", "game K: every player left before the game was over" or, for
    // the game still running, "game K: the person's client ended before the game was over"; when no game
    // began, only "game: the person's client ended before the game was over".
    std::vector<std::string> PersonSummary() const;

    const std::vector<int>& Screens(int client) const { return m_clients.at(static_cast<std::size_t>(client - 1)).screens; }
    std::size_t DigestsCompared() const { return m_digests.size(); }

private:
    struct Client {
        std::vector<int> screens;
        std::string lastLine;
        std::optional<int> exit;
        int battlesLeft = 0;   // times the play screen was left: the battle its digests belong to
    };
    struct Game {
        long room = -1;
        int winner = -1;       // -1: not over
        int turns = 0;
        bool abandoned = false;
    };
    void Fail(const std::string& reason);
    const Game* LastOver() const;
    std::string Result(const Game& game) const;
    // The room's game that is neither over nor abandoned, if any.
    Game* Running(long room);

    std::vector<Client> m_clients;
    // Compares a client's digest with the first reported for the same place of a battle.
    void CompareDigest(int client, const std::pair<int, long>& place, const std::string& hex, const std::string& where);

    // (battle, shot number; kEndOfBattle for the battle's end) -> (first client that reported it, its digest)
    std::map<std::pair<int, long>, std::pair<int, std::string>> m_digests;
    std::vector<Game> m_games;   // in the order the peer started them
    std::optional<std::string> m_failure;
};
