// Bodies of the game server's waiting-room messages (room pages, room updates and details, the full room
// list, the user list, chat lines), built as the client's parsers read them. The test peer answers with
// them; the screen tests hand them to the client.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace waitroom {

using Body = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kStateOpen = 0;
inline constexpr std::uint8_t kStatePlaying = 1;
inline constexpr std::uint8_t kStateEmpty = 3;

// A user of the waiting room, or a member of a room.
struct User {
    std::string name{};
    std::string guild{};
    std::uint8_t grade = 9;
    std::uint8_t mark = 0;
    std::uint16_t guildColour = 0;
};

// A room of the server's list.
struct Room {
    std::uint16_t number = 0;
    std::uint8_t state = kStateOpen;
    std::string title{};
    std::uint8_t flags = 0;
    std::uint8_t limit = 8;
    std::string password{};            // joining needs it when not empty
    std::vector<User> members{};
};

// S_WAIT_ROOMLIST: six entries, the given rooms first, then empty entries.
Body RoomPageBody(const std::vector<Room>& rooms);
// S_WAIT_ROOMUPDATE: one entry.
Body RoomUpdateBody(const Room& room);
// S_WAIT_ROOMDETAIL: the room's members; `announced` (when not negative) is the count the body claims.
Body RoomDetailBody(const Room& room, int announced = -1);
// S_WAIT_LOOKWAIT: every room.
Body AllRoomsBody(const std::vector<Room>& rooms);
// S_WAIT_USERLIST.
Body UserListBody(const std::vector<User>& users);
// A chat line as the clients send and the server relays it: "[%-12s] %s".
Body ChatLineBody(std::string_view name, std::string_view text);
// The bytes of a text (no terminator).
Body TextBody(std::string_view text);

}  // namespace waitroom
