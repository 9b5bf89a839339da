// One battle of a room as the test peer's game server runs it: the loading gap (every client's
// C_PLAY_READY), the turn cycle (S_PLAY_SETUP to the battle's master, its C_PLAY_SETUP passed to every
// client as S_PLAY_TURN with the turn's slot, the turn's end), deaths, the relay echo with the
// sender's slot, and the game over with the master's prize report. It knows slots only; the room
// turns them into connections.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testpeer/lib/game_bodies.h"

namespace gamepeer {

class BattleOutput {
public:
    virtual ~BattleOutput() = default;
    virtual void SendToSlot(int slot, std::uint16_t id, const Body& body) = 0;
    virtual void Log(const std::string& line) = 0;
};

struct BattlePlayer {
    int slot = 0;
    std::uint8_t team = 0;   // kNoTeam: an observer, who never gets a turn
};

// How a turn ended: the turn's player shot or passed (a played turn), or every client only reported
// the turn's events (no player acted; the same player gets the next turn).
enum class TurnEnd { Played, Event };

class GameBattle {
public:
    static constexpr int kSlots = 8;
    static constexpr std::uint16_t kPassOut = 0xFFFF;   // C_PLAY_PASS delay of a player who is out

    enum class Phase {
        Loading,    // waiting for every client's C_PLAY_READY
        Setup,      // S_PLAY_SETUP is out to the master
        Turn,       // S_PLAY_TURN is out
        GameOver,   // S_PLAY_GAMEOVER is out; the clients are on their result screens
    };

    // `master` is the room master's slot; `maxTurns` ends the game after that many played turns (0: no
    // limit); `roomNumber` names the battle in the log; `seed` draws the winner among tied teams.
    GameBattle(const std::vector<BattlePlayer>& players, int master, int maxTurns, int roomNumber,
               BattleOutput& out, std::uint32_t seed = 1);

    // The battle's messages from the client of `slot`. Each answers false (and logs why) when a real
    // server would refuse it; refused messages change nothing.
    bool Ready(int slot);
    bool Setup(int slot, const Body& body);
    // C_PLAY_SHOTEND (shot) or C_PLAY_PASS.
    bool TurnDone(int slot, bool shot, std::uint16_t delay);
    bool Dead(int slot);
    // C_PLAY_RELAY or C_PLAY_ITEMRELAY: `plain` unscrambled for the checks, `wire` echoed as it came;
    // each relay passed on is logged with its sub-code.
    bool Relay(int slot, std::uint16_t id, const Body& plain, const Body& wire);
    // C_PLAY_USEITEM: the player used the item of the body's id (1-36), which is only logged.
    bool ItemUsed(int slot, const Body& plain);
    // C_PLAY_GAMEOVER2 and C_PLAY_GAMEOVER of the master, in that order.
    bool GameOverReport(int slot, std::uint16_t id, const Body& plain);
    // The slot's client left the battle (its C_PLAY_CHAT was answered, or its connection is gone).
    void Leave(int slot);

    Phase CurrentPhase() const { return m_phase; }
    bool InBattle(int slot) const { return Valid(slot) && m_slots[static_cast<std::size_t>(slot)].inBattle; }
    bool Alive(int slot) const { return Valid(slot) && m_slots[static_cast<std::size_t>(slot)].alive; }
    // No client is left in the battle.
    bool Empty() const;
    int Master() const { return m_master; }
    int TurnSlot() const { return m_turnSlot; }
    int PlayedTurns() const { return m_playedTurns; }
    int Winner() const { return m_winner; }
    // The master's prize report, -1 until both messages came.
    std::int64_t ReportedPrize() const { return m_reportedPrize; }

    // The turn order: the first living player after `after` in slot order, wrapping (-1 starts at slot
    // 0); -1 when nobody is alive.
    static int NextLivingSlot(const std::array<bool, kSlots>& alive, int after);
    // The winner: the team with the most living players; among teams tied for the most (the server
    // knows no hit points), one drawn from `seed`. `teams` holds each slot's team (kNoTeam for
    // observers and empty slots); winner -1 when the battle has no team.
    struct Verdict {
        int winner = -1;
        int living = 0;        // the winner's living players
        int tied = 0;          // teams that had as many (1: no tie)
        bool operator==(const Verdict&) const = default;
    };
    static Verdict DecideWinner(const std::array<std::uint8_t, kSlots>& teams, const std::array<bool, kSlots>& alive,
                                std::uint32_t seed);
    // Teams that still have living players.
    static int LivingTeams(const std::array<std::uint8_t, kSlots>& teams, const std::array<bool, kSlots>& alive);
    // The one rule that decided a game over, as the game-over line names it: "knock-out" (one team has
    // living tanks), "turn limit: more living tanks", "turn limit: a tie drawn from the seed", or, when no
    // tank is left at all, "every tank out: a tie drawn from the seed".
    static std::string Ending(int livingTeams, const Verdict& verdict);

private:
    struct SlotState {
        bool present = false;     // a player or observer of this battle
        bool inBattle = false;    // still on the loading, play or result screen
        bool alive = false;       // a player whose tank is not out (never an observer)
        bool ready = false;       // C_PLAY_READY since the gap began or the last S_PLAY_TURN
        std::uint8_t team = 0;
    };

    static bool Valid(int slot) { return slot >= 0 && slot < kSlots; }
    bool Refuse(const std::string& what, int slot, const std::string& why);
    void SendAll(std::uint16_t id, const Body& body);
    void Log(const std::string& line) { m_out.Log(line); }
    std::string Tag() const;
    std::array<bool, kSlots> AliveFlags() const;
    std::array<std::uint8_t, kSlots> Teams() const;
    // Every client in the battle, but `except`, has reported ready.
    bool AllReady(int except) const;
    void MarkDead(int slot);
    void ChooseMaster();
    // The game is over before the next turn: one team (or none) has living tanks, or the turn limit
    // was reached.
    bool GameOverDue() const;
    // The game over when it is due, else the next set-up.
    void NextTurn();
    // While a set-up is out, a death or a departure may leave one team: the game ends at once.
    void EndGameIfDueBeforeTurn();
    void AskForSetup();
    void CheckTurnEnd();
    void EndTurn(TurnEnd end);
    void EndGame();

    BattleOutput& m_out;
    std::array<SlotState, kSlots> m_slots;
    Phase m_phase = Phase::Loading;
    int m_roomNumber;
    int m_master;
    int m_maxTurns;
    int m_playedTurns = 0;
    int m_turnCount = 0;          // S_PLAY_TURN messages sent
    int m_turnSlot = -1;
    int m_lastSlot = -1;          // the slot of the last turn that ended
    bool m_lastWasEvent = false;
    // The current turn: its player's C_PLAY_SHOTEND or C_PLAY_PASS, and whether a shot flies.
    bool m_turnEnded = false;
    bool m_endedWithShot = false;
    bool m_passOut = false;
    bool m_shotInFlight = false;
    int m_winner = -1;
    std::uint32_t m_seed;
    Body m_firstReport;           // C_PLAY_GAMEOVER2's body
    std::int64_t m_reportedPrize = -1;
};

}  // namespace gamepeer
