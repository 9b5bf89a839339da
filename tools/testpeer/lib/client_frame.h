// Frames a client sent, read as a server reads them: the next frame whole, and its body deciphered
// with the connection's counters (padding kept) and relay bodies unscrambled. Scenario commands build
// on them.
#pragma once

#include <string>
#include <vector>

#include "tools/testpeer/lib/peer_connection.h"

// The next frame as it came; empty on success, else the failure's text (closed, timed out, broken).
std::string ReadClientFrame(PeerConnection& connection, int timeoutMs, PeerFrame& out);

// The body of `frame` as the server reads it; `enciphered` tells whether it was deciphered (it then
// ends in the zeros of its last block). Empty on success, else the failure's text.
std::string ClientBody(PeerConnection& connection, const PeerFrame& frame, std::vector<std::uint8_t>& body,
                       bool& enciphered);

// Both: the next frame with its body as the server reads it.
std::string ReceiveClientFrame(PeerConnection& connection, int timeoutMs, PeerFrame& out);
