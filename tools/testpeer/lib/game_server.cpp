/*
 * Keeps the logged-in clients, the rooms and the saved options, and answers each checked frame
 * according to where its client stands. Receive offers a frame to the login handler, then to the
 * handler for messages valid anywhere, then to the one for the client's place; room and battle
 * frames go on to the client's GameRoom. A handler's true means the frame is dealt with, even if
 * the answer was a refusal, and false lets the next one try. After a frame or a departure,
 * PushPages sends waiting clients a new room page if theirs changed. The server takes no lock
 * itself, so calls must come one at a time.
 */
#include "tools/testpeer/lib/game_server.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "client/net/body_reader.h"
#include "client/data/lzh_codec.h"
#include "client/net/message_ids.h"
#include "client/screens/option_block.h"
#include "tools/testpeer/lib/peer_ranking.h"

namespace gamepeer {

namespace {

constexpr std::uint8_t kAccepted = 0;
constexpr std::uint8_t kRefused = 1;
constexpr std::int16_t kDefaultOptions = -1;          // S_OPTION_LOAD: the client's defaults apply
// Negative, so it cannot be confused with a room number, which starts at 0.
constexpr std::int16_t kRoomRefused = -1;
constexpr std::uint8_t kUnknownCommand = 'E';
constexpr std::size_t kLongestWaitLine = 127;
// Limits only what a visit may add; what it may spend is limited by the client's money.
constexpr std::int32_t kLargestShopChange = 100000;   // the shop's own bound of one visit
constexpr std::uint8_t kLastItem = 36;
constexpr int kLargestRoomNumber = 0x7FFF;            // S_WAIT_MAKEROOM's number is signed

std::string Hex4(std::uint16_t id)
{
    // A 16-bit number needs at most four digits, so the text and its end mark fit.
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    return text;
}

// The empty test comes first because line[0] needs at least one byte.
bool KickForm(const Body& line) { return line.empty() || line[0] == 0; }

// The local time, as the board dates posts and the ranking its day.
BoardStamp Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0, so 100 and 0 become year 2000, month
    // 1.
    return {static_cast<std::uint16_t>(local.tm_year + 1900), static_cast<std::uint8_t>(local.tm_mon + 1),
            static_cast<std::uint8_t>(local.tm_mday), static_cast<std::uint8_t>(local.tm_hour),
            static_cast<std::uint8_t>(local.tm_min)};
}

}  // namespace

// One generator serves all rooms, so a run can be repeated only if the frames also arrive in the
// same order.
GameServer::GameServer(const GameOptions& options, GameOutput& out)
    : m_options(options), m_out(out), m_random(options.seed)
{
}

GameServer::~GameServer() = default;

GameClient* GameServer::Find(GameClientId id)
{
    // Returns null for an id that is not connected. The pointer is valid only until Disconnect
    // removes the client.
    const auto it = m_clients.find(id);
    return it == m_clients.end() ? nullptr : it->second.get();
}

const GameClient* GameServer::Client(GameClientId id) const
{
    const auto it = m_clients.find(id);
    return it == m_clients.end() ? nullptr : it->second.get();
}

const GameRoom* GameServer::Room(int number) const
{
    const auto it = m_rooms.find(number);
    return it == m_rooms.end() ? nullptr : it->second.get();
}

GameRoom* GameServer::RoomOf(const GameClient& client)
{
    // A client outside any room has room -1, which is never used as a number, so the search fails
    // and the result is null.
    const auto it = m_rooms.find(client.room);
    return it == m_rooms.end() ? nullptr : it->second.get();
}

void GameServer::Connect(GameClientId id, const std::string& name)
{
    // The id must be new. Reusing one would destroy the client stored under it while a room's slot
    // could still point to it.
    auto client = std::make_unique<GameClient>();
    client->id = id;
    client->name = name;
    m_clients[id] = std::move(client);
}

void GameServer::Disconnect(GameClientId id)
{
    GameClient* client = Find(id);
    if (!client) return;
    // Logged first: what the departure ends in its room (a battle, a game) comes after it.
    m_out.Log("closed " + client->name);
    if (GameRoom* room = RoomOf(*client)) {
        // The room must let go first, because its slots hold plain pointers to the client erased
        // below. Leave also moves the master and ends the battle where needed.
        room->Leave(*client);
        if (room->Empty()) m_rooms.erase(room->Number());
    }
    m_clients.erase(id);
    // Runs after the client is erased, so the departed one is not written to and the others see
    // the room list without it.
    PushPages();
}

bool GameServer::Refuse(const GameClient& client, std::uint16_t id, const std::string& why)
{
    // Only logs and returns false. An answer to the client, where there is one, is the caller's
    // work, and a caller that has answered returns true instead so the frame is not also logged as
    // ignored.
    m_out.Log("refused " + MessageName(id) + " " + client.name + ": " + why);
    return false;
}

void GameServer::Receive(GameClientId id, const ClientFrame& frame)
{
    GameClient* client = Find(id);
    if (!client) return;
    // Comes before the login test because C_WAIT_LOGIN is the very frame that sets gameLogin.
    bool taken = LoginMessage(*client, frame);
    if (!taken && !client->gameLogin) {
        Refuse(*client, frame.id, "before the game login");
        return;
    }
    if (!taken) taken = AnywhereMessage(*client, frame);
    if (!taken) {
        switch (client->place) {
        case Place::Door:
        case Place::Lobby: taken = LobbyMessage(*client, frame); break;
        // The waiting room also takes the lobby's messages, so the board, the ranking and the shop
        // door work in both places. A wait frame that was refused is offered to the lobby as well,
        // which does not know it.
        case Place::Wait: taken = WaitMessage(*client, frame) || LobbyMessage(*client, frame); break;
        case Place::Shop: taken = ShopMessage(*client, frame); break;
        case Place::Room:
        case Place::Battle:
            if (GameRoom* room = RoomOf(*client)) {
                // Both forms of the body are passed on, since a battle relay needs the bytes as
                // they came as well as the readable ones.
                taken = room->Receive(*client, frame.id, frame.plain, frame.wire);
                // The room is erased only after its own method has returned. It can become empty
                // here when the last member sends C_CHAT_WAIT.
                if (room->Empty()) m_rooms.erase(room->Number());
            }
            break;
        }
    }
    if (!taken && Find(id))
        m_out.Log("ignored " + client->name + " " + Hex4(frame.id) + " " + MessageName(frame.id) + " in the " +
                  PlaceName(client->place));
    // Run after each frame that passed the login test, because a join, a start or a new title in
    // one room may change a page that others are looking at.
    PushPages();
}

bool GameServer::LoginMessage(GameClient& client, const ClientFrame& frame)
{
    // The standing peer's login road answers these (serve_answers.h); the server keeps who logged in.
    switch (frame.id) {
    case C_LGIN_LOGIN2:
        client.account = frame.loginId;
        client.items = m_options.Deal().For(client.account);   // as the login reply dealt them
        return true;
    case C_WAIT_LOGIN:
        client.account = frame.loginId;
        client.gameLogin = true;
        // Only the first step inside moves the client; a repeated game login does not pull it out
        // of a room or the shop.
        if (client.place == Place::Door) client.place = Place::Lobby;
        return true;
    case C_LGIN_CHECK:
    case C_LGIN_KILL:
    case C_LGIN_NICKNAME:
    case C_LGIN_ALIVE: return true;
    default: return false;
    }
}

bool GameServer::AnywhereMessage(GameClient& client, const ClientFrame& frame)
{
    switch (frame.id) {
    case C_OPTION_LOAD: {
        BodyBuilder b;
        // Stored under the account, not the connection, so a player who reconnects while the
        // server runs gets the same options back.
        const auto saved = m_savedOptions.find(client.account);
        CLzhCodec codec;
        if (saved == m_savedOptions.end()) {
            // Nothing follows this number when no options were saved; otherwise 0 is followed by
            // the option blocks.
            b->PutI16(kDefaultOptions);
        } else {
            b->PutI16(0);
            WriteOptionBlocks(*b, codec, *saved->second);
        }
        m_out.Send(client.id, S_OPTION_LOAD, b.Take());
        return true;
    }
    case C_OPTION_SAVE: {
        CBodyReader reader(frame.plain.data(), frame.plain.size());
        CLzhCodec codec;
        auto values = std::make_unique<COptionValues>();
        // Read into a separate object first, so malformed blocks leave the options saved earlier
        // untouched.
        if (!ReadOptionBlocks(reader, codec, *values)) {
            m_out.Send(client.id, S_OPTION_SAVE, U8Body(kRefused));
            Refuse(client, frame.id, "malformed option blocks");
            // True because the client has had its answer, although the save was refused.
            return true;
        }
        m_savedOptions[client.account] = std::move(values);
        m_out.Log("options saved " + client.name);
        m_out.Send(client.id, S_OPTION_SAVE, U8Body(kAccepted));
        return true;
    }
    case C_PLAY_COMMAND: m_out.Send(client.id, S_PLAY_COMMAND, U8Body(kUnknownCommand)); return true;
    case C_WAIT_GUILDCHAT: return true;   // nobody has a guild here
    case C_WAIT_SCHAT: {
        // The line names its sender in bytes 1 to 12: it must be the sender's own name.
        CBodyReader reader(frame.plain.data(), frame.plain.size());
        const std::string target = reader.ReadTextString(kNameSize);
        // The target's name takes the first kNameSize bytes and the line is the rest. The minimum
        // keeps the start within a body shorter than the name, which is refused below.
        const Body line(frame.plain.begin() + static_cast<std::ptrdiff_t>(std::min(frame.plain.size(), kNameSize)),
                        frame.plain.end());
        // Names are padded with spaces to the full width, so account abc is compared as abc and
        // nine spaces. A longer account is cut to 12 characters.
        std::string sender(kNameSize, ' ');
        sender.replace(0, std::min(client.account.size(), kNameSize), client.account.substr(0, kNameSize));
        // The line needs its first byte and the 12 of the name, so 13 is the shortest length
        // accepted and 127 the longest.
        if (reader.Failed() || line.size() < 1 + kNameSize || line.size() > kLongestWaitLine ||
            !std::equal(sender.begin(), sender.end(), line.begin() + 1))
            return Refuse(client, frame.id, "the line does not name its sender");
        // Delivered to each logged-in connection of the target account. With none, the line is
        // dropped, and the sender is not told.
        for (const auto& [id, other] : m_clients)
            if (other->gameLogin && other->account == target) m_out.Send(id, S_WAIT_SCHAT, line);
        return true;
    }
    default: return false;
    }
}

bool GameServer::BoardMessage(GameClient& client, const ClientFrame& frame)
{
    std::string log;
    switch (frame.id) {
    case C_LOBY_BOARDLIST:
    case C_LOBY_BOARDNEXT:
        m_out.Send(client.id, S_LOBY_BOARDLIST, m_board.Page(frame.plain, frame.id == C_LOBY_BOARDNEXT));
        return true;
    case C_LOBY_BOARDREAD:
    case C_LOBY_BOARDPREV:
    case C_LOBY_BOARDNEXTPOST: {
        // The signs run against the names: the previous post is step 1 and the next one is -1.
        const int step = frame.id == C_LOBY_BOARDREAD ? 0 : (frame.id == C_LOBY_BOARDPREV ? 1 : -1);
        m_out.Send(client.id, S_LOBY_BOARDREAD, m_board.Read(frame.plain, step));
        return true;
    }
    case C_LOBY_BOARDDELETE: {
        // The board is given the account recorded at login, here and in Write, so the acting
        // player does not depend on what the body says.
        const Body answer = m_board.Delete(client.account, frame.plain, &log);
        m_out.Log(log);
        m_out.Send(client.id, S_LOBY_BOARDDELETE, answer);
        return true;
    }
    case C_LOBY_BOARDWRITE: {
        const Body answer = m_board.Write(client.account, frame.plain, Now(), &log);
        m_out.Log(log);
        m_out.Send(client.id, S_LOBY_BOARDWRITE, answer);
        return true;
    }
    default: return false;
    }
}

bool GameServer::RankingMessage(GameClient& client, const ClientFrame& frame)
{
    if (frame.id == C_LOBY_RANKDATE) {
        m_out.Send(client.id, S_LOBY_RANKDATE, RankDateBody(Now()));
        return true;
    }
    // Other ids are turned away before the table is built, as LobbyMessage offers this method each
    // frame the board did not take.
    if (frame.id != C_LOBY_RANKING && frame.id != C_LOBY_RANKFIND && frame.id != C_LOBY_RANKPAGE) return false;
    CBodyReader reader(frame.plain.data(), frame.plain.size());
    const std::string name = reader.ReadTextString(kNameSize);
    // Collected anew for each request, so money changed in the shop counts at once. Connections
    // that have not finished the game login are left out.
    std::vector<RankingRow> online;
    for (const auto& [id, other] : m_clients)
        if (other->gameLogin) online.push_back({other->account, other->money});
    const std::vector<RankingRow> table = RankingTable(online);
    Body answer;
    // The three requests differ only in which side of the name they list, and share one answer
    // message.
    if (frame.id == C_LOBY_RANKING) answer = RankingFrom(table, name);
    else if (frame.id == C_LOBY_RANKFIND) answer = RankingAfter(table, name);
    else answer = RankingBefore(table, name);
    m_out.Send(client.id, S_LOBY_RANKING, answer);
    return true;
}

bool GameServer::LobbyMessage(GameClient& client, const ClientFrame& frame)
{
    // Both helpers return false without sending anything for ids they do not know, so they can be
    // tried in turn.
    if (BoardMessage(client, frame) || RankingMessage(client, frame)) return true;
    switch (frame.id) {
    case C_WAIT_SHOP:
        m_out.Send(client.id, S_WAIT_SHOP, I32Body(client.money));
        // Only a client in the waiting room really enters the shop; from the lobby the same
        // message just asks for the money. shopFromRoom is cleared so that C_SHOP_WAIT is the way
        // out.
        if (client.place == Place::Wait) {
            client.place = Place::Shop;
            client.shopFromRoom = false;
        }
        return true;
    case C_LOBY_WAIT:
        client.place = Place::Wait;
        // An empty lastPage means no page was asked for yet, so PushPages stays quiet until the
        // client sends C_WAIT_ROOMLIST.
        client.lastPage.clear();
        m_out.Log("wait " + client.name);
        m_out.Send(client.id, S_LOBY_WAIT, U8Body(kAccepted));
        return true;
    default: return false;
    }
}

bool GameServer::WaitMessage(GameClient& client, const ClientFrame& frame)
{
    CBodyReader reader(frame.plain.data(), frame.plain.size());
    switch (frame.id) {
    case C_WAIT_ROOMLIST: {
        const std::uint16_t page = reader.ReadU16();
        if (reader.Failed()) return Refuse(client, frame.id, "short body");
        // The page number and the exact body are both kept: PushPages rebuilds that page later and
        // sends it only if the bytes differ.
        client.waitPage = page;
        client.lastPage = PageBody(page);
        m_out.Send(client.id, S_WAIT_ROOMLIST, client.lastPage);
        return true;
    }
    case C_WAIT_USERLIST: {
        std::vector<PlayerCard> users;
        for (const auto& [id, other] : m_clients)
            if (other->place == Place::Wait) users.push_back(other->Card());
        m_out.Send(client.id, S_WAIT_USERLIST, UserListBody(users));
        return true;
    }
    case C_WAIT_CHAT:
        // The kick form is refused because the line is passed on unchanged, and a leading 0 would
        // be taken as an order to close the client.
        if (KickForm(frame.plain) || frame.plain.size() > kLongestWaitLine)
            return Refuse(client, frame.id, "empty or too long, or the kick form");
        // The sender is in the waiting room too, so it receives its own line.
        for (const auto& [id, other] : m_clients)
            if (other->place == Place::Wait) m_out.Send(id, S_WAIT_CHAT, frame.plain);
        return true;
    case C_WAIT_COMMAND: m_out.Send(client.id, S_WAIT_COMMAND, U8Body(kUnknownCommand)); return true;
    case C_WAIT_ROOMDETAIL: {
        const GameRoom* room = Room(reader.ReadU16());
        // A failed read still gives some number to look up, so Failed() is tested along with the
        // result.
        if (reader.Failed() || !room) return Refuse(client, frame.id, "no such room");
        m_out.Send(client.id, S_WAIT_ROOMDETAIL, RoomDetailBody(room->Entry()));
        return true;
    }
    case C_WAIT_LOOKWAIT: m_out.Send(client.id, S_WAIT_LOOKWAIT, AllRoomsBody(RoomEntries())); return true;
    case C_WAIT_FINDUSER: {
        const std::string name = reader.ReadTextString(kNameSize);
        // Stays empty when the player is not logged in or is in no room, and is sent in that form
        // as the answer.
        Body answer;
        for (const auto& [id, other] : m_clients)
            if (other->gameLogin && other->account == name && other->room >= 0)
                answer = U16Body(static_cast<std::uint16_t>(other->room));
        m_out.Send(client.id, S_WAIT_FINDUSER, answer);
        return true;
    }
    case C_WAIT_MAKEROOM: MakeRoom(client, frame.plain); return true;
    case C_WAIT_JOINROOM: JoinRoom(client, frame.plain); return true;
    case C_WAIT_LOBY:
        client.place = Place::Lobby;
        m_out.Send(client.id, S_WAIT_LOBY, U8Body(kAccepted));
        return true;
    default: return false;
    }
}

void GameServer::MakeRoom(GameClient& client, const Body& plain)
{
    CBodyReader reader(plain.data(), plain.size());
    const std::string title = reader.ReadTextString(kTitleSize);
    const std::uint8_t limit = reader.ReadU8();
    const std::string password = reader.ReadTextString(kNameSize);
    // Finds the lowest unused number: with rooms 0, 1 and 3 open, the new one is 2. If all are
    // taken, the count ends one above the largest, which the test below refuses.
    int number = 0;
    while (number <= kLargestRoomNumber && m_rooms.count(number)) ++number;
    if (reader.Failed() || title.empty() || limit < 1 || limit > GameRoom::kSlots || number > kLargestRoomNumber) {
        BodyBuilder b;
        b->PutI16(kRoomRefused);
        m_out.Send(client.id, S_WAIT_MAKEROOM, b.Take());
        Refuse(client, C_WAIT_MAKEROOM, "title, limit or room count");
        return;
    }
    auto room = std::make_unique<GameRoom>(static_cast<std::uint16_t>(number), title, password, limit, m_options,
                                           m_random, m_out, m_finishedGames);
    // Seats the creator and sets its place to Room before the answer is sent. The room is stored
    // under the same number that Create wrote into the client, or RoomOf would not find it.
    room->Create(client);
    m_rooms[number] = std::move(room);
    BodyBuilder b;
    b->PutI16(static_cast<std::int16_t>(number));
    m_out.Send(client.id, S_WAIT_MAKEROOM, b.Take());
}

void GameServer::JoinRoom(GameClient& client, const Body& plain)
{
    CBodyReader reader(plain.data(), plain.size());
    const std::uint16_t number = reader.ReadU16();
    const std::string password = reader.ReadTextString(kNameSize);
    const auto it = m_rooms.find(number);
    // A short body and an unknown room get the same answer as a wrong password. On success Join
    // has already told the other members about the newcomer.
    const int slot = reader.Failed() || it == m_rooms.end() ? GameRoom::kJoinRefused : it->second->Join(client, password);
    // The answer is one signed byte: slot 3 is sent as 3, kJoinRefused (-1) as 255 and kJoinFull
    // (-2) as 254.
    m_out.Send(client.id, S_WAIT_JOINROOM, U8Body(static_cast<std::uint8_t>(static_cast<std::int8_t>(slot))));
    if (slot < 0) Refuse(client, C_WAIT_JOINROOM, "room " + std::to_string(number) + " answered " + std::to_string(slot));
}

bool GameServer::ShopMessage(GameClient& client, const ClientFrame& frame)
{
    if (frame.id != C_SHOP_WAIT && frame.id != C_SHOP_CHAT) return false;
    // The message names the way out, and it must match the way in kept in shopFromRoom; otherwise
    // a client could return to a room it never came from.
    const bool toRoom = frame.id == C_SHOP_CHAT;
    const std::uint16_t answer = toRoom ? S_SHOP_CHAT : S_SHOP_WAIT;
    CBodyReader reader(frame.plain.data(), frame.plain.size());
    const std::int32_t change = reader.ReadI32();
    std::array<std::uint8_t, 4> items{};
    reader.ReadBytes(items.data(), items.size());
    // Added in 64 bits, so an extreme change cannot overflow before it is tested. With 50000 in
    // hand, a change of -60000 gives -10000 and is refused.
    const std::int64_t money = static_cast<std::int64_t>(client.money) + change;
    const bool itemsValid = std::all_of(items.begin(), items.end(), [](std::uint8_t item) { return item <= kLastItem; });
    if (reader.Failed() || toRoom != client.shopFromRoom || change > kLargestShopChange || money < 0 || !itemsValid) {
        m_out.Send(client.id, answer, U8Body(kRefused));
        Refuse(client, frame.id, "money change " + std::to_string(change) + " or items");
        // A refused visit changes nothing: the client stays in the shop with its old money and
        // items and may try again.
        return true;
    }
    client.money = static_cast<std::int32_t>(money);
    // The four items replace the earlier set as a whole; the message carries the final choice, not
    // the differences.
    client.items = items;
    m_out.Send(client.id, answer, U8Body(kAccepted));
    if (!toRoom) {
        client.place = Place::Wait;
        // Makes the client ask for a room page again before changes are pushed to it.
        client.lastPage.clear();
    } else if (GameRoom* room = RoomOf(client)) {
        // Called after the acceptance, so the client gets the shop's answer before the slot status
        // that is sent to the whole room.
        room->BackFromShop(client);
    }
    return true;
}

std::vector<RoomEntry> GameServer::RoomEntries() const
{
    // Built from the rooms at each call, so no stored list has to follow joins, titles or starts.
    std::vector<RoomEntry> entries;
    for (const auto& [number, room] : m_rooms) entries.push_back(room->Entry());
    return entries;
}

Body GameServer::PageBody(int page) const
{
    const std::vector<RoomEntry> entries = RoomEntries();
    // Pages count from 0, so page 2 skips 2 * kPageRooms rooms. A page past the end gives an empty
    // list, not an error.
    const std::size_t first = static_cast<std::size_t>(page) * kPageRooms;
    std::vector<RoomEntry> shown;
    for (std::size_t i = first; i < entries.size() && shown.size() < kPageRooms; ++i) shown.push_back(entries[i]);
    return RoomPageBody(shown);
}

void GameServer::PushPages()
{
    for (const auto& [id, client] : m_clients) {
        // Leaves out clients on other screens and those that have not asked for a page yet.
        if (client->place != Place::Wait || client->lastPage.empty()) continue;
        Body page = PageBody(client->waitPage);
        // The whole bodies are compared, so a change on another page, or a frame that altered no
        // room, sends nothing. Without this test each frame would send a page to all waiting
        // clients.
        if (page == client->lastPage) continue;
        // Stored before sending, so the next comparison is made with what this client was last
        // given.
        client->lastPage = std::move(page);
        m_out.Send(id, S_WAIT_ROOMLIST, client->lastPage);
    }
}

}  // namespace gamepeer
