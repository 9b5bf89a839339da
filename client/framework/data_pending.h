// Interim stand-ins for what the server data record uses from the codec and the game tables until those
// arrive in the client library (then this header and its source are deleted).
#pragma once

#include <cstddef>
#include <cstdint>

// LHA -lh5- codec (the interim one cannot unpack).
class CLzhCodec {
public:
    // Unpacks packedSize bytes into exactly outSize bytes; false on a bad stream.
    bool Decode(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* out, std::size_t outSize) const;
};

// The game tables the record reads: the map count, the team-money constants and the friend names.
class CGameData {
public:
    int m_iMapCount = 0;
    char m_aOptionText[19][61] = {};
    char m_aAddMacro[10][61] = {};
    int m_aiGameDat[13] = {};

    // 1 when text starts with a friend name followed by a blank or the end, or with a 12-byte friend name.
    int IsFriendName(const char* text) const;
};
