// The replay harness: a scripted battle of several clients in one process, each a battle on its own test
// bed, with the test peer's battle server between them (set-ups from the room master, turns to everybody,
// the relay echo, the turn's end, deaths); the frames one client received, recorded with the tick they
// came at; and the replay of such a recording into a fresh battle as any slot, with the own tank
// following its recorded relays like every other tank.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "tests/battle/battle_bed.h"
#include "tools/testpeer/lib/game_battle.h"

namespace replay {

// One frame as a client received it, before the tick it came at.
struct Frame {
    int tick = 0;
    std::uint16_t id = 0;
    std::vector<std::uint8_t> body;
};

struct Player {
    int slot = 0;
    int type = 1;
    int x = 100;
    int team = 0;
    std::array<int, 4> items{};   // item ids in the four item slots
};

// What is alike on every client at the battle's start.
struct BattleSetup {
    std::vector<Player> players;
    int master = 0;
    std::uint8_t stageEvent = 0;
    std::uint16_t stage = 3;
    std::uint32_t masterSeed = 1;        // the room master's generator (its draws are its own)
    std::map<int, int> bonusAtSetup;     // set-up request n (from 0) carries this bonus byte
    // Game data other than the generator's default set (the same on every client).
    std::function<void(datagen::GameDataSet&)> gameData;
    // The boss mode: bit n marks slot n its team's boss (as the play screen's set-up marks it).
    int bossMask = 0;
    // Live client number n (in the order of `players`) runs n x staggerTicks ticks before the battle
    // begins (clients load at their own pace): what each client times alone is out of step between them.
    int staggerTicks = 0;
};

// What the player of a slot does in one of its turns, in this order.
struct TurnPlan {
    int itemSlot = -1;      // uses the item of this slot first (nothing more when the item ends the turn)
    int walkTicks = 0;      // held right (positive) or left (negative)
    int aimTicks = 0;       // held up (positive) or down (negative)
    int firstWeapon = 1;
    int chargeTicks = 40;   // space held, then released; 0: the skip button ends the turn
    int targetSlot = -1;    // when set: turned towards that slot's tank and charged to land near it
};
using Script = std::function<TurnPlan(int slot, int turnOfSlot)>;

// A client's battle at the start: the stage, the players, the settings. The own tank is steered by keys
// (live) or follows its relays (replay).
void StartBattle(battlebed::BattleBed& bed, const BattleSetup& setup, int ownSlot, bool replay);

// Hands a received frame to the battle as the play screen does.
void Deliver(CBattle& battle, std::uint16_t id, std::span<const std::uint8_t> body);

class LiveBattle : private gamepeer::BattleOutput {
public:
    LiveBattle(const BattleSetup& setup, Script script);
    ~LiveBattle() override;

    // Runs until `playedTurns` turns were played (the server then ends the game) or the game is over, and
    // every client has heard the game over; false when `tickCap` ticks pass first.
    bool Run(int playedTurns, int tickCap);

    // Every frame the room master's client received (the others received the same, less S_PLAY_SETUP).
    const std::vector<Frame>& Recorded() const { return m_Recorded; }
    int Ticks() const { return m_iTick; }
    int PlayedTurns() const { return m_pServer ? m_pServer->PlayedTurns() : 0; }
    battlebed::BattleBed& Bed(int slot);
    const std::vector<battlebed::RecordingScreen::Digest>& Digests(int slot);

private:
    struct Seat;
    void Step();
    void Drive(Seat& client);
    void Serve(int slot, const battlebed::SentFrame& frame);
    // The server's output: into the clients' in-boxes, read before their next tick.
    void SendToSlot(int slot, std::uint16_t id, const gamepeer::Body& body) override;
    void Log(const std::string&) override {}

    BattleSetup m_Setup;
    Script m_Script;
    std::vector<std::unique_ptr<Seat>> m_Clients;
    std::unique_ptr<gamepeer::GameBattle> m_pServer;
    std::vector<Frame> m_Recorded;
    int m_iTick = 0;
    int m_iSetups = 0;
    bool m_bOverHeard = false;
};

struct ReplayOptions {
    int ownSlot = 0;
    // With a seed, every frame that finds the battle idle waits 0..maxExtraTicks more ticks first (a
    // client slower than the recording one).
    std::uint32_t jitterSeed = 0;
    int maxExtraTicks = 0;
    int ticksAfter = 200;   // ticks run after the last frame
    // Every S_PLAY_DEAD comes with the frame before it, as a client hears it that lags behind the dead
    // player's own client (the order of the frames stays).
    bool deathsEarly = false;
};

// The digests of a replay of the recorded frames into a fresh battle.
std::vector<battlebed::RecordingScreen::Digest> Replay(const BattleSetup& setup, const std::vector<Frame>& frames,
                                                       const ReplayOptions& options);

}  // namespace replay
