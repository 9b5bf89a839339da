// The game server's answer to a login request (S_LGIN_LOGIN2), read by one parser for both screens
// that log in: the server selection screen reads the short form of a later visit, the login screen the
// whole reply. What a result code means is each screen's own table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "client/base/wire_text.h"

class CServerData;

inline constexpr std::uint8_t kLoginAccepted = 0;
// Item ids the record keeps: 1..36; anything above is no item.
inline constexpr int kLastItemId = 36;

enum class LoginReplyForm {
    Short,   // result, id, item slots, rank, second flag, nickname, address (bytes 0-34)
    Full,    // and the guild values after them, up to the program's reply size
};

struct CLoginReply {
    static constexpr std::size_t kShortSize = 35;
    static constexpr std::size_t kFirstFullSize = 72;   // the first program's reply (WT at 64, AD at 68)
    static constexpr std::size_t kGuildNameSize = 13;
    static constexpr int kItemSlots = 4;
    static constexpr int kAddressBytes = 4;

    std::uint8_t byResult = 0;
    char szId[kNameBufferSize] = {};
    std::uint8_t abyItems[kItemSlots] = {};
    std::uint8_t byRank = 0;
    std::uint8_t byGuildByte = 0;
    char szName[kNameBufferSize] = {};
    std::uint8_t abyAddress[kAddressBytes] = {};
    // Full form only.
    char szGuildMaster[kNameBufferSize] = {};
    char szGuild[kGuildNameSize + 1] = {};
    std::uint16_t wGuildColour = 0;
    std::uint16_t wWL = 0;
    std::uint32_t dwWT = 0;
    std::uint32_t dwAD = 0;
};

// The size of an accepted full reply in this program (72, or 76 in the second program, whose WT and
// AD sit 4 bytes later).
std::size_t FullLoginReplySize();

// Reads a reply. A refusal needs only its result byte; an accepted reply (result 0) needs every byte
// of its form. False (nothing usable) for a body too short.
bool ParseLoginReply(const std::uint8_t* body, std::size_t size, LoginReplyForm form, CLoginReply& out);

// The echoed id equals the own id (both compared as texts of at most 12 bytes).
bool LoginReplyEchoesId(const CLoginReply& reply, const char* ownId);

// An item id as the record keeps it: 1..36, anything else 0.
int BoundedItemId(int id);

// Stores an accepted reply's values in the record: item slots (bounded), rank, second flag, nickname
// and the game server's address; the full form also the guild values.
void StoreLoginReply(const CLoginReply& reply, LoginReplyForm form, CServerData& data);
