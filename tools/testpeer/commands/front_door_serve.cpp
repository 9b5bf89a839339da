// What the standing peer (`testpeer serve`) answers at the front door: as broker, the server list (its
// own game server under a few names) and the notice; as game server, the login road for any id and
// password: approval, the login reply, the game login with its notice board (peer_notice.h), and the way
// to the waiting room.
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "client/net/packet_cipher.h"
#include "client/variant/build_profile.h"
#include "tools/testpeer/lib/front_door_bodies.h"
#include "tools/testpeer/lib/peer_notice.h"
#include "tools/testpeer/lib/serve_answers.h"

namespace {

constexpr const char* kBrokerNotice =
    "Welcome to the loopback test server.\r\nEvery server of this list is this machine.";

std::vector<std::uint8_t> Text(const char* text) { return std::vector<std::uint8_t>(text, text + std::char_traits<char>::length(text)); }

// The login's id and password from its digest and block; the connection's counters follow the digest.
bool ReadLogin(ServeSession& session, const PeerFrame& frame, LoginKind kind)
{
    LoginFields fields;
    std::size_t used = 0;
    std::string error;
    if (!session.connection.Cipher().AcceptLogin(kind, false, frame.body.data(), frame.body.size(), fields, used,
                                                 error)) {
        session.log("refused " + session.name + ": " + error);
        return false;
    }
    session.account = fields.id;
    session.log("login " + session.name + " " + fields.id);
    return true;
}

bool Answer(ServeSession& session, const PeerFrame& frame)
{
    switch (frame.id) {
    case C_BROKER_TIME: {
        const auto port = static_cast<std::uint16_t>(session.gamePort);
        session.Reply(S_BROKER_TIME, BuildServerList({{"Loopback 600", {127, 0, 0, 1}, port, 1, 20, 30, 1},
                                                      {"Second>Loopback 600*", {127, 0, 0, 1}, port, 1, 60, 80, 1},
                                                      {"Closed 600", {127, 0, 0, 1}, port, 1, 0, 10, 0}}));
        return true;
    }
    case C_BROKER_NOTICE: session.Reply(S_BROKER_NOTICE, Text(kBrokerNotice)); return true;
    case C_LGIN_CHECK: session.Reply(S_LGIN_CHECK, {0, 0, 0}); return true;   // approved, login code 0
    case C_LGIN_LOGIN2:
        if (ReadLogin(session, frame, LoginKind::Login))
            session.Reply(S_LGIN_LOGIN2, BuildAcceptedLogin(session.account, Profile().loginReplySize, {127, 0, 0, 1},
                                                            session.deal.For(session.account)));
        return true;
    case C_LGIN_KILL: return true;   // the other session is gone; the client logs in again by itself
    case C_LGIN_NICKNAME: session.Reply(S_LGIN_NICKNAME, {0}); return true;
    case C_WAIT_LOGIN:
        if (ReadLogin(session, frame, LoginKind::GameLogin)) {
            session.Reply(S_WAIT_LOGIN, {0});
            const std::string notice = PeerNoticeText();
            session.Reply(S_LGIN_NOTICE, std::vector<std::uint8_t>(notice.begin(), notice.end()));
        }
        return true;
    case C_LOBY_WAIT: session.Reply(S_LOBY_WAIT, {0}); return true;
    default: return false;
    }
}

const ServeAnswerRegistrar kAnswer(Answer);

}  // namespace
