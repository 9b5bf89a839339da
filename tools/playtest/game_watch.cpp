#include "tools/playtest/game_watch.h"

#include <charconv>
#include <sstream>

namespace {

bool ParseInt(std::string_view word, long& out)
{
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

std::vector<std::string> Words(std::string_view line)
{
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

void GameWatch::ClientLine(int client, std::string_view line)
{
    if (client < 1 || client > static_cast<int>(m_clients.size())) return;
    Client& c = m_clients[static_cast<std::size_t>(client - 1)];
    c.lastLine = std::string(line);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) return;
    long value = 0;
    if (words[0] == "screen" && words.size() == 2 && ParseInt(words[1], value)) {
        c.screens.push_back(static_cast<int>(value));
    } else if (words[0] == "error") {
        Fail("client " + std::to_string(client) + ": " + std::string(line));
    } else if (words[0] == "digest" && words.size() == 3 && ParseInt(words[1], value)) {
        const auto [it, first] = m_digests.try_emplace(value, client, words[2]);
        if (!first && it->second.second != words[2])
            Fail("digests differ at shot " + words[1] + ": client " + std::to_string(it->second.first) + " " +
                 it->second.second + ", client " + std::to_string(client) + " " + words[2]);
    }
}

void GameWatch::PeerLine(std::string_view line)
{
    const std::vector<std::string> words = Words(line);
    // gameover room R winner W turns T (...)
    long winner = 0, turns = 0;
    if (words.size() >= 7 && words[0] == "gameover" && words[3] == "winner" && words[5] == "turns" &&
        ParseInt(words[4], winner) && ParseInt(words[6], turns)) {
        m_winner = static_cast<int>(winner);
        m_turns = static_cast<int>(turns);
    }
}

void GameWatch::ClientEnded(int client, int exitCode)
{
    if (client < 1 || client > static_cast<int>(m_clients.size())) return;
    Client& c = m_clients[static_cast<std::size_t>(client - 1)];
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

std::string GameWatch::Summary() const
{
    return "game: " + std::to_string(m_clients.size()) + " clients, " + std::to_string(m_turns) +
           " turns, digests agree, winner team " + std::to_string(m_winner);
}
