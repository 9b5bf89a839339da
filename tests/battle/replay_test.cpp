// Replay determinism: a scripted battle of four players in-process (walks, both weapons, items with the
// thief and the second shot, skipped turns, the stage events, bonus boxes and supply drops), its digests
// alike on every client; the frames one client received, replayed into a fresh battle as each slot and
// with a slow client's extra idle ticks or with each death heard early, give the same digest at every shot
// and at the battle's end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/base/game_settings.h"
#include "client/net/message_ids.h"
#include "tests/battle/replay_harness.h"

namespace {

using battlebed::RecordingScreen;
using replay::BattleSetup;
using replay::LiveBattle;
using replay::TurnPlan;

constexpr int kPlayedTurns = 14;
constexpr int kTickCap = 40000;

// Item ids (index + 1).
constexpr int kHeal = 1, kShield = 5, kSecondShot = 25, kThief = 24, kWindTurn = 27, kRain = 20, kGasShot = 17;

// Each player aims at a tank of the other team, except where a turn says otherwise.
TurnPlan Plan(int slot, int turn)
{
    const int enemy = (slot + 1 + 2 * (turn % 2)) % 4;
    switch (slot * 100 + turn) {
    case 0: return {.walkTicks = 15, .aimTicks = 3, .firstWeapon = 0, .targetSlot = 1};
    case 1: return {.walkTicks = -40, .targetSlot = 3};   // onto the mines left of slot 0 (stage event 3)
    case 2: return {.chargeTicks = 0};
    case 100: return {.itemSlot = 0, .walkTicks = -20, .targetSlot = 2};
    case 101: return {.itemSlot = 1};
    case 102: return {.walkTicks = -90, .targetSlot = 0};   // onto the mine at 776
    case 200: return {.walkTicks = -30, .aimTicks = -4, .targetSlot = 3};
    case 201: return {.itemSlot = 0, .walkTicks = 25, .firstWeapon = 0, .targetSlot = 1};
    case 300: return {.itemSlot = 0, .firstWeapon = 0, .targetSlot = 2};   // the thief: slot 1's heal is next
    case 301: return {.itemSlot = 2, .walkTicks = 12, .targetSlot = 2};    // a gas cloud by slot 2
    case 302: return {.itemSlot = 1, .aimTicks = 6, .targetSlot = 0};
    case 303: return {.itemSlot = 3, .walkTicks = -40, .chargeTicks = 30};
    default: break;
    }
    // Every other turn a shot at an enemy, in between one that falls short.
    if (turn % 2 == 0) return {.walkTicks = (turn % 3 - 1) * 10, .firstWeapon = (slot + turn) % 2, .targetSlot = enemy};
    return {.walkTicks = (turn % 3 - 1) * 10, .firstWeapon = (slot + turn) % 2, .chargeTicks = 25};
}

BattleSetup FourPlayers(std::uint8_t stageEvent)
{
    BattleSetup setup;
    setup.players = {
        {.slot = 0, .type = 9, .x = 150, .team = 0},
        {.slot = 1, .type = 4, .x = 900, .team = 1, .items = {kSecondShot, kHeal, 0, 0}},
        {.slot = 2, .type = 7, .x = 1000, .team = 0, .items = {kShield, 0, 0, 0}},
        {.slot = 3, .type = 2, .x = 1100, .team = 1, .items = {kThief, kWindTurn, kGasShot, kRain}},
    };
    setup.master = 2;
    setup.stageEvent = stageEvent;
    setup.masterSeed = 30 + stageEvent;
    setup.bonusAtSetup = {{3, 5}, {7, 12}};
    setup.gameData = [](datagen::GameDataSet& data) {
        // The second shot takes effect when used, and the tanks last a longer battle.
        data.items[kSecondShot - 1].shellItem = 0;
        for (auto& tank : data.characters) tank.hitPoints *= 3;
    };
    return setup;
}

std::string Shots(const std::vector<RecordingScreen::Digest>& digests)
{
    std::string text;
    char line[32];
    for (const auto& d : digests) {
        std::snprintf(line, sizeof line, "%d:%016llX ", d.shot, static_cast<unsigned long long>(d.value));
        text += line;
    }
    return text;
}

// What the recorded battle went through: the relay sub-codes, S_PLAY_DEAD, turns with a stage event.
struct Coverage {
    std::set<int> relays;
    int deaths = 0;
    int stageEvents = 0;
};
Coverage Cover(const std::vector<replay::Frame>& frames)
{
    Coverage c;
    for (const replay::Frame& f : frames) {
        if (f.id == S_PLAY_RELAY || f.id == S_PLAY_ITEMRELAY) {
            if (const auto relay = UnscrambleRelay(f.body, CurrentSettings().relayTable)) c.relays.insert(relay->body.Bytes()[0]);
        }
        if (f.id == S_PLAY_DEAD) ++c.deaths;
        if (f.id == S_PLAY_TURN)
            if (const auto turn = CTurnData::Parse(f.body); turn && turn->iEventValue != 0) ++c.stageEvents;
    }
    return c;
}

class ReplayTest : public ::testing::TestWithParam<int> {};

TEST_P(ReplayTest, EveryClientAndEveryReplayAgreeAtEveryShot)
{
    const BattleSetup setup = FourPlayers(static_cast<std::uint8_t>(GetParam()));
    LiveBattle live(setup, Plan);
    const bool ran = live.Run(kPlayedTurns, kTickCap);
    ASSERT_TRUE(ran) << "the battle hung after " << live.PlayedTurns() << " turns";
    const std::vector<RecordingScreen::Digest> digests = live.Digests(setup.master);
    ASSERT_GE(digests.size(), 8u);
    EXPECT_EQ(digests.back().shot, RecordingScreen::kEnd) << "the battle's end digest comes last";
    const Coverage coverage = Cover(live.Recorded());
    EXPECT_EQ(coverage.relays, (std::set<int>{kRelaySecondShot, kRelayPosition, kRelaySteal, kRelayItemUse, kRelayFire,
                                              kRelayWalk}));
    EXPECT_GE(coverage.deaths, 1);
    if (GetParam() == 1 || GetParam() == 2) { EXPECT_GE(coverage.stageEvents, 1); }
    for (const replay::Player& p : setup.players)
        EXPECT_EQ(Shots(live.Digests(p.slot)), Shots(digests)) << "live client " << p.slot;

    for (const replay::Player& p : setup.players) {
        const auto replayed = replay::Replay(setup, live.Recorded(), {.ownSlot = p.slot});
        EXPECT_EQ(Shots(replayed), Shots(digests)) << "replay as slot " << p.slot;
    }
    for (const std::uint32_t seed : {7u, 1234u}) {
        const auto slow = replay::Replay(setup, live.Recorded(), {.ownSlot = 1, .jitterSeed = seed, .maxExtraTicks = 40});
        EXPECT_EQ(Shots(slow), Shots(digests)) << "slow replay, seed " << seed;
    }
    for (const replay::Player& p : setup.players) {
        const auto early = replay::Replay(setup, live.Recorded(), {.ownSlot = p.slot, .deathsEarly = true});
        EXPECT_EQ(Shots(early), Shots(digests)) << "replay as slot " << p.slot << " hearing each death early";
    }
}

// No stage event, random mines, the meteor shower, the earthquake.
INSTANTIATE_TEST_SUITE_P(StageEvents, ReplayTest, ::testing::Values(0, 3, 1, 2));

}  // namespace

namespace {

// The boss mode with what each client times alone out of step (the clients start their battles apart): a
// tank walks off the stage on its own turn, a poison shot opens the ground beside the tank it poisons, a
// second shot lands on a tank while each client shows its hit state as long as it has timed it, tanks die
// while shots still fly, and a boss takes its team out.
constexpr int kBossTurns = 16;

TurnPlan BossPlan(int slot, int turn)
{
    switch (slot * 100 + turn) {
    case 0: return {.firstWeapon = 0, .targetSlot = 1};                 // nine shells
    case 100: return {.itemSlot = 0, .targetSlot = 0};                  // the second shot
    case 200: return {.firstWeapon = 0, .targetSlot = 3};               // poison
    case 300: return {.walkTicks = 60, .targetSlot = 1};                // into the chasm
    default: break;
    }
    const int enemy = slot == 0 || slot == 3 ? 1 + turn % 2 : 0;
    return {.firstWeapon = (slot + turn) % 2, .targetSlot = enemy};
}

BattleSetup BossBattle()
{
    BattleSetup setup;
    setup.players = {
        {.slot = 0, .type = 7, .x = 150, .team = 0},
        {.slot = 1, .type = 1, .x = 900, .team = 1, .items = {kSecondShot, 0, 0, 0}},
        {.slot = 2, .type = 2, .x = 1000, .team = 1},
        {.slot = 3, .type = 4, .x = 1150, .team = 0},
    };
    setup.master = 1;
    setup.masterSeed = 5;
    setup.bossMask = (1 << 0) | (1 << 1);
    setup.staggerTicks = 3;
    setup.gameData = [](datagen::GameDataSet& data) {
        data.items[kSecondShot - 1].shellItem = 0;
        // The bosses' team mates last longer than the bosses.
        for (const int type : {2, 4, 7}) data.characters[type - 1].hitPoints *= 3;
    };
    return setup;
}

// What the live battle went through, seen tick by tick on every client.
struct BossCoverage {
    bool poisonedFall = false;   // a poisoned tank fell
    bool hitFall = false;        // a tank fell in the hit state
    bool hitApart = false;       // clients showed a tank's hit state apart
    bool heardInShot = false;    // a death was heard while a shot flew
    bool bossRule = false;       // a tank with hit points left went out with its boss
    void See(const CBattle& battle, const CBattle& master, std::array<int, CBattle::kSlots>& wasDead)
    {
        heardInShot = heardInShot || battle.PendingDeaths() != 0;
        for (const CTank* t = battle.FirstTank(); t; t = battle.NextTank(t)) {
            const int slot = t->Slot();
            hitApart = hitApart || (t->m_iAnim == CTank::kHit) != (master.Tank(slot)->m_iAnim == CTank::kHit);
            bossRule = bossRule || (!wasDead[slot] && t->m_bDead && t->m_iAnim == CTank::kDead && t->m_iEmote < 0 &&
                                    t->m_iHp == 0 && !t->m_bRemoved);
            wasDead[slot] = t->m_bDead;
            if (!CBattle::InPlay(*t) || t->m_iFallSpeed == 0) continue;
            poisonedFall = poisonedFall || t->m_bPoisoned;
            hitFall = hitFall || t->m_iAnim == CTank::kHit;
        }
    }
};

TEST(BossReplayTest, EveryClientAndEveryReplayAgreeAtEveryShot)
{
    const BattleSetup setup = BossBattle();
    LiveBattle live(setup, BossPlan);
    BossCoverage seen;
    std::map<int, std::array<int, CBattle::kSlots>> wasDead;
    for (int tick = 1; !live.Run(kBossTurns, tick); ++tick) {
        ASSERT_LT(tick, kTickCap) << "the battle hung after " << live.PlayedTurns() << " turns";
        for (const replay::Player& p : setup.players)
            seen.See(live.Bed(p.slot).Battle(), live.Bed(setup.master).Battle(), wasDead[p.slot]);
    }
    EXPECT_TRUE(seen.poisonedFall);
    EXPECT_TRUE(seen.hitFall);
    EXPECT_TRUE(seen.hitApart);
    EXPECT_TRUE(seen.heardInShot);
    EXPECT_TRUE(seen.bossRule);
    EXPECT_EQ(live.Bed(setup.master).Battle().Tank(3)->m_bRemoved, 1) << "walked off the stage";
    EXPECT_EQ(Cover(live.Recorded()).relays.count(kRelaySecondShot), 1u);

    const std::vector<RecordingScreen::Digest> digests = live.Digests(setup.master);
    ASSERT_FALSE(digests.empty());
    EXPECT_EQ(digests.back().shot, RecordingScreen::kEnd) << "the battle's end digest comes last";
    for (const replay::Player& p : setup.players)
        EXPECT_EQ(Shots(live.Digests(p.slot)), Shots(digests)) << "live client " << p.slot;
    for (const replay::Player& p : setup.players) {
        EXPECT_EQ(Shots(replay::Replay(setup, live.Recorded(), {.ownSlot = p.slot})), Shots(digests))
            << "replay as slot " << p.slot;
        EXPECT_EQ(Shots(replay::Replay(setup, live.Recorded(), {.ownSlot = p.slot, .deathsEarly = true})),
                  Shots(digests))
            << "replay as slot " << p.slot << " hearing each death early";
    }
    for (const std::uint32_t seed : {7u, 1234u, 99u}) {
        const auto slow = replay::Replay(setup, live.Recorded(), {.ownSlot = 2, .jitterSeed = seed, .maxExtraTicks = 40});
        EXPECT_EQ(Shots(slow), Shots(digests)) << "slow replay, seed " << seed;
    }
}

}  // namespace
