// The game server's waiting room as the test peer plays it for one client: a list of rooms and users,
// answers to the room and user list requests, chat lines echoed back, rooms created and joined (with
// their passwords and limits), room details, the full list, the shop and the searches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testpeer/lib/peer_connection.h"
#include "tools/testpeer/lib/wait_room_bodies.h"

class WaitRoomServer {
public:
    static constexpr std::int32_t kShopMoney = 10000;

    void AddRoom(waitroom::Room room);
    void AddUser(waitroom::User user);
    const std::vector<waitroom::Room>& Rooms() const { return m_rooms; }

    // The frames the server sends back for one client frame (its body as the server reads it); none
    // for a frame the waiting room does not answer.
    std::vector<PeerFrame> Answer(std::uint16_t id, const std::vector<std::uint8_t>& body);

private:
    waitroom::Room* FindRoom(std::uint16_t number);
    // A page of six rooms in number order.
    std::vector<waitroom::Room> Page(int page) const;
    std::vector<std::uint8_t> JoinAnswer(const std::vector<std::uint8_t>& body);
    std::vector<std::uint8_t> GuildSearch(const std::vector<std::uint8_t>& body, bool byGuild) const;

    std::vector<waitroom::Room> m_rooms;
    std::vector<waitroom::User> m_users;
};
