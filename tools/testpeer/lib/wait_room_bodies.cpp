/*
 * Encodes waiting-room data into message bodies. The list and detail functions write through a
 * Builder, sharing PutEntry for rooms and PutUser for people, and Take returns the part that was
 * written. Chat lines and plain texts are variable in length and are put together directly as
 * bytes.
 */
#include "tools/testpeer/lib/wait_room_bodies.h"

#include <algorithm>
#include <cstdio>

#include "client/net/body_writer.h"

namespace waitroom {

namespace {

constexpr std::size_t kTitleSize = 20;
constexpr std::size_t kNameSize = 12;
constexpr int kPageRooms = 6;
// Holds a two-byte count and 420 user records: 2 + 420 * 39 = 16382.
constexpr std::size_t kLargestBody = 16384;

// The writer points into m_bytes, so m_bytes must be declared first, to be built first, and must
// not change size while writing goes on. Take moves the storage away, so it is the last call on a
// Builder.
class Builder {
public:
    Builder() : m_bytes(kLargestBody), m_writer(m_bytes.data(), m_bytes.size()) {}
    CBodyWriter& operator*() { return m_writer; }
    CBodyWriter* operator->() { return &m_writer; }
    Body Take()
    {
        m_bytes.resize(m_writer.Size());
        return std::move(m_bytes);
    }

private:
    Body m_bytes;
    CBodyWriter m_writer;
};

void PutEntry(CBodyWriter& w, const Room& room)
{
    w.PutU16(room.number);
    w.PutU8(room.state);
    // An empty entry ends after number and state, three bytes in all; any other takes 26, so a
    // reader needs the state to find the next entry.
    if (room.state == kStateEmpty) return;
    w.PutText(room.title, kTitleSize);
    w.PutU8(room.flags);
    w.PutU8(room.limit);
    // Only whether there is a password goes out, not the password.
    w.PutU8(room.password.empty() ? 0 : 1);
}

// The 39-byte record of a user or a member.
void PutUser(CBodyWriter& w, const User& user)
{
    w.PutU8(user.grade);
    w.PutU8(user.mark);
    w.PutText(user.name, kNameSize);
    w.PutText(user.guild, kNameSize);
    w.PutU8(0);
    w.PutU16(user.guildColour);
    w.PutU16(0);
    w.PutU32(0);
    w.PutU32(0);
}

}  // namespace

Body RoomPageBody(const std::vector<Room>& rooms)
{
    Builder b;
    // Writes exactly six entries: rooms past the sixth are left out, and missing ones get the same
    // three bytes PutEntry writes for an empty room.
    for (int i = 0; i < kPageRooms; ++i) {
        if (i < static_cast<int>(rooms.size())) {
            PutEntry(*b, rooms[static_cast<std::size_t>(i)]);
        } else {
            b->PutU16(0);
            b->PutU8(kStateEmpty);
        }
    }
    return b.Take();
}

Body RoomUpdateBody(const Room& room)
{
    Builder b;
    PutEntry(*b, room);
    return b.Take();
}

Body RoomDetailBody(const Room& room, int announced)
{
    Builder b;
    b->PutU16(room.number);
    // Only the count follows `announced`; the records below are always the real members. With 2
    // members and `announced` 5 the body claims 5 and carries 2.
    b->PutU8(static_cast<std::uint8_t>(announced >= 0 ? announced : static_cast<int>(room.members.size())));
    b->PutU8(0);
    for (const User& member : room.members) PutUser(*b, member);
    return b.Take();
}

Body AllRoomsBody(const std::vector<Room>& rooms)
{
    Builder b;
    b->PutU16(static_cast<std::uint16_t>(rooms.size()));
    for (const Room& room : rooms) {
        // Unlike PutEntry this form has no state byte, so each room takes 25 bytes, whatever its
        // state.
        b->PutU16(room.number);
        b->PutText(room.title, kTitleSize);
        b->PutU8(room.flags);
        b->PutU8(room.limit);
        b->PutU8(room.password.empty() ? 0 : 1);
    }
    return b.Take();
}

Body UserListBody(const std::vector<User>& users)
{
    Builder b;
    b->PutU16(static_cast<std::uint16_t>(users.size()));
    for (const User& user : users) PutUser(*b, user);
    return b.Take();
}

Body ChatLineBody(std::string_view name, std::string_view text)
{
    char head[32];
    // The name is padded or cut to 12 characters, so the text begins at offset 15: "Al" gives
    // "[Al", ten spaces and "] ". The precision also keeps the read inside a string_view, which
    // need not end in a zero.
    std::snprintf(head, sizeof head, "[%-12.*s] ", static_cast<int>(std::min(name.size(), kNameSize)), name.data());
    Body body(head, head + std::char_traits<char>::length(head));
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

Body TextBody(std::string_view text) { return Body(text.begin(), text.end()); }

}  // namespace waitroom
