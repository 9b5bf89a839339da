// What `testpeer serve` answers. Each area of the game registers its answers to the frames a client
// sends (one file per area under tools/testpeer/commands/); every frame is offered to them in turn and
// the first that takes it replies. A frame nobody takes is only logged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/testpeer/lib/item_deal.h"
#include "tools/testpeer/lib/peer_connection.h"

// One client connection of the standing peer.
struct ServeSession {
    PeerConnection& connection;
    std::string name;                                // for the log
    int gamePort = 0;                                // where the peer's game server listens
    std::function<void(const std::string&)> log;
    std::string account;                             // id of the last login this connection made
    gamepeer::ItemDeal deal{};                       // the item ids the login reply gives an account

    // Sends a frame and logs it; false when the connection is gone.
    bool Reply(std::uint16_t id, const std::vector<std::uint8_t>& body);
};

// True when the answer took the frame (it replied, or chose to stay silent).
using ServeAnswer = bool (*)(ServeSession& session, const PeerFrame& frame);

std::vector<ServeAnswer>& ServeAnswers();

struct ServeAnswerRegistrar {
    explicit ServeAnswerRegistrar(ServeAnswer answer) { ServeAnswers().push_back(answer); }
};

// Offers the frame to every registered answer until one takes it.
bool AnswerFrame(ServeSession& session, const PeerFrame& frame);
