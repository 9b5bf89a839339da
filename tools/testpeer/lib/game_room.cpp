/*
 * Keeps one room's slots, settings and master, and passes a member's messages either to the room's
 * own handlers or to the running GameBattle, depending on the place stored in the GameClient. Room
 * changes go out through SendToRoom to members on the room screen, while the battle answers
 * through SendToSlot to members still fighting. Slots hold plain pointers to clients owned
 * elsewhere, so Leave must run before a client is destroyed. FollowBattle has to run after each
 * call that can change the battle, because it alone announces the result and deletes the finished
 * battle.
 */
#include "tools/testpeer/lib/game_room.h"

#include <algorithm>
#include <cstdio>

#include "client/net/body_reader.h"
#include "client/net/message_ids.h"

namespace gamepeer {

namespace {

// Sent only to the member whose request was refused; the slot or the room keeps its earlier value.
constexpr std::uint8_t kUnchanged = 255;        // team, tank and items answers that change nothing
constexpr int kTankValues = 13;                 // 0 picks a tank at random, 1..12 the tank types
constexpr int kRandomTankTypes = 12;
constexpr int kTeams = 8;
constexpr std::uint8_t kSpeedSetting = 16;      // C_CHAT_EXT sub-codes
constexpr std::uint8_t kDamageSetting = 17;
constexpr std::uint8_t kModeSetting = 18;
constexpr std::uint16_t kBossMode = 2;
constexpr int kModes = 4;
constexpr std::uint32_t kSlotMask = 0xFF;
constexpr std::uint8_t kAccepted = 0;

// kNoTeam is tested apart from the range because it lies outside 0 to 7; such a member watches and
// is left out of the team count in StartRefusal.
bool ValidTeam(int team) { return team == kNoTeam || (team >= 0 && team < kTeams); }

}  // namespace

// The options, the random source, the output and the games counter are kept as references, so all
// four must outlive the room. The random source and the counter are shared with the server's other
// rooms.
GameRoom::GameRoom(std::uint16_t number, std::string title, std::string password, std::uint8_t limit,
                   const GameOptions& options, PeerRandom& random, GameOutput& out, int& finishedGames)
    : m_number(number), m_title(std::move(title)), m_password(std::move(password)), m_limit(limit),
      m_options(options), m_random(random), m_out(out), m_finishedGames(finishedGames)
{
}

bool GameRoom::Empty() const
{
    // Members in the shop or in a battle keep their slot, so a room whose members are all away
    // does not count as empty.
    return std::none_of(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.client != nullptr; });
}

RoomEntry GameRoom::Entry() const
{
    // Shows that a password exists, not the password itself. Cards are listed in slot order
    // without marking gaps, so a position in the list is not a slot number.
    RoomEntry entry;
    entry.number = m_number;
    entry.state = Playing() ? kRoomPlaying : kRoomOpen;
    entry.title = m_title;
    entry.limit = m_limit;
    entry.locked = !m_password.empty();
    for (const Slot& s : m_slots)
        if (s.client) entry.members.push_back(s.client->Card());
    return entry;
}

RoomState GameRoom::State() const
{
    // A full snapshot for one member who asks with C_CHAT_STATUS; this is how a client catches up
    // on changes that were broadcast while it was in the shop or in a battle.
    RoomState state;
    state.map = m_map;
    state.master = m_master;
    state.itemsOn = m_itemsOn;
    state.speed = m_speed;
    state.damage = m_damage;
    state.mode = m_mode;
    state.bossMask = m_bossMask;
    state.limit = m_limit;
    for (int i = 0; i < kSlots; ++i) {
        const Slot& s = m_slots[static_cast<std::size_t>(i)];
        // An empty slot is left as RoomState initialises it, so positions in the state still match
        // slot numbers.
        if (!s.client) continue;
        RoomSlotState& out = state.slots[static_cast<std::size_t>(i)];
        out.status = s.status;
        out.card = s.client->Card();
        out.ready = s.ready;
        out.tank = s.tank;
        out.team = s.team;
    }
    return state;
}

bool GameRoom::Refuse(const GameClient& client, const std::string& what, const std::string& why)
{
    // The false result means "not taken" and travels up through Receive, so callers can end with
    // return Refuse(...). Where the client expects a reply, the caller has to send it first.
    Log("refused " + what + " " + client.name + " " + Tag() + ": " + why);
    return false;
}

void GameRoom::SendToRoom(std::uint16_t id, const Body& body)
{
    // The place is read at the moment of sending. A caller that moves a member must therefore set
    // its place before broadcasting, or the wrong screen gets the message.
    for (const Slot& s : m_slots)
        if (s.client && s.client->place == Place::Room) m_out.Send(s.client->id, id, body);
}

void GameRoom::SendToSlot(int slot, std::uint16_t id, const Body& body)
{
    // The battle knows slots, not connections, and may address a slot whose client has left or
    // gone back to the room; such a message is dropped without a log line.
    if (slot < 0 || slot >= kSlots) return;
    const Slot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.client && s.client->place == Place::Battle) m_out.Send(s.client->id, id, body);
}

void GameRoom::SetStatus(int slot, std::uint8_t status)
{
    // Sends to members in the room at that moment. BackFromShop and LeaveBattle set Place::Room
    // first, so the returning member receives its own status too; a member entering the shop has
    // already changed place and does not.
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    s.status = status;
    s.ready = false;   // the clients clear it with every slot status
    SendToRoom(S_CHAT_SLOT, Body{static_cast<std::uint8_t>(slot), status});
}

void GameRoom::ChooseMaster()
{
    // Takes the lowest occupied slot: with members in slots 2 and 5, slot 2 becomes master. In an
    // empty room nothing is sent and m_master keeps its old value, which does no work because the
    // server then removes the room.
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = m_slots[static_cast<std::size_t>(i)];
        if (!s.client) continue;
        m_master = static_cast<std::uint8_t>(i);
        // The master is never marked ready: C_CHAT_READY refuses it, and StartRefusal skips the
        // master's slot.
        s.ready = false;
        Log("master " + Tag() + " slot " + std::to_string(i));
        SendToRoom(S_CHAT_MASTER, U8Body(m_master));
        return;
    }
}

void GameRoom::Create(GameClient& creator)
{
    // Expects a newly built room and makes no checks of its own. It sends nothing;
    // GameServer::MakeRoom answers the creator afterwards with the room number.
    Slot& s = m_slots[0];
    s = Slot{&creator, kInRoom, false, 0, 0};
    m_master = 0;
    creator.place = Place::Room;
    creator.room = m_number;
    creator.slot = 0;
    Log("create " + Tag() + " " + creator.name + " slot 0");
}

int GameRoom::Join(GameClient& client, const std::string& password)
{
    // The password is compared before the places are counted, so a wrong one gives kJoinRefused
    // even when the room is also full. An open room has an empty password and expects an empty
    // one.
    if (Playing() || password != m_password) return kJoinRefused;
    int free = -1;
    int members = 0;
    // Running downwards leaves the lowest free slot in free: with slots 0 and 2 taken, the last
    // free one seen is 1. The same pass counts the members, here 2.
    for (int i = kSlots - 1; i >= 0; --i) {
        if (m_slots[static_cast<std::size_t>(i)].client) {
            ++members;
        } else {
            free = i;
        }
    }
    // The limit can be below eight, so a free slot is not enough: with a limit of 2 and slots 0
    // and 2 taken, slot 1 is free but the answer is kJoinFull.
    if (free < 0 || members >= m_limit) return kJoinFull;
    m_slots[static_cast<std::size_t>(free)] = Slot{&client, kInRoom, false, 0, 0};
    client.place = Place::Room;
    client.room = m_number;
    client.slot = free;
    Log("join " + Tag() + " " + client.name + " slot " + std::to_string(free));
    // The newcomer is left out because it learns its slot from the return value, which the server
    // turns into the join answer.
    for (const Slot& other : m_slots)
        if (other.client && other.client != &client && other.client->place == Place::Room)
            m_out.Send(other.client->id, S_CHAR_NEWSLOT, NewSlotBody(static_cast<std::uint8_t>(free), client.Card()));
    return free;
}

void GameRoom::Leave(GameClient& client)
{
    // Does nothing for a client that is not in this room. It does not choose the client's next
    // place; the caller sets that or destroys the client.
    if (client.room != m_number || client.slot < 0) return;
    // Copied because client.slot is reset to -1 below, while the log line, the broadcast and the
    // master test still need the number.
    const int slot = client.slot;
    // Must come before the slot is cleared: LeaveBattle still writes the slot's status, and the
    // battle identifies the player by this slot.
    if (client.place == Place::Battle && m_battle) LeaveBattle(client);
    m_slots[static_cast<std::size_t>(slot)] = Slot{};
    client.room = -1;
    client.slot = -1;
    Log("leave " + Tag() + " " + client.name + " slot " + std::to_string(slot));
    // Status 0 marks the slot as empty. The leaver's pointer is already gone from the table, so
    // only the remaining members in the room receive it.
    SendToRoom(S_CHAT_SLOT, Body{static_cast<std::uint8_t>(slot), 0});
    if (slot == m_master) ChooseMaster();
    // If the leaver was the last one in the battle, this ends it, so the remaining members can
    // start another.
    FollowBattle();
}

void GameRoom::BackFromShop(GameClient& client)
{
    // The slot, with its team and tank, was kept during the visit, so only the place and the
    // status have to be restored.
    client.place = Place::Room;
    client.shopFromRoom = false;
    SetStatus(client.slot, kInRoom);
}

bool GameRoom::Receive(GameClient& client, std::uint16_t id, const Body& plain, const Body& wire)
{
    if (client.place == Place::Battle) {
        // FollowBattle waits until BattleMessage has returned, since it may delete the battle
        // whose method was running.
        const bool taken = BattleMessage(client, id, plain, wire);
        FollowBattle();
        return taken;
    }
    if (client.place == Place::Room) return RoomMessage(client, id, plain);
    return false;
}

bool GameRoom::RoomMessage(GameClient& client, std::uint16_t id, const Body& plain)
{
    CBodyReader reader(plain.data(), plain.size());
    // Client and slot index are both fixed here, before C_CHAT_WAIT can call Leave, which sets
    // client.slot to -1.
    const std::uint8_t slot = static_cast<std::uint8_t>(client.slot);
    Slot& own = At(client);
    switch (id) {
    case C_CHAT_STATUS:
        m_out.Send(client.id, S_CHAT_STATUS_EXT, RoomStatusBody(State()));
        return true;
    case C_CHAT_TEAM: {
        const int team = reader.ReadU8();
        // A read past the end of the body is noticed through Failed(), so the value is not used
        // before this test. A refused choice is answered to the sender alone.
        if (reader.Failed() || !ValidTeam(team)) {
            m_out.Send(client.id, S_CHAT_TEAM, Body{slot, kUnchanged});
            return Refuse(client, "C_CHAT_TEAM", "team " + std::to_string(team));
        }
        own.team = static_cast<std::uint8_t>(team);
        // Choosing a team takes the slot out of the boss mask: with mask 5 (slots 0 and 2), a team
        // choice by slot 2 leaves 1. The new mask is not broadcast here, but State() and the start
        // line use it.
        m_bossMask = static_cast<std::uint16_t>(m_bossMask & ~(1u << slot));
        SendToRoom(S_CHAT_TEAM, Body{slot, own.team});
        return true;
    }
    case C_CHAT_CHARACTER: {
        const int tank = reader.ReadU8();
        if (reader.Failed() || tank >= kTankValues) {
            m_out.Send(client.id, S_CHAT_CHARACTER, Body{slot, kUnchanged});
            return Refuse(client, "C_CHAT_CHARACTER", "tank " + std::to_string(tank));
        }
        own.tank = static_cast<std::uint8_t>(tank);
        SendToRoom(S_CHAT_CHARACTER, Body{slot, own.tank});
        return true;
    }
    case C_CHAT_READY: {
        const std::uint8_t ready = reader.ReadU8();
        // A short body or a request from the master counts as not ready instead of being refused;
        // the broadcast then tells everyone, including the sender, the value in force.
        own.ready = !reader.Failed() && ready != 0 && client.slot != m_master;
        SendToRoom(S_CHAT_READY, Body{slot, static_cast<std::uint8_t>(own.ready ? 1 : 0)});
        return true;
    }
    case C_CHAT_CHATTING: return ChatLine(client, plain);
    case C_WAIT_LOBY: return true;   // the waiting room's goodbye on the way into the room
    case C_CHAT_WAIT:
        // The acceptance goes out before Leave. The place becomes Wait only afterwards, because
        // Leave looks at the old place to see whether a battle has to be left too.
        m_out.Send(client.id, S_CHAT_WAIT, U8Body(kAccepted));
        Leave(client);
        client.place = Place::Wait;
        return true;
    case C_CHAT_SHOP:
        m_out.Send(client.id, S_CHAT_SHOP, I32Body(client.money));
        // The slot stays reserved during the visit. The place changes before SetStatus so the
        // shopper is not sent a room message, and shopFromRoom makes C_SHOP_CHAT the only exit
        // that ShopMessage accepts. SetStatus also clears ready, so the member must declare it
        // again on return.
        client.place = Place::Shop;
        client.shopFromRoom = true;
        SetStatus(client.slot, kInShop);
        return true;
    default: return SettingsMessage(client, id, plain);
    }
}

bool GameRoom::SettingsMessage(GameClient& client, std::uint16_t id, const Body& plain)
{
    CBodyReader reader(plain.data(), plain.size());
    // Taken from the slot the server recorded, so a body cannot claim the master's rights.
    const bool master = client.slot == m_master;
    switch (id) {
    case C_CHAT_STAGE: {
        const std::uint16_t map = reader.ReadU16();
        if (reader.Failed() || !master || map >= m_options.mapCount) {
            // The refusal carries the map still in force, which gives the sender the value to show
            // again.
            m_out.Send(client.id, S_CHAT_STAGE, U16Body(m_map));
            return Refuse(client, "C_CHAT_STAGE", master ? "map " + std::to_string(map) : "not the master");
        }
        m_map = map;
        SendToRoom(S_CHAT_STAGE, U16Body(m_map));
        return true;
    }
    case C_CHAT_ITEM: {
        const std::uint8_t items = reader.ReadU8();
        if (reader.Failed() || !master) {
            m_out.Send(client.id, S_CHAT_ITEM, U8Body(kUnchanged));
            return Refuse(client, "C_CHAT_ITEM", "not the master");
        }
        // Any non-zero byte is stored as 1, so the broadcast never carries kUnchanged as a
        // setting.
        m_itemsOn = items ? 1 : 0;
        SendToRoom(S_CHAT_ITEM, U8Body(m_itemsOn));
        return true;
    }
    case C_CHAT_EXT: {
        const std::uint8_t sub = reader.ReadU8();
        const std::uint32_t value = reader.ReadU32();
        // The upper 16 bits hold the setting; the low 8 bits matter only in the boss mode, as a
        // mask of slots. Sub-code 18 with value 0x00020005 means mode 2 with slots 0 and 2 as
        // bosses.
        const std::uint32_t setting = value >> 16;
        if (reader.Failed()) return Refuse(client, "C_CHAT_EXT", "short body");
        // Any member announces the mode (the items rule, a boss handing over); the other two are the master's.
        if (sub == kSpeedSetting && master && setting <= 1) {
            m_speed = static_cast<std::uint8_t>(setting);
        } else if (sub == kDamageSetting && master && setting <= 1) {
            m_damage = static_cast<std::uint8_t>(setting);
        } else if (sub == kModeSetting && setting < kModes) {
            m_mode = static_cast<std::uint16_t>(setting);
            // Leaving the boss mode empties the mask, so bosses from an earlier mode cannot
            // reappear in a later start.
            m_bossMask = m_mode == kBossMode ? static_cast<std::uint16_t>(value & kSlotMask) : 0;
        } else {
            return Refuse(client, "C_CHAT_EXT", "sub-code " + std::to_string(sub) + " value " + std::to_string(value));
        }
        // Rebuilt from what was stored, not copied from the request: mode 1 sent as 0x00010005 is
        // echoed as 0x00010000, because the mask was cleared.
        const std::uint32_t echo = setting << 16 | (sub == kModeSetting ? m_bossMask : 0u);
        BodyBuilder b;
        b->PutU8(sub);
        b->PutU32(echo);
        SendToRoom(S_CHAT_EXT, b.Take());
        return true;
    }
    case C_CHAT_TITLE: {
        const std::string title = reader.ReadTextString(kTitleSize);
        if (reader.Failed() || !master) {
            // An empty body is the refusal; an accepted title goes to the whole room in a field of
            // kTitleSize bytes.
            m_out.Send(client.id, S_CHAT_TITLE, {});
            return Refuse(client, "C_CHAT_TITLE", "not the master");
        }
        m_title = title;
        BodyBuilder b;
        b->PutText(m_title, kTitleSize);
        SendToRoom(S_CHAT_TITLE, b.Take());
        return true;
    }
    case C_CHAT_START: {
        const std::uint16_t map = reader.ReadU16();
        // The first reason that applies is kept, and an empty string means the start may go on.
        // Playing() matters because members who left a battle early are back in the room while
        // others still fight.
        std::string why = reader.Failed() ? "short body"
                          : !master  ? "not the master"
                          : Playing() ? "the last battle is still running"
                                      : StartRefusal(client);
        if (why.empty() && map >= m_options.mapCount) why = "map " + std::to_string(map);
        if (!why.empty()) {
            // The same message with an empty body refuses the start; with a GameStart body it
            // begins the battle.
            m_out.Send(client.id, S_CHAT_START, {});
            return Refuse(client, "C_CHAT_START", why);
        }
        Start(client, map);
        return true;
    }
    default: return false;
    }
}

bool GameRoom::ChatLine(GameClient& client, const Body& plain)
{
    // A line whose first byte is 0 would reach the others as the server's own order to close a client.
    if (plain.empty() || plain[0] == 0) return Refuse(client, "C_CHAT_CHATTING", "empty line or the kick form");
    // The slot number comes from the server's record. The sender receives its own line back like
    // the other members in the room.
    SendToRoom(S_CHAT_CHATTING, RoomChatBody(static_cast<std::uint8_t>(client.slot), plain));
    return true;
}

std::string GameRoom::StartRefusal(const GameClient& master) const
{
    // Counts by team; the index is within range because ValidTeam lets through only 0 to 7 and
    // kNoTeam, and kNoTeam is skipped before counting.
    std::array<int, kTeams> players{};
    for (int i = 0; i < kSlots; ++i) {
        const Slot& s = m_slots[static_cast<std::size_t>(i)];
        if (!s.client) continue;
        // Readiness is asked of observers too, since this test stands before the one for kNoTeam.
        if (i != master.slot && !s.ready) return "slot " + std::to_string(i) + " is not ready";
        if (s.team == kNoTeam) continue;
        if (s.status != kInRoom || s.client->place != Place::Room)
            return "slot " + std::to_string(i) + " is not in the room";
        ++players[s.team];
    }
    int teams = 0;
    int size = 0;
    for (const int count : players) {
        if (count == 0) continue;
        // The first team with players sets the size and the others must match it: counts 2 and 2
        // pass, 2 and 1 do not. One against one is allowed; four players all in team 0 fail below
        // with a single team.
        if (size != 0 && count != size) return "teams of different sizes";
        size = count;
        ++teams;
    }
    return teams >= 2 ? std::string() : "fewer than two teams";
}

void GameRoom::Start(GameClient& master, std::uint16_t map)
{
    GameStart start;
    // A stage fixed in the options overrides the master's map for each start. A negative value
    // leaves the choice to the room.
    if (m_options.stage >= 0) {
        start.stage = static_cast<std::uint16_t>(m_options.stage);
    } else {
        // Map 0 asks for a random one from 1 to mapCount - 1: with 10 maps and a draw of 25 the
        // stage is 1 + 25 % 9 = 8. With fewer than two maps, 0 is used as it is, which also avoids
        // a modulo by zero.
        start.stage = map != 0 || m_options.mapCount < 2 ? map
                                                         : static_cast<std::uint16_t>(1 + m_random.Next() % (m_options.mapCount - 1));
    }
    start.stageEvent = static_cast<std::uint8_t>(m_options.stageEvent);
    // The draws come from the server's one seeded generator. Adding, removing or reordering one
    // changes the later stages, tanks and start values for the same seed.
    start.music = static_cast<std::uint16_t>(m_random.Next());
    start.itemsOn = m_itemsOn;
    std::vector<BattlePlayer> players;
    std::string teams;   // " cN:T" for every player, in slot order (T 200: an observer)
    for (int i = 0; i < kSlots; ++i) {
        const Slot& s = m_slots[static_cast<std::size_t>(i)];
        if (!s.client || (s.client->place != Place::Room && s.client->place != Place::Shop)) continue;
        StartPlayer p;
        p.slot = static_cast<std::uint8_t>(i);
        p.card = s.client->Card();
        // The room counts tanks from 1 because 0 means random, while the start message counts from
        // 0: choice 5 becomes code 4, and a random draw gives 0 to 11.
        p.tankCode = static_cast<std::uint8_t>(s.tank == 0 ? m_random.Next() % kRandomTankTypes : s.tank - 1);
        p.team = s.team;
        p.startValue = static_cast<std::uint16_t>(m_random.Next() * 2 + (m_random.Next() & 1));
        start.players.push_back(p);
        players.push_back({i, s.team});
        teams += " " + s.client->name + ":" + std::to_string(s.team);
    }
    // Built once after all slots are filled in, so the players get identical bytes and agree on
    // the random choices.
    const Body body = GameStartBody(start);
    Log("start " + Tag() + " stage " + std::to_string(start.stage) + " event " + std::to_string(start.stageEvent) +
        " players " + std::to_string(players.size()) + " by " + master.name + BossSlots() + " teams" + teams);
    for (const BattlePlayer& p : players) {
        Slot& s = m_slots[static_cast<std::size_t>(p.slot)];
        m_out.Send(s.client->id, S_CHAT_START, body);
        // Set for each player before the battle is created, since SendToSlot delivers only to
        // Place::Battle. The status is written directly, so no S_CHAT_SLOT goes out with the
        // start.
        s.client->place = Place::Battle;
        s.client->shopFromRoom = false;
        s.status = kInGame;
        s.ready = false;
    }
    m_resultShown = false;
    // A standing peer's games each draw their ties from a seed of their own.
    m_battle = std::make_unique<GameBattle>(players, m_master, m_options.maxTurns, m_number, *this,
                                            m_options.seed + static_cast<std::uint32_t>(m_finishedGames));
}

bool GameRoom::BattleMessage(GameClient& client, std::uint16_t id, const Body& plain, const Body& wire)
{
    // The checks below and LeaveBattle use m_battle without testing it again.
    if (!m_battle) return false;
    const int slot = client.slot;
    CBodyReader reader(plain.data(), plain.size());
    switch (id) {
    case C_PLAY_READY: return m_battle->Ready(slot);
    case C_PLAY_SETUP: return m_battle->Setup(slot, plain);
    case C_PLAY_SHOTEND:
    case C_PLAY_PASS: {
        const std::uint16_t delay = reader.ReadU16();
        if (reader.Failed()) return Refuse(client, MessageName(id), "short body");
        // A shot and a pass both end the turn with a delay; the flag tells the battle which of the
        // two it was.
        return m_battle->TurnDone(slot, id == C_PLAY_SHOTEND, delay);
    }
    case C_PLAY_DEAD: return m_battle->Dead(slot);
    case C_PLAY_RELAY:
    case C_PLAY_ITEMRELAY: return m_battle->Relay(slot, id, plain, wire);
    case C_PLAY_GAMEOVER2:
    case C_PLAY_GAMEOVER: return m_battle->GameOverReport(slot, id, plain);
    case C_PLAY_CHAT:
        // The acceptance is sent first, so the client has it before the slot status that
        // LeaveBattle broadcasts to it as a room member again.
        m_out.Send(client.id, S_PLAY_CHAT, U8Body(kAccepted));
        LeaveBattle(client);
        return true;
    case C_PLAY_CHATTING:
        if (plain.empty() || plain[0] == 0) return Refuse(client, "C_PLAY_CHATTING", "empty line");
        // SendToSlot filters out empty slots and members already back in the room, so the loop
        // needs no test of its own.
        for (int i = 0; i < kSlots; ++i) SendToSlot(i, S_PLAY_CHATTING, plain);
        return true;
    case C_PLAY_TEAMCHAT: {
        // At least two bytes are needed: the team byte, which is overwritten, and one byte of
        // text.
        if (plain.size() < 2) return Refuse(client, "C_PLAY_TEAMCHAT", "empty line");
        Body line = plain;
        line[0] = At(client).team;   // the sender's own team, whatever the body claims
        // Goes to all clients still in the battle, not just the sender's team; the first byte
        // tells which team the line belongs to.
        for (int i = 0; i < kSlots; ++i) SendToSlot(i, S_PLAY_TEAMCHAT, line);
        return true;
    }
    case C_PLAY_USEITEM: return m_battle->ItemUsed(slot, plain);
    case C_PLAY_ITEM:
    case C_PLAY_EVENTITEM:
    case C_PLAY_GOLD: return true;   // the battle's bookkeeping of items and money: nothing to answer
    default: return false;
    }
}

void GameRoom::LeaveBattle(GameClient& client)
{
    // Needs a running battle, which both callers have checked. It leaves the end of the battle to
    // FollowBattle, which must be called afterwards.
    const int slot = client.slot;
    // Set before m_battle->Leave, so battle messages caused by the departure no longer go to the
    // leaver.
    client.place = Place::Room;
    m_battle->Leave(slot);
    SetStatus(slot, kInRoom);
}

void GameRoom::FollowBattle()
{
    if (!m_battle) return;
    // The flag makes this happen once per battle; without it, each later battle message would
    // broadcast the statuses again. Only members already back in the room receive them.
    if (m_battle->CurrentPhase() == GameBattle::Phase::GameOver && !m_resultShown) {
        m_resultShown = true;
        for (int i = 0; i < kSlots; ++i)
            if (m_battle->InBattle(i)) SetStatus(i, kAtResult);
    }
    if (!m_battle->Empty()) return;
    // The phase is read while the battle still exists. A battle that everybody left before its
    // game over is logged as abandoned and not counted.
    if (m_battle->CurrentPhase() == GameBattle::Phase::GameOver) ++m_finishedGames;
    Log("battle-end " + Tag() + (m_battle->CurrentPhase() == GameBattle::Phase::GameOver ? "" : " (abandoned)"));
    // From here Playing() is false, so the room can be joined and started again.
    m_battle.reset();
}

std::string GameRoom::BossSlots() const
{
    if (m_mode != kBossMode) return {};
    char mask[8];
    // The mask was cut to eight bits when it was stored, so at most two digits are written: slots
    // 0 and 2 give 5.
    std::snprintf(mask, sizeof mask, "%x", m_bossMask);
    return std::string(" boss slots ") + mask;
}

}  // namespace gamepeer
