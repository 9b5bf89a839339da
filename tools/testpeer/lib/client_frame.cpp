/*
 * Reads a client's next frame and turns its body into plain bytes, reporting failure as text and
 * success as an empty string. ReceiveClientFrame chains ReadClientFrame and ClientBody and stops
 * at the first failure; both use the same connection, whose cipher deciphers the body.
 */
#include "tools/testpeer/lib/client_frame.h"

#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/base/game_settings.h"

std::string ReadClientFrame(PeerConnection& connection, int timeoutMs, PeerFrame& out)
{
    std::string error;
    switch (connection.ReadFrame(timeoutMs, out, error)) {
    case PeerConnection::Read::Frame: return {};
    case PeerConnection::Read::Closed: return "the client closed the connection";
    case PeerConnection::Read::TimedOut: return "no frame within " + std::to_string(timeoutMs) + " ms";
    // Here the text that ReadFrame put into error is returned below.
    case PeerConnection::Read::Broken: break;
    }
    return error;
}

std::string ClientBody(PeerConnection& connection, const PeerFrame& frame, std::vector<std::uint8_t>& body,
                       bool& enciphered)
{
    std::string error;
    body = frame.body;
    const MessageInfo* info = FindMessage(frame.id);
    // An id missing from the message table counts as not enciphered.
    enciphered = info && info->direction == MessageDirection::ToServer && info->enciphered;
    if (enciphered && !connection.Cipher().Decipher(frame.id, frame.body, body, error)) return error;
    if (IsRelayMessage(frame.id)) ScrambleRelayBody(body.data(), body.size(), CurrentSettings().relayTable);
    return {};
}

std::string ReceiveClientFrame(PeerConnection& connection, int timeoutMs, PeerFrame& out)
{
    PeerFrame frame;
    if (auto e = ReadClientFrame(connection, timeoutMs, frame); !e.empty()) return e;
    bool enciphered = false;
    // Set before the body is read, so the id is there even when deciphering fails.
    out.id = frame.id;
    return ClientBody(connection, frame, out.body, enciphered);
}
