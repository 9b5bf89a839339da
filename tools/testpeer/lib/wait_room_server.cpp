#include "tools/testpeer/lib/wait_room_server.h"

#include <algorithm>

#include "client/net/body_reader.h"
#include "client/net/message_ids.h"

namespace {

constexpr int kPageRooms = 6;
constexpr std::size_t kNameSize = 12;
constexpr std::size_t kTitleSize = 20;
constexpr std::int8_t kJoinRefused = -1;
constexpr std::int8_t kJoinFull = -2;
constexpr std::uint16_t kNotInRoom = 0xFFFF;
constexpr std::uint8_t kCommandUnknown = 'E';

std::vector<std::uint8_t> U8(std::uint8_t v) { return {v}; }
std::vector<std::uint8_t> U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
std::vector<std::uint8_t> I32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u)};
}

std::string Field(CBodyReader& reader, std::size_t size) { return reader.ReadTextString(size); }

}  // namespace

void WaitRoomServer::AddRoom(waitroom::Room room)
{
    m_rooms.push_back(std::move(room));
    std::stable_sort(m_rooms.begin(), m_rooms.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
}

void WaitRoomServer::AddUser(waitroom::User user) { m_users.push_back(std::move(user)); }

waitroom::Room* WaitRoomServer::FindRoom(std::uint16_t number)
{
    for (waitroom::Room& room : m_rooms)
        if (room.number == number) return &room;
    return nullptr;
}

std::vector<waitroom::Room> WaitRoomServer::Page(int page) const
{
    std::vector<waitroom::Room> rooms;
    for (std::size_t i = static_cast<std::size_t>(page) * kPageRooms; i < m_rooms.size() && rooms.size() < kPageRooms; ++i)
        rooms.push_back(m_rooms[i]);
    return rooms;
}

std::vector<std::uint8_t> WaitRoomServer::JoinAnswer(const std::vector<std::uint8_t>& body)
{
    CBodyReader reader(body.data(), body.size());
    const std::uint16_t number = reader.ReadU16();
    const std::string password = Field(reader, kNameSize);
    waitroom::Room* room = FindRoom(number);
    if (reader.Failed() || !room || room->state != waitroom::kStateOpen || room->password != password)
        return U8(static_cast<std::uint8_t>(kJoinRefused));
    if (room->members.size() >= room->limit) return U8(static_cast<std::uint8_t>(kJoinFull));
    room->members.push_back({});
    return U8(static_cast<std::uint8_t>(room->members.size() - 1));
}

std::vector<std::uint8_t> WaitRoomServer::GuildSearch(const std::vector<std::uint8_t>& body, bool byGuild) const
{
    CBodyReader reader(body.data(), body.size());
    std::string text = Field(reader, kNameSize);
    if (byGuild) text.erase(text.find_last_not_of(' ') + 1);
    std::vector<std::uint8_t> answer = {0};
    for (const waitroom::Room& room : m_rooms)
        for (const waitroom::User& member : room.members) {
            if (!(byGuild ? member.guild : member.name).starts_with(text) || answer[0] == 0xFF) continue;
            ++answer[0];
            std::string name = member.name;
            name.resize(kNameSize, '\0');
            answer.insert(answer.end(), name.begin(), name.end());
            const auto n = U16(room.number);
            answer.insert(answer.end(), n.begin(), n.end());
        }
    return answer;
}

std::vector<PeerFrame> WaitRoomServer::Answer(std::uint16_t id, const std::vector<std::uint8_t>& body)
{
    CBodyReader reader(body.data(), body.size());
    const auto one = [](std::uint16_t answerId, std::vector<std::uint8_t> answer) {
        return std::vector<PeerFrame>{PeerFrame{answerId, std::move(answer)}};
    };
    switch (id) {
    case C_WAIT_ROOMLIST: {
        const std::uint16_t page = reader.ReadU16();
        return one(S_WAIT_ROOMLIST, waitroom::RoomPageBody(Page(page)));
    }
    case C_WAIT_USERLIST: return one(S_WAIT_USERLIST, waitroom::UserListBody(m_users));
    case C_WAIT_CHAT: return one(S_WAIT_CHAT, body);
    case C_WAIT_COMMAND: return one(S_WAIT_COMMAND, U8(kCommandUnknown));
    case C_PLAY_COMMAND: return one(S_PLAY_COMMAND, U8(kCommandUnknown));
    case C_WAIT_LOBY: return one(S_WAIT_LOBY, U8(0));
    case C_WAIT_SHOP: return one(S_WAIT_SHOP, I32(kShopMoney));
    case C_WAIT_ROOMDETAIL: {
        const waitroom::Room* room = FindRoom(reader.ReadU16());
        if (!room) return {};
        return one(S_WAIT_ROOMDETAIL, waitroom::RoomDetailBody(*room));
    }
    case C_WAIT_LOOKWAIT: return one(S_WAIT_LOOKWAIT, waitroom::AllRoomsBody(m_rooms));
    case C_WAIT_MAKEROOM: {
        waitroom::Room room;
        room.title = Field(reader, kTitleSize);
        room.limit = reader.ReadU8();
        room.password = Field(reader, kNameSize);
        if (reader.Failed()) return one(S_WAIT_MAKEROOM, U16(0xFFFF));
        room.number = m_rooms.empty() ? 0 : static_cast<std::uint16_t>(m_rooms.back().number + 1);
        room.members.push_back({});
        const std::uint16_t number = room.number;
        AddRoom(std::move(room));
        return one(S_WAIT_MAKEROOM, U16(number));
    }
    case C_WAIT_JOINROOM: return one(S_WAIT_JOINROOM, JoinAnswer(body));
    case C_WAIT_FINDUSER: {
        const std::string name = Field(reader, kNameSize);
        for (const waitroom::Room& room : m_rooms)
            for (const waitroom::User& member : room.members)
                if (member.name == name) return one(S_WAIT_FINDUSER, U16(room.number));
        return one(S_WAIT_FINDUSER, {});
    }
    case C_WAIT_FINDBUDDY: {
        const int count = reader.ReadU8();
        std::vector<std::uint8_t> answer;
        for (int i = 0; i < count; ++i) {
            const std::string name = Field(reader, kNameSize);
            std::uint16_t where = kNotInRoom;
            for (const waitroom::Room& room : m_rooms)
                for (const waitroom::User& member : room.members)
                    if (member.name == name) where = room.number;
            const auto n = U16(where);
            answer.insert(answer.end(), n.begin(), n.end());
        }
        return one(S_WAIT_FINDBUDDY, answer);
    }
    case C_WAIT_FINDGUILD: return one(S_WAIT_FINDGUILD, GuildSearch(body, false));
    case C_WAIT_FINDGUILDNAME: return one(S_WAIT_FINDGUILDNAME, GuildSearch(body, true));
    default: return {};
    }
}
