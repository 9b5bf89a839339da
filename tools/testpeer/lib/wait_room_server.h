// The game server's waiting room as a scenario plays it for one client: a list of rooms and users,
// answers to the room and user list requests, chat lines echoed back, rooms created and joined (with
// their passwords and limits), room details, the full list, the shop and the searches. (The standing
// game server of several clients is game_server.h.)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/testpeer/lib/game_bodies.h"
#include "tools/testpeer/lib/peer_connection.h"

class WaitRoomServer {
public:
    static constexpr std::int32_t kShopMoney = 10000;

    // A room; a non-empty password locks it.
    void AddRoom(gamepeer::RoomEntry room, const std::string& password = {});
    void AddUser(gamepeer::PlayerCard user);
    const std::vector<gamepeer::RoomEntry>& Rooms() const { return m_rooms; }

    // The frames the server sends back for one client frame (its body as the server reads it); none
    // for a frame the waiting room does not answer.
    std::vector<PeerFrame> Answer(std::uint16_t id, const std::vector<std::uint8_t>& body);

private:
    gamepeer::RoomEntry* FindRoom(std::uint16_t number);
    // A page of six rooms in number order.
    std::vector<gamepeer::RoomEntry> Page(int page) const;
    gamepeer::Body JoinAnswer(const std::vector<std::uint8_t>& body);
    gamepeer::Body GuildSearch(const std::vector<std::uint8_t>& body, bool byGuild) const;
    // The room a member of the name is in, or none.
    const gamepeer::RoomEntry* RoomOfMember(const std::string& name) const;

    std::vector<gamepeer::RoomEntry> m_rooms;
    std::map<std::uint16_t, std::string> m_passwords;
    std::vector<gamepeer::PlayerCard> m_users;
};
