/*
 * Builds message bodies field by field, each in its own buffer: the fields are written in wire
 * order and Take hands over just the bytes written. Player records are split into a head and a
 * tail, so that the room status and the game start can put their own fields between the two. Lists
 * of varying length carry a count, while the room page has a fixed number of entries. No state is
 * kept between calls.
 */
#include "tools/testpeer/lib/game_bodies.h"

#include <algorithm>

namespace gamepeer {

namespace {

// Holds, for example, a user list of 420 records: 2 + 420 x 39 = 16382 bytes.
constexpr std::size_t kLargestBody = 16384;
constexpr int kRankingRows = 15;
constexpr std::size_t kRoomChatText = 68;

void PutCardHead(CBodyWriter& w, const PlayerCard& card)
{
    w.PutU8(card.grade);
    w.PutU8(card.mark);
    w.PutText(card.name, kNameSize);
}

// The guild field of 13 bytes (12 characters and one more), the guild colour, the slot value and the
// two 32-bit values, which the peer leaves at zero.
void PutCardTail(CBodyWriter& w, const PlayerCard& card)
{
    w.PutText(card.guild, kNameSize);
    w.PutU8(0);
    w.PutU16(card.guildColour);
    w.PutU16(0);
    w.PutU32(0);
    w.PutU32(0);
}

// The 39-byte record of a user or a room member.
void PutUser(CBodyWriter& w, const PlayerCard& card)
{
    PutCardHead(w, card);
    PutCardTail(w, card);
}

// A full entry takes 2 + 1 + 20 + 3 = 26 bytes, but an empty one ends after its state, at 3 bytes,
// so the state decides how far the entry reaches.
void PutEntry(CBodyWriter& w, const RoomEntry& room)
{
    w.PutU16(room.number);
    w.PutU8(room.state);
    if (room.state == kRoomEmptyEntry) return;
    w.PutText(room.title, kTitleSize);
    w.PutU8(room.flags);
    w.PutU8(room.limit);
    w.PutU8(room.locked ? 1 : 0);
}

}  // namespace

// The buffer has its full size before the writer takes its pointer; growing it later could leave
// the writer with a stale one.
BodyBuilder::BodyBuilder() : m_bytes(kLargestBody), m_writer(m_bytes.data(), m_bytes.size()) {}

// Cuts the buffer to the written bytes and moves it out, so a builder serves for one body only.
Body BodyBuilder::Take()
{
    m_bytes.resize(m_writer.Size());
    return std::move(m_bytes);
}

Body U8Body(std::uint8_t value) { return {value}; }

Body U16Body(std::uint16_t value)
{
    BodyBuilder b;
    b->PutU16(value);
    return b.Take();
}

Body I32Body(std::int32_t value)
{
    BodyBuilder b;
    b->PutI32(value);
    return b.Take();
}

Body TextBody(std::string_view text) { return Body(text.begin(), text.end()); }

Body WaitChatBody(std::string_view name, std::string_view text)
{
    std::string line = "[" + std::string(name.substr(0, kNameSize));
    // Pads or keeps the name at 12 characters, the opening bracket being the thirteenth: "abc"
    // with the text "hi" gives "[abc", nine spaces and "] hi".
    line.resize(1 + kNameSize, ' ');
    line += "] ";
    line += text;
    return TextBody(line);
}

Body RankingBody(const std::vector<RankingRow>& rows)
{
    BodyBuilder b;
    const int n = std::min<int>(static_cast<int>(rows.size()), kRankingRows);
    b->PutU8(static_cast<std::uint8_t>(n));
    for (int i = 0; i < n; ++i) {
        const RankingRow& row = rows[static_cast<std::size_t>(i)];
        // A row without a place of its own gets its position: the third row with place 0 is sent
        // as 3.
        b->PutU32(static_cast<std::uint32_t>(row.place > 0 ? row.place : i + 1));
        b->PutU8(row.mark);
        b->PutU8(0);
        b->PutText(row.name, kNameSize);
        b->PutI32(row.score);
    }
    return b.Take();
}

Body RoomPageBody(const std::vector<RoomEntry>& rooms)
{
    BodyBuilder b;
    // Rooms past the sixth are dropped; after two given rooms come four empty entries of three
    // bytes.
    for (int i = 0; i < kPageRooms; ++i) {
        if (i < static_cast<int>(rooms.size())) {
            PutEntry(*b, rooms[static_cast<std::size_t>(i)]);
        } else {
            b->PutU16(0);
            b->PutU8(kRoomEmptyEntry);
        }
    }
    return b.Take();
}

Body RoomUpdateBody(const RoomEntry& room)
{
    BodyBuilder b;
    PutEntry(*b, room);
    return b.Take();
}

Body RoomDetailBody(const RoomEntry& room, int announced)
{
    BodyBuilder b;
    b->PutU16(room.number);
    // `announced` changes this byte alone: the records below still follow the real member list, so
    // the count and the records can be made to differ.
    b->PutU8(static_cast<std::uint8_t>(announced >= 0 ? announced : static_cast<int>(room.members.size())));
    b->PutU8(0);
    for (const PlayerCard& member : room.members) PutUser(*b, member);
    return b.Take();
}

Body AllRoomsBody(const std::vector<RoomEntry>& rooms)
{
    BodyBuilder b;
    b->PutU16(static_cast<std::uint16_t>(rooms.size()));
    for (const RoomEntry& room : rooms) {
        b->PutU16(room.number);
        b->PutText(room.title, kTitleSize);
        b->PutU8(room.flags);
        b->PutU8(room.limit);
        b->PutU8(room.locked ? 1 : 0);   // the list's third byte: the password flag of the shown page
    }
    return b.Take();
}

Body UserListBody(const std::vector<PlayerCard>& users)
{
    BodyBuilder b;
    b->PutU16(static_cast<std::uint16_t>(users.size()));
    for (const PlayerCard& user : users) PutUser(*b, user);
    return b.Take();
}

Body RoomStatusBody(const RoomState& room)
{
    BodyBuilder b;
    b->PutU16(room.map);
    b->PutU8(room.master);
    b->PutU8(room.itemsOn);
    b->PutU8(room.speed);
    b->PutU8(room.damage);
    b->PutU16(room.mode);
    b->PutU16(room.bossMask);
    b->PutU8(room.limit);
    for (const RoomSlotState& slot : room.slots) {
        b->PutU8(slot.status);
        // An empty slot is its status byte alone; a taken one has 1 + 14 + 3 + 25 = 43 bytes.
        if (slot.status == 0) continue;
        PutCardHead(*b, slot.card);
        b->PutU8(slot.ready ? 1 : 0);
        b->PutU8(slot.tank);
        b->PutU8(slot.team);
        PutCardTail(*b, slot.card);
    }
    return b.Take();
}

Body NewSlotBody(std::uint8_t slot, const PlayerCard& card)
{
    BodyBuilder b;
    b->PutU8(slot);
    PutCardHead(*b, card);
    PutCardTail(*b, card);
    return b.Take();
}

// Seven bytes come before the players and each player adds 44, so two players make 95 bytes.
Body GameStartBody(const GameStart& start)
{
    BodyBuilder b;
    b->PutU16(start.stage);
    b->PutU8(start.stageEvent);
    b->PutU16(start.music);
    b->PutU8(start.itemsOn);
    b->PutU8(static_cast<std::uint8_t>(start.players.size()));
    for (const StartPlayer& p : start.players) {
        b->PutU8(p.slot);
        PutCardHead(*b, p.card);
        b->PutU8(p.tankCode);
        b->PutU8(p.team);
        b->PutU16(p.startValue);
        PutCardTail(*b, p.card);
    }
    return b.Take();
}

Body Prefixed(std::uint8_t first, const std::uint8_t* data, std::size_t size)
{
    Body body(size + 1);
    body[0] = first;
    std::copy(data, data + size, body.begin() + 1);
    return body;
}

Body RoomChatBody(std::uint8_t slot, const Body& text)
{
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    // The limit is on the text, so the slot in front makes the body at most 69 bytes.
    const std::size_t length = TextPrefixLength(view, kRoomChatText);
    return Prefixed(slot, text.data(), length);
}

}  // namespace gamepeer
