// The waiting room's user list: kept in order (friends and the own name first, then by name), each name
// once, with the name and guild searches of the chat commands.
#include "client/server_data/server_data.h"

#include <algorithm>
#include <cstring>

#include "client/net/body_reader.h"
#include "client/data/game_data.h"

namespace {

// The fixed fields and the skipped byte take 15 of these bytes, leaving 24 for the name and guild.
constexpr std::size_t kUserRecordSize = 39;
constexpr std::uint8_t kNoUserFlag = 255;

// Friends first; within each group by byte order of the names.
bool ListedBefore(const CUserNode& a, const CUserNode& b)
{
    // Comparing the flag first also puts GetUser's 255 marker ahead of everyone, so such a node
    // must not be inserted. The byte order of names is case-sensitive: "Zed" comes before "adam".
    if (a.byFlag != b.byFlag) return a.byFlag > b.byFlag;
    return std::strcmp(a.szName, b.szName) < 0;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

void CServerData::ClearUserList()
{
    m_aUserList.clear();
    m_iUserCount = 0;
}

// A bad index still fills `out`: a default node with flag 255, which ParseUserList never assigns.
bool CServerData::GetUser(int index, CUserNode& out) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_aUserList.size()) {
        out = CUserNode{};
        out.byFlag = kNoUserFlag;
        return false;
    }
    out = m_aUserList[static_cast<std::size_t>(index)];
    return true;
}

int CServerData::HasUser(const char* name) const
{
    for (const CUserNode& user : m_aUserList)
        if (std::strcmp(user.szName, name) == 0) return 1;
    return 0;
}

void CServerData::InsertUser(const CUserNode& user)
{
    // The whole list is scanned because the same name under another flag would sort elsewhere. A
    // duplicate is dropped, so the entry already listed keeps its old flag and values.
    if (HasUser(user.szName)) return;
    // The binary search relies on the list already being in ListedBefore order; changing a stored
    // name or flag in place would break it.
    m_aUserList.insert(std::upper_bound(m_aUserList.begin(), m_aUserList.end(), user, ListedBefore), user);
    m_iUserCount = static_cast<int>(m_aUserList.size());
}

// Both searches store user names, in list order, so friends fill the limited rows first. An empty
// prefix matches every user. Rows past the returned count keep results of earlier searches.
int CServerData::FindUsers(const char* prefix, bool byGuild)
{
    int found = 0;
    for (const CUserNode& user : m_aUserList) {
        if (found >= kMaxUserResults) break;
        if (!StartsWith(byGuild ? user.szGuild : user.szName, prefix)) continue;
        std::memset(m_aUserIndex[found], 0, kUserIndexStride);
        std::memcpy(m_aUserIndex[found], user.szName, kNameBufferSize);
        ++found;
    }
    return found;
}

int CServerData::FindUsersByGuild(const char* prefix) { return FindUsers(prefix, true); }

int CServerData::FindUsersByName(const char* prefix) { return FindUsers(prefix, false); }

bool CServerData::ParseUserList(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint16_t count = reader.ReadU16();
    // Checking the whole length first means a short body adds nobody: 3 users need 117 bytes after
    // the count. Surplus bytes are accepted.
    if (reader.Failed() || reader.Remaining() < count * kUserRecordSize) return false;

    // Users are merged into the present list; ClearUserList must run first when a fresh one is
    // wanted.
    for (int i = 0; i < count; ++i) {
        CUserNode user;
        user.byA = reader.ReadU8();
        user.byB = reader.ReadU8();
        reader.ReadText(user.szName);
        reader.ReadText(user.szGuild, TextCut::SplitCharacter);
        reader.Skip(1);
        // Two bytes are consumed but only the low one is kept: 0x0102 becomes 2.
        user.byColour = static_cast<std::uint8_t>(reader.ReadU16());
        user.wValue = reader.ReadU16();
        user.dwValueA = reader.ReadU32();
        user.dwValueB = reader.ReadU32();
        const bool own = std::strcmp(user.szName, m_szMyName) == 0;
        const bool friendName = m_pGameData && m_pGameData->IsFriendName(user.szName);
        // The flag must be set before InsertUser, which sorts by it.
        user.byFlag = (own || friendName) ? 1 : 0;
        InsertUser(user);
    }
    return true;
}
