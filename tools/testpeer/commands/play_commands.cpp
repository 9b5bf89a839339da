// Scenario commands of the battle as a game server answers it: the relay echo, which hands the client's
// own relay back to it (and every other client) with the sender's slot, as the battle only acts on the
// echo.
#include <charconv>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "tools/testpeer/lib/client_frame.h"
#include "tools/testpeer/lib/game_bodies.h"
#include "tools/testpeer/lib/scenario.h"

namespace {

bool ParseByte(const std::string& text, long long& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= 0xFF;
}

// echo-relay CONN SLOT [SUBCODE]: the client's next frame on CONN is C_PLAY_RELAY or C_PLAY_ITEMRELAY
// (with this sub-code, when given); it goes back as S_PLAY_RELAY or S_PLAY_ITEMRELAY from SLOT.
std::string EchoRelay(ScenarioContext& context, const std::vector<std::string>& words)
{
    if (words.size() < 3 || words.size() > 4) return "usage: echo-relay CONN SLOT [SUBCODE]";
    PeerConnection* connection = context.Connection(words[1]);
    if (!connection) return "no connection called \"" + words[1] + "\"";
    long long slot = 0, sub = -1;
    if (!ParseByte(words[2], slot)) return "\"" + words[2] + "\" is not a slot";
    if (words.size() == 4 && !ParseByte(words[3], sub)) return "\"" + words[3] + "\" is not a sub-code";

    PeerFrame frame;
    if (auto e = ReadClientFrame(*connection, context.TimeoutMs(), frame); !e.empty()) return e;
    const std::string name = MessageName(frame.id);
    context.Log("recv " + words[1] + " " + name);
    if (frame.id != C_PLAY_RELAY && frame.id != C_PLAY_ITEMRELAY) return "frame " + name + " where a relay was due";
    std::vector<std::uint8_t> plain;
    bool enciphered = false;
    if (auto e = ClientBody(*connection, frame, plain, enciphered); !e.empty()) return e;
    if (plain.empty()) return "an empty relay";
    if (sub >= 0 && plain[0] != sub)
        return "relay sub-code " + std::to_string(plain[0]) + " where " + words[3] + " was due";

    const std::uint16_t echo = frame.id == C_PLAY_RELAY ? S_PLAY_RELAY : S_PLAY_ITEMRELAY;
    if (!connection->WriteFrame(echo, gamepeer::Prefixed(static_cast<std::uint8_t>(slot), frame.body.data(), frame.body.size())))
        return "the echo could not be sent";
    context.Log("echo " + words[1] + " relay " + std::to_string(plain[0]));
    return {};
}

const ScenarioCommandRegistrar kCommands[] = {
    ScenarioCommandRegistrar({"echo-relay", "CONN SLOT [SUBCODE]",
                              "the client's next frame is a relay (of this sub-code); it is echoed from SLOT", EchoRelay}),
};

}  // namespace
