// One room of the test peer's game server: its eight slots and settings, the room messages echoed to
// every member in the room (team, tank, ready, map, items, settings, title, chat), the master, the
// start with its checks, and the battle it then runs, whose slots it maps to connections.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "tools/testpeer/lib/game_battle.h"
#include "tools/testpeer/lib/game_client.h"

namespace gamepeer {

class GameRoom : public BattleOutput {
public:
    static constexpr int kSlots = 8;
    static constexpr std::uint8_t kInShop = 13;
    static constexpr std::uint8_t kInRoom = 14;
    static constexpr std::uint8_t kInGame = 15;
    static constexpr std::uint8_t kAtResult = 16;
    static constexpr int kJoinRefused = -1;
    static constexpr int kJoinFull = -2;

    // `finishedGames` counts, for the whole server, the battles that ended after a game over.
    GameRoom(std::uint16_t number, std::string title, std::string password, std::uint8_t limit,
             const GameOptions& options, PeerRandom& random, GameOutput& out, int& finishedGames);

    std::uint16_t Number() const { return m_number; }
    bool Playing() const { return m_battle != nullptr; }
    bool Empty() const;
    // The room as the waiting room lists it.
    RoomEntry Entry() const;

    // The creator takes slot 0 as master; a joiner the first free slot (or kJoinRefused, kJoinFull).
    void Create(GameClient& creator);
    int Join(GameClient& client, const std::string& password);
    // The client leaves the room (its C_CHAT_WAIT, or its connection is gone).
    void Leave(GameClient& client);

    // A message of a member in the room, the shop or the battle: `plain` as the server reads it, `wire`
    // as it came. Answers whether the room took it.
    bool Receive(GameClient& client, std::uint16_t id, const Body& plain, const Body& wire);
    // The member's shop visit ends (C_SHOP_CHAT): back in the room.
    void BackFromShop(GameClient& client);

    const GameBattle* Battle() const { return m_battle.get(); }

    // BattleOutput
    void SendToSlot(int slot, std::uint16_t id, const Body& body) override;
    void Log(const std::string& line) override { m_out.Log(line); }

private:
    struct Slot {
        GameClient* client = nullptr;
        std::uint8_t status = 0;
        bool ready = false;
        std::uint8_t tank = 0;
        std::uint8_t team = 0;
    };

    Slot& At(const GameClient& client) { return m_slots[static_cast<std::size_t>(client.slot)]; }
    RoomState State() const;
    std::string Tag() const { return "room " + std::to_string(m_number); }
    // " boss slots MASK" (hexadecimal) in the boss mode, else nothing: the end of the start line.
    std::string BossSlots() const;
    bool Refuse(const GameClient& client, const std::string& what, const std::string& why);
    // To every member whose screen is the room (these messages mean nothing elsewhere).
    void SendToRoom(std::uint16_t id, const Body& body);
    void SetStatus(int slot, std::uint8_t status);
    void ChooseMaster();
    bool RoomMessage(GameClient& client, std::uint16_t id, const Body& plain);
    bool SettingsMessage(GameClient& client, std::uint16_t id, const Body& plain);
    bool ChatLine(GameClient& client, const Body& plain);
    bool BattleMessage(GameClient& client, std::uint16_t id, const Body& plain, const Body& wire);
    // The start rule of the room: equal teams of at least two, everyone else ready and in the room.
    std::string StartRefusal(const GameClient& master) const;
    void Start(GameClient& master, std::uint16_t map);
    void LeaveBattle(GameClient& client);
    // After a battle call: the result screens' status once the game is over, the battle's end once
    // nobody is left in it.
    void FollowBattle();

    std::uint16_t m_number;
    std::string m_title;
    std::string m_password;
    std::uint8_t m_limit;
    const GameOptions& m_options;
    PeerRandom& m_random;
    GameOutput& m_out;

    std::array<Slot, kSlots> m_slots;
    std::uint8_t m_master = 0;
    std::uint16_t m_map = 0;
    std::uint8_t m_itemsOn = 1;
    std::uint8_t m_speed = 0;
    std::uint8_t m_damage = 0;
    std::uint16_t m_mode = 0;
    std::uint16_t m_bossMask = 0;
    std::unique_ptr<GameBattle> m_battle;
    bool m_resultShown = false;
    int& m_finishedGames;
};

}  // namespace gamepeer
