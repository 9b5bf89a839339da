// Scenario commands of the front door: the broker's server list pointing at the peer's own game
// servers, and the game server's accepted login reply in the program's layout.
#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "client/variant/build_profile.h"
#include "tools/testpeer/lib/front_door_bodies.h"
#include "tools/testpeer/lib/scenario.h"

namespace {

bool ParseNumber(const std::string& text, long long high, long long& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= high;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// NAME,LISTENER,DELAY,LOAD[,OPEN[,PORTS]]: LISTENER is a listener's name (its port) or a port number.
// Double quotes (for names with blanks) are not part of the row.
std::string ParseRow(ScenarioContext& context, const std::string& word, ServerListEntry& entry)
{
    std::string text = word;
    std::erase(text, '"');
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() < 4 || parts.size() > 6) return "row \"" + text + "\" is not NAME,LISTENER,DELAY,LOAD[,OPEN[,PORTS]]";
    entry.name = parts[0];
    long long value = 0;
    if (const platform::TcpListener* listener = context.Listener(parts[1])) {
        entry.port = static_cast<std::uint16_t>(listener->Port());
    } else if (ParseNumber(parts[1], 0xFFFF, value)) {
        entry.port = static_cast<std::uint16_t>(value);
    } else {
        return "\"" + parts[1] + "\" is neither a listener nor a port";
    }
    if (!ParseNumber(parts[2], 0xFFFF, value)) return "bad delay \"" + parts[2] + "\"";
    entry.delay = static_cast<std::uint16_t>(value);
    if (!ParseNumber(parts[3], 0xFFFF, value)) return "bad load \"" + parts[3] + "\"";
    entry.load = static_cast<std::uint16_t>(value);
    if (parts.size() > 4) {
        if (!ParseNumber(parts[4], 0xFF, value)) return "bad open flag \"" + parts[4] + "\"";
        entry.open = static_cast<std::uint8_t>(value);
    }
    if (parts.size() > 5) {
        if (!ParseNumber(parts[5], 0xFF, value)) return "bad port count \"" + parts[5] + "\"";
        entry.ports = static_cast<std::uint8_t>(value);
    }
    return {};
}

// server-list CONN [ROW...]: S_BROKER_TIME with one record per row, every address 127.0.0.1.
std::string ServerList(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: server-list CONN [NAME,LISTENER,DELAY,LOAD[,OPEN[,PORTS]]...]";
    PeerConnection* connection = context.Connection(words[1]);
    if (!connection) return "no connection called \"" + words[1] + "\"";
    std::vector<ServerListEntry> entries;
    for (std::size_t i = 2; i < words.size(); ++i) {
        ServerListEntry entry;
        if (auto error = ParseRow(context, words[i], entry); !error.empty()) return error;
        entries.push_back(entry);
    }
    if (!connection->WriteFrame(S_BROKER_TIME, BuildServerList(entries))) return "the frame could not be sent";
    context.Log("sent " + words[1] + " F007 S_BROKER_TIME " + std::to_string(entries.size()) + " rows");
    return {};
}

// login-accept CONN ID [A.B.C.D]: an accepted S_LGIN_LOGIN2 for ID in the program's layout, naming the
// game server at the address (default 127.0.0.1; 0.0.0.0 names none, so the client starts no relogin).
std::string LoginAccept(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() != 3 && words.size() != 4) return "usage: login-accept CONN ID [A.B.C.D]";
    PeerConnection* connection = context.Connection(words[1]);
    if (!connection) return "no connection called \"" + words[1] + "\"";
    std::array<std::uint8_t, 4> address{127, 0, 0, 1};
    if (words.size() == 4) {
        const std::vector<std::string> octets = Split(words[3], '.');
        long long value = 0;
        if (octets.size() != 4) return "\"" + words[3] + "\" is not an address A.B.C.D";
        for (std::size_t i = 0; i < 4; ++i) {
            if (!ParseNumber(octets[i], 0xFF, value)) return "\"" + words[3] + "\" is not an address A.B.C.D";
            address[i] = static_cast<std::uint8_t>(value);
        }
    }
    if (!connection->WriteFrame(S_LGIN_LOGIN2, BuildAcceptedLogin(words[2], Profile().loginReplySize, address)))
        return "the frame could not be sent";
    context.Log("sent " + words[1] + " 1107 S_LGIN_LOGIN2 accepted");
    return {};
}

const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"server-list", "CONN [NAME,LISTENER,DELAY,LOAD[,OPEN[,PORTS]]...]",
                              "the broker's server list; LISTENER names a listener (its port) or is a port", ServerList}),
    ScenarioCommandRegistrar({"login-accept", "CONN ID [A.B.C.D]",
                              "an accepted login reply for ID in the program's layout, naming the game server's address",
                              LoginAccept}),
};

}  // namespace
