/*
 * Answers waiting-room requests from state held in memory; a client frame yields at most one
 * answer frame. Answer picks the case by message id and reads the request's fields in order, while
 * joins and searches get the whole body and read it from the start themselves. Rooms stay sorted
 * by number because AddRoom sorts after each insertion, and both paging and the numbering of new
 * rooms rely on that order. Passwords are kept apart from the rooms, keyed by room number.
 */
#include "tools/testpeer/lib/wait_room_server.h"

#include <algorithm>

#include "client/net/body_reader.h"
#include "client/net/message_ids.h"

using namespace gamepeer;

namespace {

// The join answer is a single byte, so -1 goes out as 0xFF and -2 as 0xFE; a successful join sends
// the new member's index instead.
constexpr std::int8_t kJoinRefused = -1;
constexpr std::int8_t kJoinFull = -2;
constexpr std::uint16_t kNotInRoom = 0xFFFF;
constexpr std::uint16_t kCreateRefused = 0xFFFF;
constexpr std::uint8_t kCommandUnknown = 'E';
constexpr std::uint8_t kMostFound = 0xFF;

std::string Field(CBodyReader& reader, std::size_t size) { return reader.ReadTextString(size); }

void Append(Body& to, const Body& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

}  // namespace

// The lock flag follows from the password alone, whatever the caller set in the room. Pointers
// from FindRoom must not be kept across this call, since it grows and reorders the vector.
void WaitRoomServer::AddRoom(RoomEntry room, const std::string& password)
{
    room.locked = !password.empty();
    m_passwords[room.number] = password;
    m_rooms.push_back(std::move(room));
    std::stable_sort(m_rooms.begin(), m_rooms.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
}

void WaitRoomServer::AddUser(PlayerCard user) { m_users.push_back(std::move(user)); }

RoomEntry* WaitRoomServer::FindRoom(std::uint16_t number)
{
    for (RoomEntry& room : m_rooms)
        if (room.number == number) return &room;
    return nullptr;
}

const RoomEntry* WaitRoomServer::RoomOfMember(const std::string& name) const
{
    for (const RoomEntry& room : m_rooms)
        for (const PlayerCard& member : room.members)
            if (member.name == name) return &room;
    return nullptr;
}

// With six rooms to a page, page 1 starts at index 6; a page past the end comes back empty.
std::vector<RoomEntry> WaitRoomServer::Page(int page) const
{
    std::vector<RoomEntry> rooms;
    for (std::size_t i = static_cast<std::size_t>(page) * kPageRooms; i < m_rooms.size() && rooms.size() < kPageRooms; ++i)
        rooms.push_back(m_rooms[i]);
    return rooms;
}

Body WaitRoomServer::JoinAnswer(const std::vector<std::uint8_t>& body)
{
    CBodyReader reader(body.data(), body.size());
    const std::uint16_t number = reader.ReadU16();
    const std::string password = Field(reader, kNameSize);
    RoomEntry* room = FindRoom(number);
    // The null test stands before the password lookup, so operator[] adds no entry for a number
    // without a room. A wrong password for a full room is answered as refused, not as full.
    if (reader.Failed() || !room || room->state != kRoomOpen || m_passwords[number] != password)
        return U8Body(static_cast<std::uint8_t>(kJoinRefused));
    if (room->members.size() >= room->limit) return U8Body(static_cast<std::uint8_t>(kJoinFull));
    // The request carries no name, so the member is a default card. With two members already in,
    // the answer is index 2.
    room->members.push_back({});
    return U8Body(static_cast<std::uint8_t>(room->members.size() - 1));
}

Body WaitRoomServer::GuildSearch(const std::vector<std::uint8_t>& body, bool byGuild) const
{
    CBodyReader reader(body.data(), body.size());
    std::string text = Field(reader, kNameSize);
    // For a text of spaces only the search gives npos, and npos + 1 is 0, so the whole text is
    // erased and the empty prefix matches every member.
    if (byGuild) text.erase(text.find_last_not_of(' ') + 1);
    Body answer = {0};
    for (const RoomEntry& room : m_rooms)
        for (const PlayerCard& member : room.members) {
            // The first byte counts the records after it. At 255 further matches are dropped,
            // because one more increment would wrap the count to 0.
            if (!(byGuild ? member.guild : member.name).starts_with(text) || answer[0] == kMostFound) continue;
            ++answer[0];
            BodyBuilder record;
            record->PutText(member.name, kNameSize);
            record->PutU16(room.number);
            Append(answer, record.Take());
        }
    return answer;
}

std::vector<PeerFrame> WaitRoomServer::Answer(std::uint16_t id, const std::vector<std::uint8_t>& body)
{
    CBodyReader reader(body.data(), body.size());
    const auto one = [](std::uint16_t answerId, Body answer) { return std::vector<PeerFrame>{PeerFrame{answerId, std::move(answer)}}; };
    switch (id) {
    case C_WAIT_ROOMLIST: return one(S_WAIT_ROOMLIST, RoomPageBody(Page(reader.ReadU16())));
    case C_WAIT_USERLIST: return one(S_WAIT_USERLIST, UserListBody(m_users));
    case C_WAIT_CHAT: return one(S_WAIT_CHAT, body);
    case C_WAIT_COMMAND: return one(S_WAIT_COMMAND, U8Body(kCommandUnknown));
    case C_PLAY_COMMAND: return one(S_PLAY_COMMAND, U8Body(kCommandUnknown));
    case C_WAIT_LOBY: return one(S_WAIT_LOBY, U8Body(0));
    case C_WAIT_SHOP: return one(S_WAIT_SHOP, I32Body(kShopMoney));
    case C_WAIT_ROOMDETAIL: {
        const RoomEntry* room = FindRoom(reader.ReadU16());
        if (!room) return {};
        return one(S_WAIT_ROOMDETAIL, RoomDetailBody(*room));
    }
    case C_WAIT_LOOKWAIT: return one(S_WAIT_LOOKWAIT, AllRoomsBody(m_rooms));
    case C_WAIT_MAKEROOM: {
        RoomEntry room;
        room.title = Field(reader, kTitleSize);
        room.limit = reader.ReadU8();
        const std::string password = Field(reader, kNameSize);
        if (reader.Failed()) return one(S_WAIT_MAKEROOM, U16Body(kCreateRefused));
        // The last room has the highest number, so after rooms 3 and 7 the new one is 8. The
        // creator takes index 0, which makes the first client to join index 1.
        room.number = m_rooms.empty() ? 0 : static_cast<std::uint16_t>(m_rooms.back().number + 1);
        room.members.push_back({});
        const std::uint16_t number = room.number;
        AddRoom(std::move(room), password);
        return one(S_WAIT_MAKEROOM, U16Body(number));
    }
    case C_WAIT_JOINROOM: return one(S_WAIT_JOINROOM, JoinAnswer(body));
    case C_WAIT_FINDUSER: {
        const RoomEntry* room = RoomOfMember(Field(reader, kNameSize));
        return one(S_WAIT_FINDUSER, room ? U16Body(room->number) : Body());
    }
    case C_WAIT_FINDBUDDY: {
        const int count = reader.ReadU8();
        Body answer;
        for (int i = 0; i < count; ++i) {
            const RoomEntry* room = RoomOfMember(Field(reader, kNameSize));
            // Each requested name gets one number, in request order; 0xFFFF fills the place of a
            // name not found so that later entries keep their positions.
            Append(answer, U16Body(room ? room->number : kNotInRoom));
        }
        return one(S_WAIT_FINDBUDDY, answer);
    }
    // This id matches the start of member names; the next one matches the start of guild names.
    case C_WAIT_FINDGUILD: return one(S_WAIT_FINDGUILD, GuildSearch(body, false));
    case C_WAIT_FINDGUILDNAME: return one(S_WAIT_FINDGUILDNAME, GuildSearch(body, true));
    default: return {};
    }
}
