/*
 * Turns a client frame into its plain body: a copy first, then deciphering where the message table
 * asks for it, then relay unscrambling.
 */
#include "tools/testpeer/lib/client_body.h"

#include "client/net/frame.h"
#include "client/net/message_ids.h"
#include "client/base/game_settings.h"

bool IsEncipheredFromClient(std::uint16_t id)
{
    const MessageInfo* info = FindMessage(id);
    return info && info->direction == MessageDirection::ToServer && info->enciphered;
}

bool ReadClientBody(ServerCipher& cipher, const PeerFrame& frame, std::vector<std::uint8_t>& plain, std::string& error)
{
    // Messages sent in the clear keep this copy, as Decipher is not called for them.
    plain = frame.body;
    if (IsEncipheredFromClient(frame.id) && !cipher.Decipher(frame.id, frame.body, plain, error)) return false;
    if (IsRelayMessage(frame.id))
        ScrambleRelayBody(plain.data(), plain.size(), CurrentSettings().relayTable);
    return true;
}
