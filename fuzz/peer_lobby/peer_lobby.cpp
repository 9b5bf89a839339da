// The test peer's lobby on arbitrary requests: two logged-in clients in the lobby, then a run of frames,
// each a client byte (which of the two), a byte choosing one of the lobby's requests, a 16-bit
// big-endian length and the body. Every answer must be one the clients read without fault: board pages
// of at most 15 posts, a post whose content is all there, ranking pages, options that load.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "client/data/lzh_codec.h"
#include "client/net/body_reader.h"
#include "client/net/message_ids.h"
#include "client/screens/option_block.h"
#include "client/server_data/server_data.h"
#include "tools/testpeer/lib/game_server.h"

namespace {

using gamepeer::Body;

constexpr int kClients = 2;
constexpr std::array<std::uint16_t, 13> kRequests = {
    C_LOBY_BOARDLIST, C_LOBY_BOARDNEXT, C_LOBY_BOARDREAD, C_LOBY_BOARDPREV, C_LOBY_BOARDNEXTPOST,
    C_LOBY_BOARDDELETE, C_LOBY_BOARDWRITE, C_LOBY_RANKFIND, C_LOBY_RANKPAGE, C_LOBY_RANKING,
    C_LOBY_RANKDATE, C_OPTION_SAVE, C_OPTION_LOAD,
};

void Check(bool condition)
{
    if (!condition) std::abort();
}

void CheckPost(const Body& body)
{
    CBodyReader r(body.data(), body.size());
    if (r.ReadI32() == -100) {
        Check(r.Remaining() == 0);
        return;
    }
    r.Skip(12);
    r.Skip(r.ReadU8());
    r.Skip(8);
    Check(r.Skip(r.ReadU16()) && !r.Failed() && r.Remaining() == 0);
}

class CheckingOutput : public gamepeer::GameOutput {
public:
    void Send(gamepeer::GameClientId client, std::uint16_t id, const Body& body) override
    {
        Check(client >= 1 && client <= kClients);
        CServerData data;
        CLzhCodec codec;
        COptionValues values;
        switch (id) {
        case S_LOBY_BOARDLIST: Check(!body.empty() && body[0] <= 15 && data.ParseBoardList(body.data(), body.size()) >= 0); break;
        case S_LOBY_BOARDREAD: CheckPost(body); break;
        case S_LOBY_RANKING: Check(body.empty() || (body[0] <= 15 && body.size() == 1u + 22u * body[0])); break;
        case S_LOBY_RANKDATE: Check(body.size() >= 4 && body.size() == 3u + 4u * body[2]); break;
        case S_OPTION_LOAD: Check(ReadOptionLoad(body.data(), body.size(), codec, values) != OptionLoadForm::Malformed); break;
        case S_LOBY_BOARDWRITE:
        case S_LOBY_BOARDDELETE:
        case S_OPTION_SAVE: Check(body.size() == 1); break;
        default: break;
        }
    }
    void Log(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckingOutput out;
    gamepeer::GameServer server(gamepeer::GameOptions{}, out);
    for (int c = 1; c <= kClients; ++c) {
        const std::string id = "p" + std::to_string(c);
        server.Connect(c, "c" + std::to_string(c));
        server.Receive(c, gamepeer::ClientFrame{C_LGIN_LOGIN2, {}, {}, id});
        server.Receive(c, gamepeer::ClientFrame{C_WAIT_LOGIN, {}, {}, id});
    }
    std::size_t at = 0;
    while (size - at >= 4) {
        const int client = 1 + data[at] % kClients;
        const std::uint16_t id = kRequests[data[at + 1] % kRequests.size()];
        const std::size_t length = std::min<std::size_t>((std::size_t{data[at + 2]} << 8) | data[at + 3], size - at - 4);
        at += 4;
        const Body body(data + at, data + at + length);
        at += length;
        server.Receive(client, gamepeer::ClientFrame{id, body, body, {}});
    }
    return 0;
}
