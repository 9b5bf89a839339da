// What a playtest learns from the lines of its processes: each client's screens, digests and errors, the
// peer's games (started, over, abandoned), and how each client ended; from these the verdict and the
// closing lines.
#pragma once

#include <map>
#include <optional>
#include <set>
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
    // A line of the peer: "login cN ACCOUNT", "start room R ... teams cN:T ...", "gameover room R winner W
    // turns T (ENDING)", "battle-end room R (abandoned)" and "closed cN" are the ones that count.
    void PeerLine(std::string_view line);
    // The client's exit code (negative: the signal that ended it).
    void ClientEnded(int client, int exitCode);
    // Ends the watch without a game over: `reason` is reported unless a failure came first.
    void GiveUp(const std::string& reason);
    // Client 1 is a person, who logs in with any account; the other clients log in with these. The
    // person's team is then named in the closing lines.
    void PersonBeside(const std::vector<std::string>& opponentAccounts);
    // The run is ending (an interrupt, or the person's client ended): a game over from now on comes of
    // clients that are going, and decides nothing.
    void CutShort() { m_bCutShort = true; }

    // A game is over (the last of them, when there were several).
    bool GameOver() const { return LastOver() != nullptr; }
    int Turns() const { return LastOver() ? LastOver()->turns : 0; }
    bool AllEnded() const;
    // The first failure seen, if any: an error line, digests that differ, a crash, a failed script.
    const std::optional<std::string>& Failure() const { return m_failure; }
    // "game: N clients, T turns, digests agree, winner team W, ENDING" once the game is over and nothing
    // failed; ENDING is how the peer says the game ended ("knock-out", "turn limit: more living tanks",
    // "turn limit: a tie drawn from the seed").
    std::string Summary() const;
    // Beside a person, how each game the peer started ended, once nothing failed: "game K: N clients, T
    // turns, digests agree, winner team W, ENDING, the person's team P", "game K: every player left before
    // the game was over" or, for a game still running or cut short (its game over came after a player's
    // client ended, or after CutShort), "game K: the person's client ended before the game was over";
    // when no game began, only "game: the person's client ended before the game was over".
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
        std::string ending;    // the game-over line's reason
        bool abandoned = false;
        bool cutShort = false; // a player's client ended during it (or the run was ending)
        std::map<std::string, int> teams;   // the players' connections and their teams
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
    bool m_bCutShort = false;
    // Beside a person: the opponents' accounts, and the accounts each connection logged in with.
    std::optional<std::set<std::string>> m_opponents;
    std::map<std::string, std::string> m_logins;
};
