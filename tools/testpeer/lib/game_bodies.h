// Bodies of the messages the test peer sends as a game server: the login answers, the lobby's, the
// waiting room's lists, the room's state and game start, all built as the clients' parsers read them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/body_writer.h"

namespace gamepeer {

using Body = std::vector<std::uint8_t>;

inline constexpr std::size_t kNameSize = 12;
inline constexpr std::size_t kTitleSize = 20;
inline constexpr std::uint8_t kNoTeam = 200;

// A body under construction: a writer over a buffer large enough for any server message.
class BodyBuilder {
public:
    BodyBuilder();
    CBodyWriter& operator*() { return m_writer; }
    CBodyWriter* operator->() { return &m_writer; }
    Body Take();

private:
    Body m_bytes;
    CBodyWriter m_writer;
};

Body U8Body(std::uint8_t value);
Body U16Body(std::uint16_t value);
Body I32Body(std::int32_t value);
Body TextBody(std::string_view text);
// A waiting-room chat line as the clients send it and the server relays it: "[%-12s] %s".
Body WaitChatBody(std::string_view name, std::string_view text);

// What the lists show of a player: grade and mark pictures, name, guild.
struct PlayerCard {
    std::string name{};
    std::string guild{};
    std::uint8_t grade = 3;
    std::uint8_t mark = 0;
    std::uint16_t guildColour = 0;   // an index of the clients' guild colour table
};

// S_LOBY_RANKING: the rows in the order given (at most 15), places 1, 2, ... unless a row has its own,
// marks and scores beside them.
struct RankingRow {
    std::string name;
    std::int32_t score = 0;
    std::uint8_t mark = 0;
    std::int32_t place = 0;   // 0: the row's position in the list, from 1
};
Body RankingBody(const std::vector<RankingRow>& rows);

// One room as the waiting room lists it.
struct RoomEntry {
    std::uint16_t number = 0;
    std::uint8_t state = 0;        // 0 open, 1 playing, 3 an empty entry
    std::string title{};
    std::uint8_t limit = 8;
    bool locked = false;           // joining needs a password
    std::vector<PlayerCard> members{};
    std::uint8_t flags = 0;        // the room's flag byte (the clients show a mark for it)
};
inline constexpr std::uint8_t kRoomOpen = 0;
inline constexpr std::uint8_t kRoomPlaying = 1;
inline constexpr std::uint8_t kRoomEmptyEntry = 3;
inline constexpr int kPageRooms = 6;

// S_WAIT_ROOMLIST: six entries, the given rooms first, then empty entries.
Body RoomPageBody(const std::vector<RoomEntry>& rooms);
// S_WAIT_ROOMUPDATE: one entry.
Body RoomUpdateBody(const RoomEntry& room);
// S_WAIT_ROOMDETAIL: the room's members; `announced` (when not negative) is the count the body claims.
Body RoomDetailBody(const RoomEntry& room, int announced = -1);
// S_WAIT_LOOKWAIT: every room.
Body AllRoomsBody(const std::vector<RoomEntry>& rooms);
// S_WAIT_USERLIST.
Body UserListBody(const std::vector<PlayerCard>& users);

// The room as S_CHAT_STATUS_EXT carries it.
struct RoomSlotState {
    std::uint8_t status = 0;       // 0 empty; 13 shop, 14 room, 15 game, 16 result
    PlayerCard card;
    bool ready = false;
    std::uint8_t tank = 0;         // tank value 0..12
    std::uint8_t team = 0;         // 0..7, or kNoTeam
};
struct RoomState {
    std::uint16_t map = 0;
    std::uint8_t master = 0;
    std::uint8_t itemsOn = 1;
    std::uint8_t speed = 0;
    std::uint8_t damage = 0;
    std::uint16_t mode = 0;
    std::uint16_t bossMask = 0;
    std::uint8_t limit = 8;
    std::array<RoomSlotState, 8> slots;
};
Body RoomStatusBody(const RoomState& room);
// S_CHAR_NEWSLOT: a player arrives in `slot`.
Body NewSlotBody(std::uint8_t slot, const PlayerCard& card);

// S_CHAT_START.
struct StartPlayer {
    std::uint8_t slot = 0;
    PlayerCard card;
    std::uint8_t tankCode = 0;     // tank type - 1
    std::uint8_t team = 0;
    std::uint16_t startValue = 0;  // the client places the tank at this value mod (width - 100) + 60
};
struct GameStart {
    std::uint16_t stage = 0;
    std::uint8_t stageEvent = 0;
    std::uint16_t music = 0;
    std::uint8_t itemsOn = 1;
    std::vector<StartPlayer> players;
};
Body GameStartBody(const GameStart& start);

// `first` followed by `size` bytes of `data` (a slot before an echoed body).
Body Prefixed(std::uint8_t first, const std::uint8_t* data, std::size_t size);

// A room chat line as S_CHAT_CHATTING carries it: the sender's slot, then the text (at most 68 bytes).
Body RoomChatBody(std::uint8_t slot, const Body& text);

}  // namespace gamepeer
