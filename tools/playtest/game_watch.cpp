/*
 * Turns the text lines of the clients and the peer into a first failure and the closing lines.
 * ClientLine compares digests as they arrive, while PeerLine opens a record for each started game
 * and later marks it over, abandoned or cut short. Both depend on the order of the lines: a
 * client's screen changes decide which battle its next digests belong to, and a game over goes to
 * the room's newest open game. The closing lines say "digests agree" without checking, so Failure
 * has to be looked at before they are used.
 */
#include "tools/playtest/game_watch.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace {

// The whole word must be a number: "12x" is refused, though `out` then already holds 12.
bool ParseInt(std::string_view word, long& out)
{
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

std::vector<std::string> Words(std::string_view line)
{
    // Runs of blanks collapse here, so text that may hold blanks has to be cut from the raw line
    // instead.
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

GameWatch::GameWatch(int clients) : m_clients(static_cast<std::size_t>(clients)) {}

void GameWatch::Fail(const std::string& reason)
{
    if (!m_failure) m_failure = reason;
}

namespace {

constexpr int kPlayScreen = 6;
constexpr int kNoTeam = 200;   // the start line's team of an observer
constexpr long kEndOfBattle = -1;   // the shot number of a battle's end digest

}  // namespace

void GameWatch::CompareDigest(int client, const std::pair<int, long>& place, const std::string& hex,
                              const std::string& where)
{
    // try_emplace leaves an existing entry alone, so the first client to report a place stays the
    // reference for the others. A mismatch at place {1, 3} reads "shot 3 of game 2"; the first
    // battle is not numbered.
    const auto [it, first] = m_digests.try_emplace(place, client, hex);
    if (!first && it->second.second != hex)
        Fail("digests differ at " + where + (place.first > 0 ? " of game " + std::to_string(place.first + 1) : std::string()) +
             ": client " + std::to_string(it->second.first) + " " + it->second.second + ", client " +
             std::to_string(client) + " " + hex);
}

void GameWatch::ClientLine(int client, std::string_view line)
{
    if (client < 1 || client > static_cast<int>(m_clients.size())) return;
    Client& c = m_clients[static_cast<std::size_t>(client - 1)];
    c.lastLine = std::string(line);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    long value = 0;
    if (words[0] == "screen" && words.size() == 2 && ParseInt(words[1], value)) {
        // The previous screen is still the last entry here, so this must come before the push.
        // Screens 5, 6, 6, 5 count one battle left, at the final 5.
        if (!c.screens.empty() && c.screens.back() == kPlayScreen && value != kPlayScreen) ++c.battlesLeft;
        c.screens.push_back(static_cast<int>(value));
    } else if (words[0] == "error") {
        Fail("client " + std::to_string(client) + ": " + std::string(line));
    } else if (words[0] == "digest" && words.size() == 3 && words[1] == "end") {
        // The key takes the battle count as it stands now, so clients are compared only if they
        // report the end on the same side of leaving the play screen.
        CompareDigest(client, {c.battlesLeft, kEndOfBattle}, words[2], "the end");
    } else if (words[0] == "digest" && words.size() == 3 && ParseInt(words[1], value) && value != kEndOfBattle) {
        // A shot numbered -1 is kept out, as it would share the key of the end digest.
        CompareDigest(client, {c.battlesLeft, value}, words[2], "shot " + words[1]);
    }
}

GameWatch::Game* GameWatch::Running(long room)
{
    // A room can host several games, so the search runs from the newest. The pointer returned is
    // good until m_games grows.
    for (auto it = m_games.rbegin(); it != m_games.rend(); ++it)
        if (it->room == room && it->winner < 0 && !it->abandoned) return &*it;
    return nullptr;
}

void GameWatch::PeerLine(std::string_view line)
{
    const std::vector<std::string> words = Words(line);
    // login cN ACCOUNT (the account may hold blanks)
    if (words.size() >= 3 && words[0] == "login" && line.starts_with("login " + words[1] + " ")) {
        // The 7 is "login " plus the blank after the connection: "login c2 Ann Lee" is cut at 9
        // and gives "Ann Lee". The starts_with test makes sure that the offset fits the raw line.
        m_logins[words[1]] = std::string(line.substr(words[1].size() + 7));
        return;
    }
    // closed cN: a game of that connection that is not over yet is over for it
    if (words.size() == 2 && words[0] == "closed") {
        // A game already over keeps its result when a player leaves afterwards. The mark stays
        // even if a game over still arrives for an open one.
        for (Game& game : m_games)
            if (game.winner < 0 && !game.abandoned && game.teams.contains(words[1])) game.cutShort = true;
        return;
    }
    long room = 0;
    if (words.size() < 3 || words[1] != "room" || !ParseInt(words[2], room)) return;
    // start room R stage N event K players N by cN [boss slots M] teams cN:T ...
    if (words[0] == "start") {
        Game& game = m_games.emplace_back();
        game.room = room;
        const auto teams = std::find(words.begin(), words.end(), "teams");
        // Without the word "teams" the iterator is already at the end, and the game is kept with
        // no teams.
        for (auto it = teams == words.end() ? teams : teams + 1; it != words.end(); ++it) {
            // The last colon divides the word, so "c2:1" puts connection c2 on team 1; a word
            // without a number after it is skipped.
            const std::size_t colon = it->rfind(':');
            long team = 0;
            if (colon != std::string::npos && ParseInt(std::string_view(*it).substr(colon + 1), team))
                game.teams[it->substr(0, colon)] = static_cast<int>(team);
        }
        return;
    }
    // battle-end room R (abandoned)
    if (words[0] == "battle-end" && words.size() >= 4 && words[3] == "(abandoned)") {
        if (Game* game = Running(room)) game->abandoned = true;
        return;
    }
    // gameover room R winner W turns T (...)
    long winner = 0, turns = 0;
    if (words.size() >= 7 && words[0] == "gameover" && words[3] == "winner" && words[5] == "turns" &&
        ParseInt(words[4], winner) && ParseInt(words[6], turns)) {
        Game* game = Running(room);
        // A game over with no open game in its room gets a record of its own, without teams, so
        // LastOver still finds it.
        if (!game) {
            game = &m_games.emplace_back();
            game->room = room;
        }
        game->winner = static_cast<int>(winner);
        game->turns = static_cast<int>(turns);
        // The winner is set all the same, so GameOver turns true even for a game that
        // PersonSummary reports as cut short.
        if (m_bCutShort) game->cutShort = true;
        // The first opening and the last closing bracket are taken, so brackets inside the reason
        // survive.
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open)
            game->ending = std::string(line.substr(open + 1, close - open - 1));
    }
}

void GameWatch::PersonBeside(const std::vector<std::string>& opponentAccounts)
{
    // Having a set at all, even an empty one, is what makes Result look for the person's team.
    m_opponents.emplace(opponentAccounts.begin(), opponentAccounts.end());
}

void GameWatch::ClientEnded(int client, int exitCode)
{
    if (client < 1 || client > static_cast<int>(m_clients.size())) return;
    Client& c = m_clients[static_cast<std::size_t>(client - 1)];
    // A zero exit is stored too, since AllEnded asks whether there is a code, not which.
    c.exit = exitCode;
    if (exitCode < 0)
        Fail("client " + std::to_string(client) + " crashed (signal " + std::to_string(-exitCode) + ")");
    else if (exitCode != 0)
        Fail("client " + std::to_string(client) + " exited with code " + std::to_string(exitCode) +
             (c.lastLine.empty() ? "" : " after \"" + c.lastLine + "\""));
}

void GameWatch::GiveUp(const std::string& reason) { Fail(reason); }

bool GameWatch::AllEnded() const
{
    for (const Client& c : m_clients)
        if (!c.exit) return false;
    return true;
}

const GameWatch::Game* GameWatch::LastOver() const
{
    // Games stand in order of their start, so this finds the latest started of those that are
    // over, not the latest to finish.
    for (auto it = m_games.rbegin(); it != m_games.rend(); ++it)
        if (it->winner >= 0) return &*it;
    return nullptr;
}

std::string GameWatch::Result(const Game& game) const
{
    std::string result = std::to_string(m_clients.size()) + " clients, " + std::to_string(game.turns) +
                         " turns, digests agree, winner team " + std::to_string(game.winner);
    if (!game.ending.empty()) result += ", " + game.ending;
    if (!m_opponents) return result;
    // The person's connection: one that logged in with an account no opponent has.
    for (const auto& [connection, team] : game.teams) {
        // A connection with no known login is passed over, as it cannot be told from an
        // opponent's.
        const auto login = m_logins.find(connection);
        if (login == m_logins.end() || m_opponents->contains(login->second)) continue;
        // An observer is still the person, so the search ends here without naming a team.
        if (team != kNoTeam) result += ", the person's team " + std::to_string(team);
        break;
    }
    return result;
}

std::string GameWatch::Summary() const
{
    const Game* game = LastOver();
    return game ? "game: " + Result(*game) : "game: no game over";
}

std::vector<std::string> GameWatch::PersonSummary() const
{
    constexpr const char* kPersonEnded = "the person's client ended before the game was over";
    if (m_games.empty()) return {std::string("game: ") + kPersonEnded};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < m_games.size(); ++i) {
        const Game& game = m_games[i];
        // The cut-short mark is tested before the winner, because a game can carry both and its
        // result then does not count.
        lines.push_back("game " + std::to_string(i + 1) + ": " +
                        (game.cutShort        ? std::string(kPersonEnded)
                         : game.winner >= 0   ? Result(game)
                         : game.abandoned     ? std::string("every player left before the game was over")
                                              : std::string(kPersonEnded)));
    }
    return lines;
}
