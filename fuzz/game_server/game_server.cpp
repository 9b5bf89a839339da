// The test peer's game server on arbitrary client frames. Four clients first take the whole road into
// one battle (logged in, in the waiting room, one room, teams, ready, started, loaded); then the input
// is a run of frames, each a client byte (which of the four), a 16-bit big-endian message id, a 16-bit
// big-endian length and the body as the server reads it. Every frame the server sends must be one the
// clients can read: turns of 17 bytes naming a slot, echoes led by a slot, no body past a frame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "client/net/body_writer.h"
#include "client/net/message_ids.h"
#include "tools/testpeer/lib/game_server.h"

namespace {

using gamepeer::Body;

constexpr int kClients = 4;
constexpr std::size_t kLargestFrameBody = 0xFFFF - 4;

void Check(bool condition)
{
    if (!condition) std::abort();
}

class CheckingOutput : public gamepeer::GameOutput {
public:
    void Send(gamepeer::GameClientId client, std::uint16_t id, const Body& body) override
    {
        Check(client >= 1 && client <= kClients);
        Check(body.size() <= kLargestFrameBody);
        switch (id) {
        case S_PLAY_TURN: Check(body.size() == 17 && body[16] < 8); break;
        case S_PLAY_RELAY:
        case S_PLAY_ITEMRELAY:
        case S_PLAY_DEAD:
        case S_PLAY_MASTER:
        case S_CHAT_CHATTING: Check(!body.empty() && body[0] < 8); break;
        case S_CHAT_START: Check(body.empty() || body.size() == 7u + 44u * body[6]); break;
        default: break;
        }
    }
    void Log(const std::string&) override {}
};

Body Fields(const std::function<void(CBodyWriter&)>& fill)
{
    Body body(256);
    CBodyWriter writer(body.data(), body.size());
    fill(writer);
    body.resize(writer.Size());
    return body;
}

void Frame(gamepeer::GameServer& server, int client, std::uint16_t id, const Body& body = {}, const std::string& login = {})
{
    server.Receive(client, gamepeer::ClientFrame{id, body, body, login});
}

// The road of every client into one started and loaded battle.
void Prologue(gamepeer::GameServer& server)
{
    for (int c = 1; c <= kClients; ++c) {
        const std::string id = "p" + std::to_string(c);
        server.Connect(c, "c" + std::to_string(c));
        Frame(server, c, C_LGIN_LOGIN2, {}, id);
        Frame(server, c, C_WAIT_LOGIN, {}, id);
        Frame(server, c, C_LOBY_WAIT);
        Frame(server, c, C_WAIT_ROOMLIST, Fields([](CBodyWriter& b) { b.PutU16(0); }));
    }
    Frame(server, 1, C_WAIT_MAKEROOM, Fields([](CBodyWriter& b) {
              b.PutText("fuzz", 20);
              b.PutU8(8);
              b.PutText("", 12);
          }));
    for (int c = 2; c <= kClients; ++c) {
        Frame(server, c, C_WAIT_JOINROOM, Fields([](CBodyWriter& b) {
                  b.PutU16(0);
                  b.PutText("", 12);
              }));
        Frame(server, c, C_CHAT_TEAM, Body{static_cast<std::uint8_t>((c - 1) % 2)});
        Frame(server, c, C_CHAT_READY, Body{1});
    }
    Frame(server, 1, C_CHAT_START, Body{0, 1});
    for (int c = 1; c <= kClients; ++c) Frame(server, c, C_PLAY_READY);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingOutput out;
    gamepeer::GameOptions options;
    options.maxTurns = 20;
    gamepeer::GameServer server(options, out);
    Prologue(server);
    std::size_t at = 0;
    while (data && at + 5 <= size) {
        const int client = data[at] % (kClients + 1);   // 0 leaves a client's connection
        const std::uint16_t id = static_cast<std::uint16_t>(data[at + 1] << 8 | data[at + 2]);
        const std::size_t length = static_cast<std::size_t>(data[at + 3] << 8 | data[at + 4]);
        at += 5;
        const std::size_t take = std::min(length, size - at);
        const Body body(data + at, data + at + take);
        at += take;
        if (client == 0) {
            server.Disconnect(1 + id % kClients);
        } else {
            Frame(server, client, id, body, "p" + std::to_string(client));
        }
    }
    return 0;
}
