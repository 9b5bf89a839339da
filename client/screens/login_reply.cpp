/*
 * Turns the server's login answer into a CLoginReply and copies its values into the server data.
 * ParseLoginReply reads the fields in wire order; the caller then checks the echoed id and calls
 * StoreLoginReply with the same form. Neither of those two looks at the result byte, so the caller
 * must sort out refusals first.
 */
#include "client/screens/login_reply.h"

#include <cstring>

#include "client/net/body_reader.h"
#include "client/server_data/server_data.h"
#include "client/variant/build_profile.h"

std::size_t FullLoginReplySize() { return Profile().loginReplySize; }

bool ParseLoginReply(const std::uint8_t* body, std::size_t size, LoginReplyForm form, CLoginReply& out)
{
    // Cleared first, so a refusal leaves the id and all other values empty.
    out = CLoginReply{};
    CBodyReader reader(body, size);
    out.byResult = reader.ReadU8();
    if (reader.Failed()) return false;
    if (out.byResult != kLoginAccepted) return true;

    const std::size_t need = form == LoginReplyForm::Short ? CLoginReply::kShortSize : FullLoginReplySize();
    if (size < need) return false;
    // The bytes add up to the short form: 1 result, 12 id, 4 items, 1, 1, 12 name, 4 address = 35.
    reader.ReadText(out.szId);
    reader.ReadBytes(out.abyItems, sizeof out.abyItems);
    out.byRank = reader.ReadU8();
    out.byGuildByte = reader.ReadU8();
    reader.ReadText(out.szName, TextCut::SplitCharacter);
    reader.ReadBytes(out.abyAddress, sizeof out.abyAddress);
    if (form == LoginReplyForm::Full) {
        reader.ReadText(out.szGuildMaster, TextCut::SplitCharacter);
        // The guild name as carried, all 13 bytes: the lobby's check looks at the last ones.
        reader.ReadText(out.szGuild);
        // These start at byte 60: 35, then 12 for the master and 13 for the guild.
        out.wGuildColour = reader.ReadU16();
        out.wWL = reader.ReadU16();
        // The second program's reply leaves 4 bytes unread before WT; both end with WT and AD.
        reader.Skip(need - CLoginReply::kFirstFullSize);
        out.dwWT = reader.ReadU32();
        out.dwAD = reader.ReadU32();
    }
    return !reader.Failed();
}

bool LoginReplyEchoesId(const CLoginReply& reply, const char* ownId)
{
    // A null own id matches nothing.
    return ownId && std::strncmp(reply.szId, ownId, kWireNameSize) == 0;
}

int BoundedItemId(int id) { return id >= 1 && id <= kLastItemId ? id : 0; }

void StoreLoginReply(const CLoginReply& reply, LoginReplyForm form, CServerData& data)
{
    for (int i = 0; i < CLoginReply::kItemSlots; ++i) data.m_aiItemSlot[i] = BoundedItemId(reply.abyItems[i]);
    data.m_byMyRank = reply.byRank;
    data.m_byMyGuildByte = reply.byGuildByte;
    std::memcpy(data.m_szMyName, reply.szName, sizeof data.m_szMyName);
    for (int i = 0; i < CLoginReply::kAddressBytes; ++i) data.m_aiGameServerIp[i] = reply.abyAddress[i];
    if (form != LoginReplyForm::Full) return;
    std::memcpy(data.m_szMyGuildMaster, reply.szGuildMaster, sizeof data.m_szMyGuildMaster);
    static_assert(sizeof data.m_szMyGuild == sizeof reply.szGuild);
    std::memcpy(data.m_szMyGuild, reply.szGuild, sizeof data.m_szMyGuild);
    // Only the low byte is kept: 0x0103 is stored as 3.
    data.m_byMyGuildColour = static_cast<std::uint8_t>(reply.wGuildColour & 0xFF);
    data.m_wMyWL = reply.wWL;
    data.m_dwMyWT = reply.dwWT;
    data.m_dwMyAD = reply.dwAD;
}
