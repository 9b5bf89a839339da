// Parsers of the waiting room's room data: the page of six rooms, single room updates, a room's member
// detail and member changes, and the full room list with its pages.
#include "client/server_data/server_data.h"

#include <algorithm>
#include <cstring>

#include "client/net/body_reader.h"
#include "client/base/debug_print.h"

namespace {

constexpr std::size_t kRoomTitleWire = 20;
// Grade, mark, skipped byte and values take 15 bytes; name and guild share the other 24.
constexpr std::size_t kMemberRecordSize = 39;
// Number 2, title 20 and three single bytes.
constexpr std::size_t kRoomListRecordSize = 25;
constexpr std::uint8_t kMaxRoomPlayers = 8;
// Byte offsets of the member's name in the member-change body, for a leaving and a joining member.
constexpr std::size_t kLeavingNameOffset = 9;
// A leaving member's name follows directly on the number, state, detail, leave flag and mark (2 +
// 1 + 4 + 1 + 1 = 9); a newcomer's comes four bytes later.
constexpr std::size_t kJoiningNameOffset = 13;

// One room entry of the page and update messages.
struct CRoomEntry {
    // The other fields keep these defaults when the entry is empty.
    std::uint16_t wNumber = 0;
    std::uint8_t byState = CServerData::kRoomStateEmpty;
    char szTitle[kRoomTitleWire + 1] = {};
    std::uint8_t byFlags = 0;
    std::uint8_t byPlayers = 0;
    std::uint8_t byLocked = 0;
};

bool ReadRoomEntry(CBodyReader& reader, CRoomEntry& entry)
{
    entry.wNumber = reader.ReadU16();
    entry.byState = reader.ReadU8();
    // An empty entry ends after three bytes, so entries differ in length and the rest may be read
    // only for other states. A failed read is tested first because the state would then mean
    // nothing.
    if (!reader.Failed() && entry.byState != CServerData::kRoomStateEmpty) {
        reader.ReadText(entry.szTitle);
        entry.byFlags = reader.ReadU8();
        entry.byPlayers = reader.ReadU8();
        entry.byLocked = reader.ReadU8();
    }
    return !reader.Failed();
}

// The state of a page room and, unless it is an empty entry, its title, flags, players and password flag.
void StorePageRoom(CServerData& d, int room, const CRoomEntry& entry)
{
    // Leaves the room number to the callers: it is either the key they searched by or something
    // they store themselves.
    d.m_abyRoomState[room] = entry.byState;
    // Title, flags and players of a room that became empty stay in place, so the state has to be
    // checked before they are used.
    if (entry.byState == CServerData::kRoomStateEmpty) return;
    // The page's title field has its own size, so it is cleared whole and no tail of a longer old
    // title remains.
    std::memset(d.m_aszRoomTitle[room], 0, CServerData::kRoomTitleSize);
    std::memcpy(d.m_aszRoomTitle[room], entry.szTitle, sizeof entry.szTitle);
    d.m_abyRoomFlags[room] = entry.byFlags;
    // Limits what the message claims to eight players.
    d.m_abyRoomPlayers[room] = std::min(entry.byPlayers, kMaxRoomPlayers);
    d.m_abyRoomLocked[room] = entry.byLocked;
}

}  // namespace

void CServerData::ClearPageRoom(int room)
{
    m_awRoomNumber[room] = 0;
    std::memset(m_aszRoomTitle[room], 0, kRoomTitleSize);
    m_aiRoomDetail[room] = 0;
    // Members go with the room; otherwise the next room on this row would show them.
    for (int member = 0; member < kRoomMembers; ++member) ClearPageMember(room, member);
    m_aiRoomInfo[room] = 0;
    m_abyRoomPlayers[room] = 0;
    m_abyRoomFlags[room] = 0;
    m_abyRoomLocked[room] = 0;
    m_abyRoomState[room] = kRoomStateEmpty;
}

void CServerData::ClearPageMember(int room, int member)
{
    // An empty name is what ParseRoomMember looks for as a free place, so the zeroed name matters
    // as much as the zeroed numbers.
    std::memset(m_aRoomMembers[room][member], 0, kNameBufferSize);
    std::memset(m_aRoomMemberGuild[room][member], 0, kNameBufferSize);
    m_aRoomMemberColour[room][member] = 0;
    m_aRoomMemberGrade[room][member] = 0;
    m_aRoomMemberMark[room][member] = 0;
    m_aRoomMemberValue[room][member] = 0;
    m_aRoomMemberValueA[room][member] = 0;
    m_aRoomMemberValueB[room][member] = 0;
}

void CServerData::ClearRoomList()
{
    for (int room = 0; room < kPageRooms; ++room) ClearPageRoom(room);
}

// Finds rooms of the page shown only. The -1 for others makes the update parsers return false and
// change nothing.
int CServerData::FindPageRoom(std::uint16_t number) const
{
    for (int room = 0; room < kPageRooms; ++room)
        if (m_awRoomNumber[room] == number) return room;
    return -1;
}

// The message has no count: it must hold an entry for every row of the page, empty ones included.
// All are read before the old page is cleared, so a short body leaves that page.
bool CServerData::ParseRoomPage(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    CRoomEntry entries[kPageRooms];
    for (CRoomEntry& entry : entries)
        if (!ReadRoomEntry(reader, entry)) return false;

    // Needed because StorePageRoom skips most fields of an empty entry and never touches the
    // members.
    ClearRoomList();
    for (int room = 0; room < kPageRooms; ++room) {
        const CRoomEntry& entry = entries[room];
        // Stored for empty entries too, so a later update for that number finds its row.
        m_awRoomNumber[room] = entry.wNumber;
        StorePageRoom(*this, room, entry);
        DebugPrint("room no %d. : %d \n", room, entry.wNumber);
    }
    return true;
}

// Members and details of the room stay as they are; only the entry's own fields are replaced.
bool CServerData::ParseRoomUpdate(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    CRoomEntry entry;
    if (!ReadRoomEntry(reader, entry)) return false;
    const int room = FindPageRoom(entry.wNumber);
    if (room < 0) return false;
    StorePageRoom(*this, room, entry);
    return true;
}

bool CServerData::ParseRoomDetail(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint16_t number = reader.ReadU16();
    const std::uint8_t count = reader.ReadU8();
    reader.Skip(1);
    const int listed = std::min<int>(count, kRoomMembers);
    // Records are written directly into the page, so their whole length is tested first. Members
    // beyond kRoomMembers are not read.
    if (reader.Failed() || reader.Remaining() < listed * kMemberRecordSize) return false;
    const int room = FindPageRoom(number);
    if (room < 0) return false;

    m_aiRoomInfo[room] = listed;
    for (int m = 0; m < listed; ++m) {
        m_aRoomMemberGrade[room][m] = reader.ReadU8();
        m_aRoomMemberMark[room][m] = reader.ReadU8();
        reader.ReadText(m_aRoomMembers[room][m]);
        reader.ReadText(m_aRoomMemberGuild[room][m], TextCut::SplitCharacter);
        reader.Skip(1);
        m_aRoomMemberColour[room][m] = static_cast<std::uint8_t>(reader.ReadU16());
        m_aRoomMemberValue[room][m] = reader.ReadU16();
        m_aRoomMemberValueA[room][m] = reader.ReadU32();
        m_aRoomMemberValueB[room][m] = reader.ReadU32();
        DebugPrint("Receive Detail Data : %d, %s, %d, %d, %x, %d \n", m, m_aRoomMembers[room][m],
                   m_aRoomMemberGrade[room][m], m_aRoomMemberMark[room][m], m_aRoomMemberColour[room][m],
                   m_aRoomMemberValue[room][m]);
    }
    return true;
}

bool CServerData::ParseRoomMember(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint16_t number = reader.ReadU16();
    const std::uint8_t state = reader.ReadU8();
    if (reader.Failed()) return false;
    const int room = FindPageRoom(number);
    if (room < 0) return false;
    // For an empty room the message may end after three bytes, so this must return before the
    // longer fields are read.
    if (state == kRoomStateEmpty) {
        m_abyRoomState[room] = state;
        return true;
    }

    const std::uint32_t detail = reader.ReadU32();
    const bool leave = reader.ReadU8() != 0;
    const std::uint8_t mark = reader.ReadU8();
    // The name sits further on for a newcomer than for a leaving member.
    CBodyReader at(body, size);
    // Counted from the start of the body with a second reader, independent of how far the first
    // one has come.
    at.Skip(leave ? kLeavingNameOffset : kJoiningNameOffset);
    char name[kNameBufferSize];
    at.ReadText(name);
    // Both readers are tested before the first write, so a body that breaks off in the name
    // changes nothing.
    if (reader.Failed() || at.Failed()) return false;
    m_abyRoomState[room] = state;
    m_aiRoomDetail[room] = static_cast<int>(detail);

    if (leave) {
        int member = 0;
        while (member < kRoomMembers && std::strcmp(m_aRoomMembers[room][member], name) != 0) ++member;
        // An unknown name still counts as success, as the room's state and detail were updated.
        if (member == kRoomMembers) return true;
        // Closes the gap so that names stay together at the front: A, B, C without B becomes A, C.
        // All columns move in step; a new member field needs a line here and in ClearPageMember.
        for (int m = member; m + 1 < kRoomMembers; ++m) {
            std::memcpy(m_aRoomMembers[room][m], m_aRoomMembers[room][m + 1], kNameBufferSize);
            std::memcpy(m_aRoomMemberGuild[room][m], m_aRoomMemberGuild[room][m + 1], kNameBufferSize);
            m_aRoomMemberColour[room][m] = m_aRoomMemberColour[room][m + 1];
            m_aRoomMemberGrade[room][m] = m_aRoomMemberGrade[room][m + 1];
            m_aRoomMemberMark[room][m] = m_aRoomMemberMark[room][m + 1];
            m_aRoomMemberValue[room][m] = m_aRoomMemberValue[room][m + 1];
            m_aRoomMemberValueA[room][m] = m_aRoomMemberValueA[room][m + 1];
            m_aRoomMemberValueB[room][m] = m_aRoomMemberValueB[room][m + 1];
        }
        ClearPageMember(room, kRoomMembers - 1);
        // The count is adjusted, not recounted, so it is kept from falling below zero.
        m_aiRoomInfo[room] = std::max(m_aiRoomInfo[room] - 1, 0);
        return true;
    }

    int member = 0;
    while (member < kRoomMembers && m_aRoomMembers[room][member][0] != '\0') ++member;
    // With no free place the newcomer is not listed, yet the message counts as handled.
    if (member == kRoomMembers) return true;
    // Grade, guild and values are not taken from this message, so they start at zero.
    ClearPageMember(room, member);
    m_aiRoomInfo[room] = std::min(m_aiRoomInfo[room] + 1, kRoomMembers);
    m_aRoomMemberMark[room][member] = mark;
    std::memcpy(m_aRoomMembers[room][member], name, kNameBufferSize);
    // A newcomer's guild is not in the message: even slots take their index as colour, all stay guildless.
    m_aRoomMemberColour[room][member] = (member % 2 == 0) ? static_cast<std::uint8_t>(member) : 0;
    return true;
}

// Returns the count as sent, which may exceed what is stored. A 0 can mean a short body, which
// keeps the old list, or an empty list, which clears it.
int CServerData::ParseAllRooms(const std::uint8_t* body, std::size_t size)
{
    CBodyReader reader(body, size);
    const std::uint16_t count = reader.ReadU16();
    const int stored = std::min<int>(count, kMaxRoomList);
    if (reader.Failed() || reader.Remaining() < stored * kRoomListRecordSize) return 0;

    m_iChannelCount = stored;
    for (int i = 0; i < stored; ++i) {
        CRoomListEntry& entry = m_aChannels[i];
        entry = CRoomListEntry{};
        entry.wNumber = reader.ReadU16();
        reader.ReadText(entry.szTitle);
        entry.byFlags = reader.ReadU8();
        entry.byPlayers = reader.ReadU8();
        entry.byMode = reader.ReadU8();
    }
    // Entries behind the new end are reset, so a shorter list leaves no old rooms there.
    std::fill(m_aChannels + stored, m_aChannels + kMaxRoomList, CRoomListEntry{});
    // Pages are cut from this order, so rooms appear by rising number; equal numbers keep the
    // order they arrived in.
    std::stable_sort(m_aChannels, m_aChannels + stored,
                     [](const CRoomListEntry& a, const CRoomListEntry& b) { return a.wNumber < b.wNumber; });
    return count;
}

bool CServerData::ShowRoomPage(int page)
{
    // Multiplied in 64 bits so that a large page number cannot overflow.
    const long long first = static_cast<long long>(page) * kPageRooms;
    // A start exactly at the end is accepted and shows an empty page: with 12 rooms page 2 starts
    // at 12 and is empty, while page 3 is refused and the page shown stays.
    if (first < 0 || first > m_iChannelCount) return false;
    ClearRoomList();
    for (int room = 0; room < kPageRooms && first + room < m_iChannelCount; ++room) {
        const CRoomListEntry& entry = m_aChannels[first + room];
        m_awRoomNumber[room] = entry.wNumber;
        // The list has no state, so 0 is used; it must differ from kRoomStateEmpty or
        // StorePageRoom would drop the title. The list's mode byte goes into the locked field.
        CRoomEntry shown{.wNumber = entry.wNumber, .byState = 0, .byFlags = entry.byFlags, .byPlayers = entry.byPlayers,
                         .byLocked = entry.byMode};
        std::memcpy(shown.szTitle, entry.szTitle, sizeof shown.szTitle);
        StorePageRoom(*this, room, shown);
    }
    return true;
}

// Changes only the full list; the page on show keeps the room until ShowRoomPage runs again. An
// unknown number changes nothing.
void CServerData::RemoveRoom(int number)
{
    for (int i = 0; i < m_iChannelCount; ++i) {
        if (m_aChannels[i].wNumber != number) continue;
        // Moving the later rooms up one place keeps the list sorted and without gaps.
        std::copy(m_aChannels + i + 1, m_aChannels + m_iChannelCount, m_aChannels + i);
        --m_iChannelCount;
        m_aChannels[m_iChannelCount] = CRoomListEntry{};
        return;
    }
}
