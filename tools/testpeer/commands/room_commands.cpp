// Scenario commands of a room of the game server whose members are the scenario's connections: clients
// started at the room (the test options --enter-screen 5 --room-slot S) come in, the first creates the
// room (slot 0, the master) and the others join it (the next free slots); the room of the test peer's
// game server (lib/game_room.h) then answers their requests (state, team, tank, ready, map, settings,
// title, chat, start) until a given request has been answered.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "client/variant/build_profile.h"
#include "tools/testpeer/lib/client_frame.h"
#include "tools/testpeer/lib/game_host.h"
#include "tools/testpeer/lib/game_room.h"
#include "tools/testpeer/lib/scenario.h"

namespace {

constexpr std::uint16_t kRoomNumber = 1;
constexpr std::uint8_t kRoomLimit = 8;
constexpr int kPollMs = 5;

// The scenario's one room and its members, the room's frames written to their connections.
class RoomScene : public gamepeer::GameOutput {
public:
    gamepeer::GameRoom& Room(ScenarioContext& context)
    {
        m_context = &context;
        if (!m_room) {
            m_options.mapCount = static_cast<int>(Profile().roomMaps.size());
            m_room = std::make_unique<gamepeer::GameRoom>(kRoomNumber, "room", "", kRoomLimit, m_options, m_random,
                                                          *this, m_finishedGames);
        }
        return *m_room;
    }

    // A member for the connection, or an error text.
    gamepeer::GameClient* AddMember(ScenarioContext& context, const std::string& connection, const std::string& name,
                                    std::string& error)
    {
        if (!context.Connection(connection)) {
            error = "no connection called \"" + connection + "\"";
            return nullptr;
        }
        auto client = std::make_unique<gamepeer::GameClient>();
        client->id = static_cast<gamepeer::GameClientId>(m_members.size() + 1);
        client->name = connection;
        client->account = name;
        client->gameLogin = true;
        gamepeer::GameClient* added = client.get();
        m_connectionOf[client->id] = connection;
        m_members.push_back(std::move(client));
        return added;
    }

    const std::vector<std::unique_ptr<gamepeer::GameClient>>& Members() const { return m_members; }

    void Send(gamepeer::GameClientId client, std::uint16_t id, const gamepeer::Body& body) override
    {
        const std::string& name = m_connectionOf[client];
        PeerConnection* connection = m_context->Connection(name);
        if (!connection || !connection->WriteFrame(id, body)) {
            m_context->Log("unsent " + name + " " + MessageName(id));
            return;
        }
        m_context->Log("sent " + name + " " + MessageName(id));
    }
    void Log(const std::string& line) override { m_context->Log(line); }

private:
    ScenarioContext* m_context = nullptr;
    gamepeer::GameOptions m_options;
    gamepeer::PeerRandom m_random{1};
    int m_finishedGames = 0;
    std::unique_ptr<gamepeer::GameRoom> m_room;
    std::vector<std::unique_ptr<gamepeer::GameClient>> m_members;
    std::map<gamepeer::GameClientId, std::string> m_connectionOf;
};

RoomScene& Scene()
{
    static RoomScene scene;
    return scene;
}

// room-create CONN NAME / room-join CONN NAME
std::string Enter(ScenarioContext& context, const std::vector<std::string>& words, bool create)
{
    if (words.size() < 3) return "usage: " + words[0] + " CONN NAME";
    std::string error;
    gamepeer::GameRoom& room = Scene().Room(context);
    gamepeer::GameClient* client = Scene().AddMember(context, words[1], words[2], error);
    if (!client) return error;
    if (create) {
        if (!room.Empty()) return "the room was created already";
        room.Create(*client);
        return {};
    }
    const int slot = room.Join(*client, "");
    return slot >= 0 ? std::string() : "the room refused " + words[1];
}

std::string Create(ScenarioContext& context, const std::vector<std::string>& words) { return Enter(context, words, true); }
std::string Join(ScenarioContext& context, const std::vector<std::string>& words) { return Enter(context, words, false); }

// serve-room MESSAGE: the room answers every member until one of them sent MESSAGE.
std::string ServeRoom(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 2) return "usage: serve-room MESSAGE";
    const MessageInfo* until = FindMessageByName(words[1]);
    if (!until) return "\"" + words[1] + "\" is not a message name";
    gamepeer::GameRoom& room = Scene().Room(context);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(context.TimeoutMs());
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& member : Scene().Members()) {
            PeerConnection* connection = context.Connection(member->name);
            if (!connection || !connection->Socket().WaitReadable(kPollMs)) continue;
            PeerFrame frame;
            if (auto e = ReadClientFrame(*connection, context.TimeoutMs(), frame); !e.empty()) return member->name + ": " + e;
            context.Log("recv " + member->name + " " + MessageName(frame.id));
            gamepeer::ClientFrame read;
            std::string error;
            if (!gamepeer::ReadGameFrame(*connection, frame, read, error)) return error;
            room.Receive(*member, read.id, read.plain, read.wire);
            if (frame.id == until->id) return {};
        }
    }
    return "no " + words[1] + " within " + std::to_string(context.TimeoutMs()) + " ms";
}

const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"room-create", "CONN NAME", "the client on CONN creates the room as NAME (slot 0, master)",
                              Create}),
    ScenarioCommandRegistrar({"room-join", "CONN NAME", "the client on CONN joins the room as NAME (the next free slot)",
                              Join}),
    ScenarioCommandRegistrar({"serve-room", "MESSAGE", "the room answers its members until one of them sent MESSAGE",
                              ServeRoom}),
};

}  // namespace
