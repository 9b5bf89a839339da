// The battle as the test peer's game server runs it, driven in-process: the turn order, the decision of
// the game's end, the loading gap, when a turn ends, the relay echo and its sender checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "tools/testpeer/lib/game_battle.h"

namespace {

using gamepeer::Body;
using gamepeer::GameBattle;

struct Sent {
    int slot;
    std::uint16_t id;
    Body body;
};

class Recorder : public gamepeer::BattleOutput {
public:
    void SendToSlot(int slot, std::uint16_t id, const Body& body) override { sent.push_back({slot, id, body}); }
    void Log(const std::string& line) override { lines.push_back(line); }

    // The frames of `id` sent since the last Clear, by slot.
    std::vector<int> SlotsOf(std::uint16_t id) const
    {
        std::vector<int> slots;
        for (const Sent& s : sent)
            if (s.id == id) slots.push_back(s.slot);
        return slots;
    }
    const Sent* Last(std::uint16_t id) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }
    bool Logged(const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    void Clear() { sent.clear(); }

    std::vector<Sent> sent;
    std::vector<std::string> lines;
};

constexpr bool A = true;    // alive
constexpr bool D = false;   // dead or no player
constexpr std::uint8_t kObserver = gamepeer::kNoTeam;

TEST(TurnOrder, NextLivingPlayerInSlotOrder)
{
    struct Row {
        std::array<bool, 8> alive;
        int after;
        int next;
    };
    const Row rows[] = {
        {{A, A, D, D, D, D, D, D}, -1, 0},   // the first turn: the lowest living slot
        {{A, A, D, D, D, D, D, D}, 0, 1},
        {{A, A, D, D, D, D, D, D}, 1, 0},    // wraps to slot 0
        {{A, A, D, A, D, D, D, D}, 1, 3},    // a dead slot 2 is skipped
        {{D, A, D, A, D, D, D, D}, 3, 1},    // a dead slot 0 is skipped after wrapping
        {{D, D, D, D, D, D, D, A}, 7, 7},    // the only living player follows himself
        {{D, D, D, D, D, D, D, D}, 2, -1},   // nobody alive
        {{D, D, D, D, D, A, D, D}, -1, 5},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GameBattle::NextLivingSlot(row.alive, row.after), row.next) << "after " << row.after;
}

TEST(GameOverDecision, MoreLivingPlayersWinAndATieIsDrawnFromTheSeed)
{
    struct Row {
        const char* what;
        std::array<std::uint8_t, 8> teams;
        std::array<bool, 8> alive;
        int livingTeams;
        GameBattle::Verdict verdict;   // winner, its living players, teams tied
    };
    constexpr std::uint8_t N = kObserver;
    const Row rows[] = {
        {"one team left", {0, 1, N, N, N, N, N, N}, {A, D, D, D, D, D, D, D}, 1, {0, 1, 1}},
        {"one team left, the higher", {0, 1, N, N, N, N, N, N}, {D, A, D, D, D, D, D, D}, 1, {1, 1, 1}},
        {"two of team 1 against one of team 0", {0, 1, 0, 1, N, N, N, N}, {A, A, D, A, D, D, D, D}, 2, {1, 2, 1}},
        {"one team left of two high numbers", {3, 1, 3, 1, N, N, N, N}, {A, D, A, D, D, D, D, D}, 1, {3, 2, 1}},
        {"observers count for nobody", {0, 1, N, N, N, N, N, N}, {A, A, A, D, D, D, D, D}, 2, {-2, 1, 2}},
        {"tie of living players", {3, 1, 3, 1, N, N, N, N}, {A, A, D, D, D, D, D, D}, 2, {-2, 1, 2}},
        {"nobody alive: every team ties on none", {4, 2, N, N, N, N, N, N}, {D, D, D, D, D, D, D, D}, 0, {-2, 0, 2}},
        {"three teams, one ahead", {0, 1, 2, 2, 1, 0, N, N}, {A, D, A, A, A, D, D, D}, 3, {2, 2, 1}},
        {"three teams, two tied ahead of the third", {0, 1, 2, 0, 1, 2, N, N}, {A, A, A, A, A, D, D, D}, 3, {-2, 2, 2}},
        {"no team at all", {N, N, N, N, N, N, N, N}, {A, D, D, D, D, D, D, D}, 0, {-1, 0, 0}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GameBattle::LivingTeams(row.teams, row.alive), row.livingTeams) << row.what;
        for (const std::uint32_t seed : {1u, 2u, 3u, 77u}) {
            const GameBattle::Verdict got = GameBattle::DecideWinner(row.teams, row.alive, seed);
            EXPECT_EQ(got.living, row.verdict.living) << row.what;
            EXPECT_EQ(got.tied, row.verdict.tied) << row.what;
            if (row.verdict.winner != -2) {
                EXPECT_EQ(got.winner, row.verdict.winner) << row.what;
                continue;
            }
            // A tie: one of the tied teams, the same for the same seed.
            EXPECT_EQ(GameBattle::DecideWinner(row.teams, row.alive, seed), got) << row.what;
            int living = 0;
            bool present = false;
            for (int slot = 0; slot < 8; ++slot) {
                if (row.teams[slot] != got.winner) continue;
                present = true;
                living += row.alive[slot];
            }
            EXPECT_TRUE(present) << row.what;
            EXPECT_EQ(living, row.verdict.living) << row.what;
        }
    }
}

TEST(GameOverDecision, TheSeedDrawsEveryTiedTeamAndNoOther)
{
    // Teams 0, 1 and 2 tie on one living player; team 3 has none left.
    constexpr std::uint8_t N = kObserver;
    const std::array<std::uint8_t, 8> teams = {0, 1, 2, 3, N, N, N, N};
    const std::array<bool, 8> alive = {A, A, A, D, D, D, D, D};
    std::array<int, 4> wins{};
    for (std::uint32_t seed = 0; seed < 60; ++seed) ++wins[static_cast<std::size_t>(GameBattle::DecideWinner(teams, alive, seed).winner)];
    EXPECT_GT(wins[0], 0);
    EXPECT_GT(wins[1], 0);
    EXPECT_GT(wins[2], 0);
    EXPECT_EQ(wins[3], 0);
}

class BattleTest : public testing::Test {
protected:
    // Slots 0..n-1 in teams 0, 1, 0, 1; the master in slot 0.
    void Begin(int players, int maxTurns = 0, std::uint32_t seed = 1)
    {
        std::vector<gamepeer::BattlePlayer> list;
        for (int i = 0; i < players; ++i) list.push_back({i, static_cast<std::uint8_t>(i % 2)});
        battle = std::make_unique<GameBattle>(list, 0, maxTurns, 7, out, seed);
    }
    void AllReady(int players)
    {
        for (int i = 0; i < players; ++i) ASSERT_TRUE(battle->Ready(i));
    }
    // The master's set-up; answers the turn's slot that every client was told.
    int Turn()
    {
        out.Clear();
        EXPECT_TRUE(battle->Setup(0, Body(16, 5)));
        const Sent* turn = out.Last(S_PLAY_TURN);
        EXPECT_NE(turn, nullptr);
        return turn ? turn->body.at(16) : -1;
    }
    // The turn's player fires and ends its shot; every other client reports ready.
    void Shoot(int players)
    {
        const int slot = battle->TurnSlot();
        ASSERT_TRUE(battle->Relay(slot, C_PLAY_RELAY, Body{121, 1, 2}, Body{9, 9, 9}));
        ASSERT_TRUE(battle->TurnDone(slot, true, 300));
        for (int i = 0; i < players; ++i) {
            if (i != slot && battle->InBattle(i)) {
                ASSERT_TRUE(battle->Ready(i));
            }
        }
    }

    Recorder out;
    std::unique_ptr<GameBattle> battle;
};

TEST_F(BattleTest, TheFirstSetUpWaitsForEveryClientsReady)
{
    Begin(3);
    EXPECT_TRUE(battle->Ready(0));
    EXPECT_TRUE(battle->Ready(2));
    EXPECT_TRUE(out.SlotsOf(S_PLAY_SETUP).empty());
    EXPECT_TRUE(battle->Ready(1));
    EXPECT_EQ(out.SlotsOf(S_PLAY_SETUP), std::vector<int>{0});   // to the master alone
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::Setup);
}

TEST_F(BattleTest, TheTurnGoesToEveryClientWithItsSlotAndSkipsTheDead)
{
    Begin(4);
    AllReady(4);
    EXPECT_EQ(Turn(), 0);
    EXPECT_EQ(out.SlotsOf(S_PLAY_TURN), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(out.Last(S_PLAY_TURN)->body, [] {
        Body b(16, 5);
        b.push_back(0);
        return b;
    }());
    Shoot(4);
    EXPECT_EQ(Turn(), 1);
    ASSERT_TRUE(battle->Dead(2));
    EXPECT_EQ(out.SlotsOf(S_PLAY_DEAD), (std::vector<int>{0, 1, 2, 3}));   // the dead player's client too
    EXPECT_EQ(out.Last(S_PLAY_DEAD)->body, Body{2});
    Shoot(4);
    EXPECT_EQ(Turn(), 3);
    Shoot(4);
    EXPECT_EQ(Turn(), 0);
}

TEST_F(BattleTest, AShotEndsOnceEveryOtherClientReported)
{
    Begin(3);
    AllReady(3);
    Turn();
    out.Clear();
    ASSERT_TRUE(battle->Relay(0, C_PLAY_RELAY, Body{121}, Body{1}));
    ASSERT_TRUE(battle->Ready(1));
    ASSERT_TRUE(battle->TurnDone(0, true, 250));
    EXPECT_TRUE(out.SlotsOf(S_PLAY_SETUP).empty());
    ASSERT_TRUE(battle->Ready(2));
    EXPECT_EQ(out.SlotsOf(S_PLAY_SETUP), std::vector<int>{0});
    EXPECT_EQ(battle->PlayedTurns(), 1);
}

TEST_F(BattleTest, APassWithoutAShotEndsTheTurnAtOnceAndAfterAShotWaits)
{
    Begin(2);
    AllReady(2);
    Turn();
    out.Clear();
    ASSERT_TRUE(battle->TurnDone(0, false, 180));   // the skip button or the timer: nobody else reports
    EXPECT_EQ(out.SlotsOf(S_PLAY_SETUP), std::vector<int>{0});

    EXPECT_EQ(Turn(), 1);
    out.Clear();
    ASSERT_TRUE(battle->Relay(1, C_PLAY_RELAY, Body{121}, Body{1}));
    ASSERT_TRUE(battle->TurnDone(1, false, 180));   // the shell left the world: the others report
    EXPECT_TRUE(out.SlotsOf(S_PLAY_SETUP).empty());
    ASSERT_TRUE(battle->Ready(0));
    EXPECT_EQ(out.SlotsOf(S_PLAY_SETUP), std::vector<int>{0});
    EXPECT_EQ(battle->PlayedTurns(), 2);
}

TEST_F(BattleTest, AnEventTurnGivesTheSamePlayerTheNextTurnAndIsNotCounted)
{
    Begin(2, 1);
    AllReady(2);
    EXPECT_EQ(Turn(), 0);
    AllReady(2);   // the turn's events ran out on both clients; nobody acted
    EXPECT_EQ(battle->PlayedTurns(), 0);
    EXPECT_EQ(Turn(), 0);
    Shoot(2);
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::GameOver);   // the one played turn of the limit
}

TEST_F(BattleTest, RelaysAreEchoedToEveryClientWithTheSendersSlot)
{
    Begin(3);
    AllReady(3);
    Turn();
    out.Clear();
    const Body wire{0x55, 0x66, 0x77};
    ASSERT_TRUE(battle->Relay(0, C_PLAY_RELAY, Body{136, 0, 1}, wire));
    EXPECT_EQ(out.SlotsOf(S_PLAY_RELAY), (std::vector<int>{0, 1, 2}));   // the sender too
    EXPECT_EQ(out.Last(S_PLAY_RELAY)->body, (Body{0, 0x55, 0x66, 0x77}));
    out.Clear();
    ASSERT_TRUE(battle->Relay(2, C_PLAY_RELAY, Body{61, 0, 1}, wire));   // any player's position
    EXPECT_EQ(out.Last(S_PLAY_RELAY)->body.at(0), 2);
    out.Clear();
    ASSERT_TRUE(battle->Relay(0, C_PLAY_ITEMRELAY, Body{106, 3}, Body{1, 2}));
    EXPECT_EQ(out.SlotsOf(S_PLAY_ITEMRELAY), (std::vector<int>{0, 1, 2}));
    // Each relay passed on is an event line with its sender and sub-code, in order.
    std::vector<std::string> relays;
    for (const std::string& line : out.lines)
        if (line.starts_with("relay ")) relays.push_back(line);
    EXPECT_EQ(relays, (std::vector<std::string>{"relay room 7 slot 0 code 136", "relay room 7 slot 2 code 61",
                                                "relay room 7 slot 0 code 106"}));
}

// Each item used is an event line with its id (C_PLAY_USEITEM), from a player of the battle only.
TEST_F(BattleTest, EveryItemUsedIsLoggedWithItsId)
{
    Begin(3);
    AllReady(3);
    Turn();
    out.Clear();
    EXPECT_TRUE(battle->ItemUsed(0, Body{25}));
    EXPECT_TRUE(battle->ItemUsed(0, Body{36, 0, 0, 0, 0, 0, 0, 0}));   // an enciphered body keeps its padding
    EXPECT_FALSE(battle->ItemUsed(1, Body{}));
    EXPECT_FALSE(battle->ItemUsed(1, Body{0}));
    EXPECT_FALSE(battle->ItemUsed(1, Body{37}));
    EXPECT_FALSE(battle->ItemUsed(6, Body{5}));
    std::vector<std::string> items;
    for (const std::string& line : out.lines)
        if (line.starts_with("item ")) items.push_back(line);
    EXPECT_EQ(items, (std::vector<std::string>{"item room 7 slot 0 id 25", "item room 7 slot 0 id 36"}));
    EXPECT_TRUE(out.Logged("refused C_PLAY_USEITEM room 7 slot 1: no item id 1-36"));
    EXPECT_TRUE(out.sent.empty()) << "nothing is answered";
}

TEST_F(BattleTest, RelaysOutsideTheSendersRightsAreRefused)
{
    Begin(3);
    EXPECT_FALSE(battle->Relay(0, C_PLAY_RELAY, Body{61}, Body{1}));   // still loading
    AllReady(3);
    Turn();
    out.Clear();
    struct Row {
        int slot;
        std::uint16_t id;
        Body plain;
    };
    const Row refused[] = {
        {1, C_PLAY_RELAY, {121}},        // fire from a player without the turn
        {2, C_PLAY_RELAY, {136}},        // walking without the turn
        {1, C_PLAY_ITEMRELAY, {106}},    // an item without the turn
        {0, C_PLAY_RELAY, {99}},         // no such sub-code
        {0, C_PLAY_ITEMRELAY, {121}},    // fire is no item
        {0, C_PLAY_RELAY, {}},           // empty
        {5, C_PLAY_RELAY, {61}},         // a slot of nobody
    };
    for (const Row& row : refused) EXPECT_FALSE(battle->Relay(row.slot, row.id, row.plain, Body{1})) << row.slot;
    EXPECT_TRUE(out.sent.empty());
    EXPECT_FALSE(out.Logged("relay ")) << "a refused relay is passed on to nobody";
    ASSERT_TRUE(battle->TurnDone(0, false, 100));
    EXPECT_FALSE(battle->Relay(0, C_PLAY_RELAY, Body{121}, Body{1}));   // the turn is over
    EXPECT_TRUE(out.Logged("refused C_PLAY_RELAY room 7 slot 1: sub-code 121 outside the sender's turn"));
}

TEST_F(BattleTest, OnlyTheTurnsPlayerEndsItsTurnAndOnlyTheMasterSetsUp)
{
    Begin(2);
    AllReady(2);
    EXPECT_FALSE(battle->Setup(1, Body(16, 0)));
    EXPECT_FALSE(battle->Setup(0, Body(15, 0)));
    Turn();
    EXPECT_FALSE(battle->TurnDone(1, true, 100));
    EXPECT_FALSE(battle->Setup(0, Body(16, 0)));
    EXPECT_TRUE(battle->TurnDone(0, true, 100));
    EXPECT_FALSE(battle->TurnDone(0, true, 100));
}

TEST_F(BattleTest, TheTurnLimitEndsTheGameWithTheTeamOfMoreLivingPlayers)
{
    Begin(4, 3);
    AllReady(4);
    Turn();
    ASSERT_TRUE(battle->Dead(0));   // team 0 keeps slot 2, team 1 keeps 1 and 3
    Shoot(4);
    Turn();
    Shoot(4);
    Turn();
    out.Clear();
    Shoot(4);
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::GameOver);
    EXPECT_EQ(out.SlotsOf(S_PLAY_GAMEOVER), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(out.Last(S_PLAY_GAMEOVER)->body, Body{1});
    EXPECT_TRUE(out.Logged("gameover room 7 winner 1 turns 3 (turn limit: more living tanks)"));
}

TEST_F(BattleTest, ATieAtTheTurnLimitGoesToATeamDrawnFromTheSeedAndSaysSo)
{
    Begin(2, 2);
    AllReady(2);
    Turn();
    Shoot(2);
    Turn();
    out.Clear();
    Shoot(2);
    ASSERT_EQ(battle->CurrentPhase(), GameBattle::Phase::GameOver);
    constexpr std::uint8_t N = kObserver;
    const int drawn = GameBattle::DecideWinner({0, 1, N, N, N, N, N, N}, {A, A, D, D, D, D, D, D}, 1).winner;
    EXPECT_EQ(battle->Winner(), drawn);
    EXPECT_EQ(out.Last(S_PLAY_GAMEOVER)->body, Body{static_cast<std::uint8_t>(drawn)});
    EXPECT_TRUE(out.Logged("gameover room 7 winner " + std::to_string(drawn) +
                           " turns 2 (turn limit: a tie drawn from the seed)"));
}

TEST_F(BattleTest, OneTeamLeftEndsTheGameAtTheTurnsEnd)
{
    Begin(2);
    AllReady(2);
    Turn();
    ASSERT_TRUE(battle->Relay(0, C_PLAY_RELAY, Body{121}, Body{1}));
    ASSERT_TRUE(battle->Dead(1));
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::Turn);   // the shell is still on its way
    ASSERT_TRUE(battle->TurnDone(0, true, 100));
    out.Clear();
    ASSERT_TRUE(battle->Ready(1));   // the dead player's client still reports
    EXPECT_EQ(out.Last(S_PLAY_GAMEOVER)->body, Body{0});
    EXPECT_TRUE(out.SlotsOf(S_PLAY_SETUP).empty());
    EXPECT_TRUE(out.Logged("gameover room 7 winner 0 turns 1 (knock-out)"));
}

// Every client left during another player's turn (all ended at once, as on an interrupt): nobody is
// left to be told a winner, so no game over is decided; the room ends the battle as abandoned.
TEST_F(BattleTest, ABattleEveryClientLeftHasNoGameOver)
{
    Begin(2);
    AllReady(2);
    Turn();
    Shoot(2);
    ASSERT_EQ(Turn(), 1);
    battle->Leave(0);
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::Turn) << "slot 1's turn still runs";
    battle->Leave(1);
    EXPECT_TRUE(battle->Empty());
    EXPECT_NE(battle->CurrentPhase(), GameBattle::Phase::GameOver);
    EXPECT_EQ(battle->Winner(), -1);
    EXPECT_TRUE(out.SlotsOf(S_PLAY_GAMEOVER).empty());
    EXPECT_FALSE(out.Logged("gameover")) << out.lines.back();
}

// When every tank is out at once (the last shot took the shooter's too) the game is still decided: the
// teams tie on none and the seed draws the winner, and the line names that rule alone.
TEST_F(BattleTest, EveryTankOutAtOnceIsATieDrawnFromTheSeed)
{
    Begin(2);
    AllReady(2);
    Turn();
    ASSERT_TRUE(battle->Relay(0, C_PLAY_RELAY, Body{121}, Body{1}));
    ASSERT_TRUE(battle->Dead(0));
    ASSERT_TRUE(battle->Dead(1));
    ASSERT_TRUE(battle->TurnDone(0, true, 100));
    ASSERT_TRUE(battle->Ready(1));
    ASSERT_EQ(battle->CurrentPhase(), GameBattle::Phase::GameOver);
    EXPECT_TRUE(out.Logged("gameover room 7 winner " + std::to_string(battle->Winner()) +
                           " turns 1 (every tank out: a tie drawn from the seed)"));
}

TEST_F(BattleTest, AGiveUpWhileTheSetUpIsOutEndsTheGameAtOnce)
{
    Begin(2);
    AllReady(2);
    Turn();
    ASSERT_TRUE(battle->TurnDone(0, false, GameBattle::kPassOut));   // the exit button: pass, then dead
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::Setup);
    ASSERT_TRUE(battle->Dead(0));
    EXPECT_EQ(battle->CurrentPhase(), GameBattle::Phase::GameOver);
    EXPECT_EQ(battle->Winner(), 1);
    EXPECT_TRUE(battle->Setup(0, Body(16, 0)));   // the master's late set-up changes nothing
    EXPECT_EQ(out.SlotsOf(S_PLAY_TURN).size(), 2u);
}

TEST_F(BattleTest, TheMastersPrizeReportIsTakenInOrderWithTheWinner)
{
    Begin(2, 1, 3);   // the tie at the limit: seed 3 draws team 0
    AllReady(2);
    Turn();
    Shoot(2);
    ASSERT_EQ(battle->Winner(), 0);
    const Body report{0, 0, 0, 0x1F, 0x40, 0, 0};   // team 0, 8000, cipher padding
    EXPECT_FALSE(battle->GameOverReport(1, C_PLAY_GAMEOVER2, report));          // not the master
    EXPECT_FALSE(battle->GameOverReport(0, C_PLAY_GAMEOVER, report));           // before GAMEOVER2
    EXPECT_FALSE(battle->GameOverReport(0, C_PLAY_GAMEOVER2, Body{1, 0, 0, 0, 1}));   // another winner
    EXPECT_TRUE(battle->GameOverReport(0, C_PLAY_GAMEOVER2, report));
    EXPECT_FALSE(battle->GameOverReport(0, C_PLAY_GAMEOVER, Body{0, 0, 0, 0, 9}));     // another prize
    EXPECT_TRUE(battle->GameOverReport(0, C_PLAY_GAMEOVER, report));
    EXPECT_EQ(battle->ReportedPrize(), 8000);
    EXPECT_TRUE(out.Logged("prize room 7 team 0 8000"));
}

TEST_F(BattleTest, ALeavingMasterHandsTheSetUpToTheNextClientAndIsOutOfTheGame)
{
    Begin(3);
    AllReady(3);
    Turn();
    Shoot(3);
    out.Clear();   // the set-up is out to slot 0
    battle->Leave(0);
    EXPECT_EQ(battle->Master(), 1);
    EXPECT_EQ(out.SlotsOf(S_PLAY_MASTER), (std::vector<int>{1, 2}));
    EXPECT_EQ(out.Last(S_PLAY_MASTER)->body, Body{1});
    EXPECT_EQ(out.SlotsOf(S_PLAY_DEAD), (std::vector<int>{1, 2}));
    EXPECT_EQ(out.SlotsOf(S_PLAY_SETUP), std::vector<int>{1});
    EXPECT_FALSE(battle->Alive(0));
    out.Clear();
    EXPECT_TRUE(battle->Setup(1, Body(16, 0)));
    EXPECT_EQ(out.Last(S_PLAY_TURN)->body.at(16), 1);
    EXPECT_EQ(out.SlotsOf(S_PLAY_TURN), (std::vector<int>{1, 2}));
}

TEST_F(BattleTest, ATurnWhosePlayerLeftWithoutAShotEnds)
{
    Begin(4);
    AllReady(4);
    EXPECT_EQ(Turn(), 0);
    out.Clear();
    battle->Leave(0);
    EXPECT_EQ(out.SlotsOf(S_PLAY_SETUP), std::vector<int>{1});
    EXPECT_EQ(battle->PlayedTurns(), 1);
}

TEST_F(BattleTest, ObserversReportButNeverGetATurn)
{
    battle = std::make_unique<GameBattle>(
        std::vector<gamepeer::BattlePlayer>{{0, 0}, {1, kObserver}, {2, 1}}, 0, 0, 7, out);
    AllReady(3);
    EXPECT_EQ(Turn(), 0);
    Shoot(3);
    EXPECT_EQ(Turn(), 2);
    EXPECT_FALSE(battle->Relay(1, C_PLAY_RELAY, Body{61}, Body{1}));
}

}  // namespace
