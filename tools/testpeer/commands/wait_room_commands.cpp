// Scenario commands of the game server's waiting room: the rooms and users it lists, and a loop that
// answers a client's waiting-room requests (lists, chat echo, create and join, details, searches) until
// a given request has been answered.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "tools/testpeer/lib/client_frame.h"
#include "tools/testpeer/lib/scenario.h"
#include "tools/testpeer/lib/wait_room_server.h"

namespace {

// The scenario's one waiting room.
WaitRoomServer& Server()
{
    // Built on the first call and kept until the process ends, so the rooms and users that
    // wait-room and wait-user add are still there when serve-wait asks for answers.
    static WaitRoomServer server;
    return server;
}

// A word without the quotes that kept its blanks together.
std::string Unquoted(const std::string& word)
{
    // The size test keeps a word that is a lone quote as it is; without it, that one character
    // would count as both the opening and the closing quote and be stripped.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
    return word;
}

// Accepts only a whole decimal word from 0 to high. A failed parse can still change out: "9" with
// a high of 8 returns false but leaves 9 there, so callers must give up on false.
bool ParseSmall(const std::string& text, int high, int& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars stops at the first character it cannot use, so "8x" would pass as 8 without the
    // comparison of end with the end of the text.
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= high;
}

std::string Hex4(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    return text;
}

// wait-room NUMBER TITLE [LIMIT [PASSWORD [STATE]]]
std::string AddRoom(ScenarioContext&, const std::vector<std::string>& words)
{
    if (words.size() < 3) return "usage: wait-room NUMBER TITLE [LIMIT [PASSWORD [STATE]]]";
    gamepeer::RoomEntry room;
    // These defaults stand for the words left out. The words go by position, so a state can only
    // be given after a limit and a password.
    int number = 0, limit = 8, state = gamepeer::kRoomOpen;
    if (!ParseSmall(words[1], 0xFFFF, number)) return "\"" + words[1] + "\" is not a room number";
    if (words.size() > 3 && !ParseSmall(words[3], 8, limit)) return "\"" + words[3] + "\" is not a limit of 0 to 8";
    if (words.size() > 5 && !ParseSmall(words[5], 255, state)) return "\"" + words[5] + "\" is not a room state";
    // The narrowing casts here and below lose nothing, as ParseSmall has already held the number
    // to 0xFFFF, the limit to 8 and the state to 255.
    room.number = static_cast<std::uint16_t>(number);
    room.title = Unquoted(words[2]);
    room.limit = static_cast<std::uint8_t>(limit);
    room.state = static_cast<std::uint8_t>(state);
    Server().AddRoom(std::move(room), words.size() > 4 ? Unquoted(words[4]) : std::string());
    return {};
}

// wait-user NAME [GUILD]
std::string AddUser(ScenarioContext&, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: wait-user NAME [GUILD]";
    Server().AddUser({.name = Unquoted(words[1]), .guild = words.size() > 2 ? Unquoted(words[2]) : std::string()});
    return {};
}

// serve-wait CONN MESSAGE: answers the client's waiting-room requests until MESSAGE has been answered.
std::string ServeWait(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 3) return "usage: serve-wait CONN MESSAGE";
    PeerConnection* connection = context.Connection(words[1]);
    if (!connection) return "no connection called \"" + words[1] + "\"";
    const MessageInfo* until = FindMessageByName(words[2]);
    if (!until) return "\"" + words[2] + "\" is not a message name";

    // One deadline covers the whole command, not each frame: with a limit of 5000 ms and 3000 ms
    // already spent, the next read gets at most 2000.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(context.TimeoutMs());
    while (true) {
        // The cast drops fractions, so less than one millisecond left becomes 0 and ends the loop;
        // the read below is thus given a limit of at least 1 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "no " + words[2] + " within " + std::to_string(context.TimeoutMs()) + " ms";
        PeerFrame frame;
        if (auto failure = ReceiveClientFrame(*connection, static_cast<int>(left.count()), frame); !failure.empty())
            return failure;
        context.Log("recv " + words[1] + " " + Hex4(frame.id) + " " + MessageName(frame.id));
        const std::vector<std::uint8_t>& body = frame.body;
        // A request may bring several frames or none; they go out in the order given, and the
        // first one that cannot be written ends the command.
        for (const PeerFrame& answer : Server().Answer(frame.id, body)) {
            if (!connection->WriteFrame(answer.id, answer.body)) return "the frame could not be sent";
            context.Log("sent " + words[1] + " " + Hex4(answer.id) + " " + MessageName(answer.id));
        }
        // Tested after the answers have gone out, so the client has its reply to MESSAGE before
        // the script moves on. A request that got no answer frames ends the loop too.
        if (frame.id == until->id) return {};
    }
}

// Handlers get the command's own name as words[0], so their size checks count one more than the
// arguments: NUMBER TITLE needs 3 words.
const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"wait-room", "NUMBER TITLE [LIMIT [PASSWORD [STATE]]]",
                              "a room of the waiting room (state 0 open, 3 empty, others in play)", AddRoom}),
    ScenarioCommandRegistrar({"wait-user", "NAME [GUILD]", "a user of the waiting room's user list", AddUser}),
    ScenarioCommandRegistrar({"serve-wait", "CONN MESSAGE",
                              "answer the client's waiting-room requests until MESSAGE has been answered", ServeWait}),
};

}  // namespace
