// A client frame's body as the server reads it: enciphered bodies deciphered with the connection's
// counters (their padding zeros kept), relay bodies unscrambled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testpeer/lib/peer_connection.h"

// Whether the client sends message `id` enciphered.
bool IsEncipheredFromClient(std::uint16_t id);
// The body of `frame` as the server reads it, into `plain`. False with `error` when an enciphered body
// cannot be deciphered.
bool ReadClientBody(ServerCipher& cipher, const PeerFrame& frame, std::vector<std::uint8_t>& plain, std::string& error);
