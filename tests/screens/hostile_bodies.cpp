/*
 * Builds random message bodies for a given id, with one generator behind all the choices. Next
 * either takes plain random bytes or asks WellFormed for a body, which it may then pass through
 * Mutate. WellFormed switches on the id, fills records with the helpers at the top and lays them
 * out, largely through gamepeer's body functions. The generator is shared with the caller by
 * reference, so an added, removed or reordered draw changes the bodies that follow it under the
 * same seed.
 */
#include "tests/screens/hostile_bodies.h"

#include <algorithm>
#include <array>
#include <string>

#include "client/net/message_ids.h"
#include "tools/testpeer/lib/game_bodies.h"

namespace hostile {

namespace {

using gamepeer::BodyBuilder;

// Slots are numbered 0..7. Passing this to Small gives a slot in that range about two times in
// three, and otherwise a byte that may lie far outside it.
constexpr int kSlots = 8;
constexpr std::uint8_t kEdgeBytes[] = {0, 1, 7, 8, 9, 12, 13, 0x7F, 0x80, 200, 0xFE, 0xFF};
constexpr std::uint16_t kEdgeWords[] = {0, 1, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
// Slot statuses of the room: empty, in the shop, in the room, in the battle, on the result screen.
constexpr std::uint8_t kStatuses[] = {0, 13, 14, 15, 16};
// Room numbers of the lists stay in a few values, so that updates find the rooms they name.
constexpr int kRoomNumbers = 8;

// Text as peers send it: letters, blanks, format characters, Big5 lead and trail bytes, zeros.
std::string Text(Rng& r, int longest)
{
    // The closing zero is an element of its own, so sizeof counts 15 choices and a zero can land
    // in the middle of a text.
    static constexpr char kChars[] = {'a', 'Z', ' ', '%', 's', 'n', '/', '@', '#', '"', '<', '>', '[', ']', '\0'};
    std::string text(static_cast<std::size_t>(r.Below(longest + 1)), ' ');
    for (char& c : text) {
        const int kind = r.Below(4);
        // Below(0x5E) gives 0..0x5D, so this byte runs from 0xA1 to 0xFE. Nothing pairs it with a
        // trail byte: the next character is drawn on its own, and at the end of the text there is
        // none.
        c = kind == 0   ? static_cast<char>(0xA1 + r.Below(0x5E))   // a Big5 lead byte, its trail may be cut
            : kind == 1 ? static_cast<char>(r.Byte())
                        : kChars[r.Below(static_cast<int>(sizeof kChars))];
    }
    return text;
}

gamepeer::PlayerCard Card(Rng& r)
{
    return {.name = Text(r, 14), .guild = Text(r, 14), .grade = r.Byte(), .mark = r.Byte(), .guildColour = r.U16()};
}

gamepeer::RoomEntry Room(Rng& r)
{
    // One number in four is any 16-bit value, the others are 0..7. Rooms draws these
    // independently, so the same number can occur twice in one list.
    gamepeer::RoomEntry room{.number = static_cast<std::uint16_t>(r.OneIn(4) ? r.U16() : r.Below(kRoomNumbers)),
                             .state = r.Small(4),
                             .title = Text(r, 24),
                             .limit = r.Small(9),
                             .locked = r.OneIn(2),
                             .flags = r.Byte()};
    // Gives 0..9 members without regard to the limit drawn above, so the two may contradict each
    // other.
    for (int n = r.Below(10); n > 0; --n) room.members.push_back(Card(r));
    return room;
}

std::vector<gamepeer::RoomEntry> Rooms(Rng& r)
{
    std::vector<gamepeer::RoomEntry> rooms;
    for (int n = r.Below(9); n > 0; --n) rooms.push_back(Room(r));
    return rooms;
}

gamepeer::RoomState RoomState(Rng& r)
{
    gamepeer::RoomState room{.map = r.OneIn(3) ? r.U16() : static_cast<std::uint16_t>(r.Below(24)),
                             .master = r.Small(kSlots),
                             .itemsOn = r.Small(2),
                             .speed = r.Small(2),
                             .damage = r.Small(2),
                             .mode = r.OneIn(3) ? r.U16() : static_cast<std::uint16_t>(r.Below(4)),
                             .bossMask = r.U16(),
                             .limit = r.Small(9),
                             .slots = {}};
    // The card, tank and team are filled even when the status is 0; whether they reach the body is
    // up to the code that writes it.
    for (auto& slot : room.slots) {
        slot.status = r.OneIn(4) ? r.Byte() : r.Pick(std::span<const std::uint8_t>(kStatuses));
        slot.card = Card(r);
        slot.ready = r.OneIn(2);
        slot.tank = r.Small(13);
        slot.team = r.OneIn(5) ? gamepeer::kNoTeam : r.Small(kSlots);
    }
    return room;
}

gamepeer::GameStart GameStart(Rng& r)
{
    // Stages 0..3 are the demo set's; 4 and beyond are missing or refused.
    gamepeer::GameStart start{.stage = r.OneIn(4) ? r.U16() : static_cast<std::uint16_t>(r.Below(5)),
                              .stageEvent = r.Small(8),
                              .music = r.U16(),
                              .itemsOn = r.Small(2),
                              .players = {}};
    std::array<std::uint8_t, kSlots> slots{0, 1, 2, 3, 4, 5, 6, 7};
    // A Fisher-Yates shuffle: each position swaps with one at or below itself, so the array stays
    // a permutation of 0..7.
    for (std::size_t i = slots.size() - 1; i > 0; --i) std::swap(slots[i], slots[static_cast<std::size_t>(r.Below(static_cast<int>(i) + 1))]);
    // Gives 0..9 players. Counts 8 down to 1 take different entries of the shuffled array, but
    // with nine players both n = 9 and n = 1 take slots[1], so a slot repeats. The one-in-six
    // random byte adds further repeats and slots beyond 7.
    for (int n = r.Below(kSlots + 2); n > 0; --n) {
        const std::uint8_t slot = r.OneIn(6) ? r.Byte() : slots[static_cast<std::size_t>(n % kSlots)];
        start.players.push_back({.slot = slot,
                                 .card = Card(r),
                                 .tankCode = r.Small(13),
                                 .team = r.OneIn(5) ? gamepeer::kNoTeam : r.Small(kSlots),
                                 .startValue = r.U16()});
    }
    return start;
}

Body Bytes(std::initializer_list<std::uint8_t> bytes) { return Body(bytes); }

// The result holds 1 to longest + 1 bytes, since `first` is not counted in `longest`.
Body RandomTail(Rng& r, std::uint8_t first, int longest)
{
    Body body{first};
    for (int n = r.Below(longest + 1); n > 0; --n) body.push_back(r.Byte());
    return body;
}

// Copies by iterators, so zeros inside the text are kept, and neither a terminator nor padding is
// added.
Body TextOf(const std::string& text) { return Body(text.begin(), text.end()); }

}  // namespace

Body BodyStream::WellFormed(std::uint16_t id)
{
    Rng& r = m_rng;
    switch (id) {
    // One byte: a code, a slot, a team.
    case S_LGIN_SYSTEXT:
    case S_LOBY_CONFIRM:
    case S_LOBY_WAIT:
    case S_WAIT_LOBY:
    case S_CHAT_ENTER:
    case S_CHAT_WAIT:
    case S_SHOP_CHAT:
    case S_SHOP_WAIT:
    case S_CHAT_ITEM:
    case S_PLAY_SETUP:
    case S_PLAY_CHAT:
    case S_PLAY_GAMEOVER: return gamepeer::U8Body(r.Small(3));
    case S_CHAT_MASTER:
    case S_PLAY_MASTER:
    case S_PLAY_DEAD:
    case S_WAIT_JOINROOM: return gamepeer::U8Body(r.Small(kSlots));
    case S_CHAT_NUMBER:
    case S_CHAT_STAGE:
    case S_WAIT_MAKEROOM:
    case S_WAIT_FINDUSER: return gamepeer::U16Body(r.OneIn(3) ? r.U16() : static_cast<std::uint16_t>(r.Below(24)));
    // Two values in three are 0..199999. The rest use all 32 bits, so the cast also yields
    // negative amounts: 0xFFFFFFFF becomes -1.
    case S_WAIT_SHOP:
    case S_CHAT_SHOP: return gamepeer::I32Body(static_cast<std::int32_t>(r.OneIn(3) ? r.U32() : r.U32() % 200000));
    // One slot and one value.
    case S_CHAT_SLOT: return Bytes({r.Small(kSlots), r.OneIn(3) ? r.Byte() : r.Pick(std::span<const std::uint8_t>(kStatuses))});
    case S_CHAT_CHARACTER: return Bytes({r.Small(kSlots), r.Small(14)});
    case S_CHAT_TEAM: return Bytes({r.Small(kSlots), r.OneIn(4) ? gamepeer::kNoTeam : r.Small(kSlots)});
    case S_CHAT_READY: return Bytes({r.Small(kSlots), r.Small(2)});
    case S_CHAT_EXT: {
        BodyBuilder b;
        b->PutU8(static_cast<std::uint8_t>(r.OneIn(4) ? r.Byte() : 16 + r.Below(3)));
        // Small's byte fills bits 16 to 23 and the random word the low 16 bits: 2 and 0x0010 give
        // 0x00020010. The top eight bits stay zero.
        b->PutU32(static_cast<std::uint32_t>(r.Small(5)) << 16 | r.U16());
        return b.Take();
    }
    case S_CHAT_TITLE: {
        BodyBuilder b;
        b->PutText(Text(r, 24), gamepeer::kTitleSize);
        return b.Take();
    }
    // Chat lines.
    case S_WAIT_CHAT: return gamepeer::WaitChatBody(r.OneIn(4) ? "tester" : Text(r, 14), Text(r, 90));
    case S_WAIT_SCHAT: return TextOf("<" + Text(r, 12) + "> " + Text(r, 80));
    case S_WAIT_GUILDCHAT:
    case S_WAIT_COMMAND:
    // Sends the single byte 'E' one time in three. The text otherwise sent may have length 0,
    // which gives an empty body although the id is known.
    case S_PLAY_COMMAND: return r.OneIn(3) ? gamepeer::U8Body('E') : TextOf(Text(r, 130));
    case S_CHAT_CHATTING:
    case S_PLAY_CHATTING:
    case S_PLAY_TEAMCHAT: return gamepeer::RoomChatBody(r.Small(kSlots), TextOf(Text(r, 80)));
    // Lists of the waiting room.
    case S_WAIT_USERLIST: {
        std::vector<gamepeer::PlayerCard> users;
        for (int n = r.Below(40); n > 0; --n) users.push_back(Card(r));
        return gamepeer::UserListBody(users);
    }
    case S_WAIT_ROOMLIST: return gamepeer::RoomPageBody(Rooms(r));
    case S_WAIT_ROOMUPDATE: return gamepeer::RoomUpdateBody(Room(r));
    case S_WAIT_ROOMDETAIL: return gamepeer::RoomDetailBody(Room(r), r.OneIn(3) ? r.Byte() : -1);
    case S_WAIT_LOOKWAIT: return gamepeer::AllRoomsBody(Rooms(r));
    case S_WAIT_ROOMSTATE: return Bytes({0, static_cast<std::uint8_t>(r.Below(kRoomNumbers)), r.Small(4)});
    case S_WAIT_ROOMCOUNT: return Bytes({0, static_cast<std::uint8_t>(r.Below(kRoomNumbers)), r.Byte(), r.Small(9)});
    case S_WAIT_ROOMMEMBER: return RandomTail(r, 0, 40);
    case S_WAIT_FINDBUDDY: {
        BodyBuilder b;
        // Writes 0..11 words, so the body can be empty here as well. A third of the words are
        // 0xFFFF, the others room numbers 0..7.
        for (int n = r.Below(12); n > 0; --n) b->PutU16(r.OneIn(3) ? 0xFFFF : static_cast<std::uint16_t>(r.Below(kRoomNumbers)));
        return b.Take();
    }
    // The room's state and the battle's start.
    case S_CHAT_STATUS_EXT: return gamepeer::RoomStatusBody(RoomState(r));
    case S_CHAT_STATUS: {
        // The short form: the header without the settings, the slots without their guild fields.
        const gamepeer::RoomState room = RoomState(r);
        BodyBuilder b;
        b->PutU16(room.map);
        b->PutU8(room.master);
        b->PutU8(room.itemsOn);
        b->PutU8(room.limit);
        for (const auto& slot : room.slots) {
            b->PutU8(slot.status);
            // An empty slot takes up its status byte alone, so the offsets of later slots depend
            // on the statuses before them.
            if (slot.status == 0) continue;
            b->PutU8(slot.card.grade);
            b->PutU8(slot.card.mark);
            b->PutText(slot.card.name, gamepeer::kNameSize);
            // A ready slot sends exactly 1; one that is not ready sends any byte, which may be 0,
            // 1 or something else.
            b->PutU8(slot.ready ? 1 : r.Byte());
            b->PutU8(slot.tank);
            b->PutU8(slot.team);
        }
        return b.Take();
    }
    case S_CHAR_NEWSLOT: return gamepeer::NewSlotBody(r.Small(kSlots), Card(r));
    case S_CHAT_START: return gamepeer::GameStartBody(GameStart(r));
    // The battle: a turn's data and its slot; relays echoed after the sender's slot.
    case S_PLAY_TURN: {
        Body body(17);
        for (auto& byte : body) byte = r.OneIn(2) ? r.Byte() : r.Pick(std::span<const std::uint8_t>(kEdgeBytes));
        // Overwrites the last of the 17 bytes, so this must come after the loop that fills them
        // all.
        body[16] = r.Small(kSlots);
        return body;
    }
    case S_PLAY_RELAY:
    case S_PLAY_ITEMRELAY: return RandomTail(r, r.Small(kSlots), 48);
    default: return {};
    }
}

// The long form draws 0..m_maxLength bytes inclusive, the short one 0..47. The limit goes through
// an int, so m_maxLength + 1 must fit in one.
Body BodyStream::RandomBytes()
{
    // Short bodies most of the time: the handlers' own lengths are small.
    const std::size_t length = static_cast<std::size_t>(m_rng.OneIn(4) ? m_rng.Below(static_cast<int>(m_maxLength) + 1)
                                                                        : m_rng.Below(48));
    Body body(length);
    for (auto& byte : body) byte = m_rng.Byte();
    return body;
}

// Makes one to four changes, each on the result of the one before: a body may be cut to nothing
// and then lengthened again. The size is therefore read afresh for each change.
void BodyStream::Mutate(Body& body)
{
    Rng& r = m_rng;
    for (int n = 1 + r.Below(4); n > 0; --n) {
        switch (r.Below(6)) {
        case 0:
        case 1:
            // The check for an empty body is needed because Below(0) would divide by zero.
            if (!body.empty()) body[static_cast<std::size_t>(r.Below(static_cast<int>(body.size())))] = r.Pick(std::span<const std::uint8_t>(kEdgeBytes));
            break;
        case 2:
            if (body.size() >= 2) {
                // The start lies in 0..size - 2, so that both bytes fit; a body of one byte would
                // lead to Below(0). The high byte goes first: 0x7FFF is written as 0x7F, 0xFF.
                const std::size_t at = static_cast<std::size_t>(r.Below(static_cast<int>(body.size()) - 1));
                const std::uint16_t word = r.Pick(std::span<const std::uint16_t>(kEdgeWords));
                body[at] = static_cast<std::uint8_t>(word >> 8);
                body[at + 1] = static_cast<std::uint8_t>(word);
            }
            break;
        case 3:
            if (!body.empty()) body[static_cast<std::size_t>(r.Below(static_cast<int>(body.size())))] = r.Byte();
            break;
        // The new length is 0..size, so the cut can remove everything or nothing. The added 1 also
        // keeps Below valid for an empty body.
        case 4: body.resize(static_cast<std::size_t>(r.Below(static_cast<int>(body.size()) + 1))); break;
        default:
            for (int k = 1 + r.Below(16); k > 0; --k) body.push_back(r.Byte());
            break;
        }
    }
}

// Of eight equally likely kinds, 0 gives random bytes, 1..3 leave the well-formed body as it is
// and 4..7 mutate it.
Body BodyStream::Next(std::uint16_t id)
{
    const int kind = m_rng.Below(8);
    if (kind == 0) return RandomBytes();
    Body body = WellFormed(id);
    // An empty body is replaced by random bytes only half the time, so that handlers also meet
    // messages without a body. This covers unknown ids and known ones whose text or list came out
    // empty.
    if (body.empty() && m_rng.OneIn(2)) return RandomBytes();
    if (kind >= 4) Mutate(body);
    return body;
}

}  // namespace hostile
