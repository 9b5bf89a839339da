// The turn cycle on one client: a turn applied and started, what a turn start counts down, a slot out or
// empty at its turn, the fifth turn in a row, the end of a shot on the shooter's and the other clients,
// the second-shot hand-shake in either order, and a player out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "client/battle/relay_codec.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;
using Bytes = std::vector<std::uint8_t>;

constexpr int kSkipButton = 7;
const Bytes kPassOut = {0xFF, 0xFF};

class TurnCycleTest : public ::testing::Test {
protected:
    TurnCycleTest() : bed(BedTurns::kOwn) {}

    void SetUp() override
    {
        ASSERT_TRUE(bed.FourPlayers(0));
    }

    // S_PLAY_TURN of a quiet turn for a slot.
    void Turn(int slot, int wind = 0)
    {
        Bytes body(CTurnData::kTurnBytes, 0);
        body[0] = static_cast<std::uint8_t>(wind);
        body[16] = static_cast<std::uint8_t>(slot);
        ASSERT_TRUE(battle.ApplyTurnInfo(body));
    }
    std::vector<std::uint16_t> Sent() const { return bed.sink.Ids(); }
    int Button(int id) const { return bed.screen.ButtonState(id); }

    BattleBed bed;
    CBattle& battle = bed.Battle();
};

TEST_F(TurnCycleTest, ATurnGoesToItsSlotsTankAndTheOneBeforeLosesIt)
{
    Turn(0, -7);
    CTank* own = battle.Tank(0);
    EXPECT_EQ(battle.m_iWind, -7);
    EXPECT_EQ(battle.m_pTurnTank, own);
    EXPECT_EQ(own->m_bHasTurn, 1);
    EXPECT_EQ(own->m_iTurnTimer, 401);
    EXPECT_EQ(own->m_iMovePoints, own->m_iMovePerTurn);
    EXPECT_EQ(own->m_iArmedItem, -1);
    EXPECT_EQ(own->m_bItemUsed, 0);
    EXPECT_EQ(Button(kSkipButton), CPushButton::kNormal);
    EXPECT_EQ(bed.Terrain().m_iTargetX, own->m_iX);
    EXPECT_EQ(battle.m_bTornadoIdle, 1);

    Turn(1);
    EXPECT_EQ(own->m_bHasTurn, 0);
    EXPECT_EQ(own->m_iTurnTimer, CTank::kTimerStopped);
    EXPECT_EQ(battle.m_pTurnTank, battle.Tank(1));
    EXPECT_EQ(Button(kSkipButton), CPushButton::kDisabled) << "the skip button is the own turn's only";
    EXPECT_TRUE(Sent().empty());
}

// Two clients hear the next turn, with a supply drop to run, while a tank still falls, each at its own
// point of the fall (each times the fall between the simulations itself); a dead tank falls too. The
// turn puts every tank on its ground as a fire does, so its events run alike everywhere.
TEST(TurnStartTest, EveryTankIsOnItsGroundWhenATurnAndItsEventsStart)
{
    std::vector<std::uint64_t> digests;
    for (const auto& [y, fall] : {std::pair{610, 3}, std::pair{680, 9}}) {
        BattleBed bed(BedTurns::kOwn);
        ASSERT_TRUE(bed.FourPlayers(0));
        CBattle& battle = bed.Battle();
        CTank* faller = battle.Tank(2);
        faller->SetAnim(CTank::kFalling, 0);
        faller->m_iY = y;
        faller->m_iFallSpeed = fall;
        CTank* dead = battle.Tank(3);
        dead->m_iHp = 0;
        dead->m_bDead = 1;
        dead->SetAnim(CTank::kDead, 1);
        dead->m_iY = y;
        dead->m_iFallSpeed = fall;
        Bytes body(CTurnData::kTurnBytes, 0);
        body[9] = 600 >> 8;   // a supply drop at x 600
        body[10] = 600 & 0xFF;
        body[16] = 1;
        ASSERT_TRUE(battle.ApplyTurnInfo(body));
        EXPECT_TRUE(battle.SimulationRunning()) << "the drop runs";
        EXPECT_EQ(faller->m_iY, 700);
        EXPECT_EQ(faller->m_iFallSpeed, 0);
        EXPECT_EQ(faller->m_iAnim, CTank::kIdle);
        EXPECT_EQ(dead->m_iY, 700);
        EXPECT_EQ(dead->m_iAnim, CTank::kDead) << "still shown dead";
        bed.Tick(5);
        digests.push_back(battle.Digest());
    }
    EXPECT_EQ(digests[0], digests[1]);
}

TEST_F(TurnCycleTest, ATurnStartCountsDownTheTanksEffects)
{
    CTank* own = battle.Tank(0);
    own->m_iShieldTurns = 2;
    own->m_iPowerShotTurns = 1;
    own->m_iDoubleMoveTurns = 2;
    own->m_iDarkTurns = 1;
    bed.ServerData().m_byItemsOn = 0;
    Turn(0);
    EXPECT_EQ(own->m_iShieldTurns, 1);
    EXPECT_EQ(own->m_iPowerShotTurns, 0);
    EXPECT_EQ(own->m_iDoubleMoveTurns, 1);
    EXPECT_EQ(own->m_iMovePoints, 2 * own->m_iMovePerTurn) << "double move points while turns are left";
    EXPECT_EQ(own->m_iDarkTurns, 0);
    ASSERT_EQ(bed.screen.palettes.size(), 1u) << "the own darkness ended: the stage palette returns";
    EXPECT_EQ(std::memcmp(bed.screen.palettes[0].data(), battle.m_aStagePalette.data(), sizeof(Palette256)), 0);
    EXPECT_EQ(own->m_bItemUsed, 1) << "items are off in this battle";

    own->m_iImmobileTurns = 2;
    Turn(0);
    EXPECT_EQ(own->m_iMovePoints, 0);
}

TEST_F(TurnCycleTest, EveryTurnStartCountsDownTheWeatherAndTheTurnEffectsOfEveryTank)
{
    battle.m_iRainTurns = 1;
    battle.m_iTintTurns = 1;
    CTank* other = battle.Tank(2);
    other->m_iItem23Turns = 1;
    other->m_iWeatherGuardTurns = 3;
    other->m_bShielded = 1;
    other->m_bFired = 1;
    other->m_bTornadoPass = 1;
    Turn(1);
    EXPECT_EQ(battle.m_iRainTurns, 0);
    EXPECT_EQ(battle.m_iTintTurns, 0);
    EXPECT_EQ(bed.screen.palettes.size(), 1u);
    EXPECT_EQ(other->m_iItem23Turns, 0);
    EXPECT_EQ(other->m_iWeatherGuardTurns, 2);
    EXPECT_EQ(other->m_bShielded + other->m_bFired + other->m_bTornadoPass, 0);
}

TEST_F(TurnCycleTest, PoisonAtATurnStartFollowsTheOneRuleOfHarm)
{
    struct Case {
        int slot;
        int hp;        // hit points left
        int warn;
        std::uint8_t armour;
        int hpAfter;   // left after the turn start
        bool poisoned, dead;
    };
    const Case cases[] = {
        {2, 300, 279, 0, 260, true, false},
        {2, 300, 279, 1 << 3, 280, true, false},   // armour bit 3: 20
        {2, 279, 279, 0, 279, false, false},       // at the threshold the poison ends
        {0, 35, 10, 0, 0, true, true},             // 40 from 35: out, and the own client reports it
    };
    for (const Case& c : cases) {
        CTank* tank = battle.Tank(c.slot);
        tank->m_iHp = -c.hp;
        tank->m_iHpWarn = c.warn;
        tank->m_byArmour = c.armour;
        tank->m_bPoisoned = 1;
        tank->m_bDead = 0;
        bed.sink.Clear();
        Turn(1);
        EXPECT_EQ(-tank->m_iHp, c.hpAfter) << c.hp;
        EXPECT_EQ(tank->m_bPoisoned != 0, c.poisoned) << c.hp;
        EXPECT_EQ(tank->m_bDead != 0, c.dead) << c.hp;
        EXPECT_EQ(!bed.sink.Of(C_PLAY_DEAD).empty(), c.dead) << c.hp;
        if (c.poisoned) { EXPECT_EQ(tank->m_iAnim, CTank::kPoisoned); }
    }
}

TEST_F(TurnCycleTest, ASlotOutOrEmptyAtItsTurnIsReported)
{
    struct Case {
        int ownSlot;
        int slot;
        bool dead;   // the slot's tank is out (else the slot is empty)
        std::vector<std::uint16_t> sent;
    };
    const Case cases[] = {
        {0, 0, true, {C_PLAY_PASS, C_PLAY_DEAD}},
        {0, 2, true, {}},
        {0, 6, false, {C_PLAY_DEAD}},
        {6, 6, false, {C_PLAY_PASS, C_PLAY_DEAD}},
    };
    for (const Case& c : cases) {
        bed.ServerData().m_iMySlot = c.ownSlot;
        if (c.dead) battle.Tank(c.slot)->m_bDead = 1;
        bed.sink.Clear();
        Turn(c.slot);
        EXPECT_EQ(Sent(), c.sent) << c.ownSlot << " " << c.slot;
        if (!c.sent.empty() && c.sent[0] == C_PLAY_PASS) { EXPECT_EQ(bed.sink.frames[0].body, kPassOut); }
        if (c.dead) { EXPECT_EQ(battle.Tank(c.slot)->m_bHasTurn, 0); }
        battle.m_iLastTurnSlot = -1;
    }
}

TEST_F(TurnCycleTest, TheFifthTurnInARowOfOnePlayerLeavesTheBattle)
{
    for (int i = 0; i < 4; ++i) Turn(3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(bed.screen.closed);
    Turn(3);
    EXPECT_EQ(Sent(), (std::vector<std::uint16_t>{C_PLAY_CHAT}));
    EXPECT_TRUE(bed.screen.closed);

    // Another slot in between starts the count again.
    BattleBed again(BedTurns::kOwn);
    ASSERT_TRUE(again.LoadStage());
    again.Place(3, 1, 1100, 0, 0);
    for (const int slot : {3, 3, 3, 3, 1, 3, 3, 3, 3}) {
        Bytes body(CTurnData::kTurnBytes, 0);
        body[16] = static_cast<std::uint8_t>(slot);
        again.Battle().ApplyTurnInfo(body);
    }
    EXPECT_FALSE(again.screen.closed);
}

TEST_F(TurnCycleTest, TheShootersClientReportsTheEndAndTheOthersReportReadyTwentyTicksLater)
{
    Turn(0);
    CTank* own = battle.Tank(0);
    own->m_iTurnTimer = 361;   // two delay steps in
    own->m_bFired = 1;
    const std::int32_t* c = bed.GameData().m_aiGameDat;
    const int delay = c[11] + own->m_iTypeDelay + 2 * c[6] + c[7];
    battle.EndShot(0, 1);
    ASSERT_EQ(Sent(), (std::vector<std::uint16_t>{C_PLAY_SHOTEND}));
    EXPECT_EQ(bed.sink.frames[0].body, (Bytes{static_cast<std::uint8_t>(delay >> 8), static_cast<std::uint8_t>(delay)}));
    EXPECT_EQ(own->m_iTurnTimer, CTank::kTimerStopped);
    EXPECT_EQ(battle.m_pTurnTank, nullptr);
    EXPECT_EQ(battle.m_iReadyTicks, 0);

    // The same end on a client whose tank did not shoot.
    Turn(1);
    bed.sink.Clear();
    battle.EndShot(0, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(battle.m_iReadyTicks, 1);
    bed.Tick(19);
    EXPECT_TRUE(bed.sink.Of(C_PLAY_READY).empty());
    bed.Tick();
    EXPECT_EQ(bed.sink.Of(C_PLAY_READY).size(), 1u);
    EXPECT_EQ(battle.m_iReadyTicks, 0);
}

TEST_F(TurnCycleTest, ATurnEndedWithoutAShotPassesWithTheDelay)
{
    Turn(0);
    battle.EndShot(0, 0);
    ASSERT_EQ(Sent(), (std::vector<std::uint16_t>{C_PLAY_PASS}));
}

TEST_F(TurnCycleTest, AnEndWithoutATurnTankReportsReadyOnEveryClient)
{
    battle.EndShot(-1, 1);
    EXPECT_EQ(battle.m_iReadyTicks, 1);
    EXPECT_TRUE(Sent().empty());
}

// The second-shot hand-shake on a client whose tank did not shoot: the local end of the first shot and the
// echoed 46, in either order.
class SecondShotTest : public TurnCycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SecondShotTest, TheSecondShotFiresOnlyAfterBothTheLocalEndAndTheEcho)
{
    const bool echoFirst = GetParam();
    Turn(1);
    CTank* shooter = battle.Tank(1);
    shooter->m_bDoubleShot = 1;
    const std::uint8_t secondShot[] = {kRelaySecondShot};
    bed.Echo(1, CRelayEncoder(BattleBed::kRoom).Fire(shooter->m_iX, shooter->m_iY, 1, 0, 60, 30, 0).Bytes());
    ASSERT_EQ(bed.screen.digests.size(), 1u);
    if (echoFirst) bed.Echo(1, secondShot);

    // The first shot flies until its end here.
    int ticks = 0;
    while (!bed.Shells().empty() || ticks < 12) {
        bed.Tick();
        ASSERT_LT(++ticks, 1000);
    }
    if (echoFirst) {
        EXPECT_EQ(bed.screen.digests.size(), 2u) << "the echo came first: the second shot went at the end";
    } else {
        EXPECT_EQ(bed.screen.digests.size(), 1u);
        EXPECT_FALSE(battle.SimulationRunning()) << "the wait runs at each client's own pace";
        bed.Tick(30);
        EXPECT_EQ(bed.screen.digests.size(), 1u);
        bed.Echo(1, secondShot);
        EXPECT_EQ(bed.screen.digests.size(), 2u);
    }
    EXPECT_EQ(shooter->m_iAnim, CTank::kFiring);
    EXPECT_EQ(shooter->m_bDoubleShot, 0);
    EXPECT_TRUE(battle.SimulationRunning());
    EXPECT_EQ(battle.m_iReadyTicks, 0);
    bed.Tick(10);
    EXPECT_FALSE(bed.Shells().empty()) << "the stored angle and power fire again";
    EXPECT_TRUE(Sent().empty());
}

// The shooter went out during its first shot (31): no second shot, and this client reports ready only once
// its own first shot has ended, whichever came first, never with the shot still flying.
TEST_P(SecondShotTest, AShooterOutIsReportedReadyOnlyAfterTheLocalEnd)
{
    const bool echoFirst = GetParam();
    Turn(1);
    CTank* shooter = battle.Tank(1);
    shooter->m_bDoubleShot = 1;
    const std::uint8_t shooterOut[] = {kRelaySecondShotOut};
    bed.Echo(1, CRelayEncoder(BattleBed::kRoom).Fire(shooter->m_iX, shooter->m_iY, 1, 0, 60, 30, 0).Bytes());
    if (echoFirst) bed.Echo(1, shooterOut);
    int ticks = 0;
    while (battle.SimulationRunning()) {
        EXPECT_EQ(battle.m_iReadyTicks, 0) << "the shot still flies, tick " << ticks;
        bed.Tick();
        ASSERT_LT(++ticks, 1000);
    }
    EXPECT_TRUE(Sent().empty());
    if (!echoFirst) {
        bed.Tick(30);
        EXPECT_EQ(battle.m_iReadyTicks, 0) << "the shooter's word has not come";
        bed.Echo(1, shooterOut);
    }
    bed.Tick(25);
    EXPECT_EQ(Sent(), (std::vector<std::uint16_t>{C_PLAY_READY}));
    EXPECT_EQ(bed.screen.digests.size(), 1u) << "no second shot";
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, SecondShotTest, ::testing::Bool());

TEST_F(TurnCycleTest, TheShootersOwnClientAsksForTheSecondShotAndFiresItOnTheEcho)
{
    Turn(0);
    CTank* own = battle.Tank(0);
    own->m_bDoubleShot = 1;
    battle.EndShot(0, 1);
    ASSERT_EQ(bed.sink.Relays().size(), 1u);
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelaySecondShot);
    EXPECT_TRUE(bed.sink.Of(C_PLAY_SHOTEND).empty());
    EXPECT_EQ(own->m_iAnim == CTank::kFiring, false);
    bed.EchoSent();
    EXPECT_EQ(own->m_iAnim, CTank::kFiring);
    EXPECT_EQ(bed.screen.digests.size(), 1u);

    // A shooter out by the end of its first shot asks for none: every client reports ready.
    own->m_bDoubleShot = 1;
    own->m_bDead = 1;
    battle.m_pTurnTank = own;
    bed.sink.Clear();
    battle.EndShot(0, 1);
    ASSERT_EQ(bed.sink.Relays().size(), 1u);
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelaySecondShotOut);
    bed.EchoSent();
    EXPECT_EQ(battle.m_iReadyTicks, 1);
}

TEST_F(TurnCycleTest, APlayerOutDiesAtOnceWithTheSoundOfItsTeam)
{
    battle.OnPlayerDead(2);   // the own team (0)
    battle.OnPlayerDead(1);
    for (int slot : {1, 2}) {
        EXPECT_EQ(battle.Tank(slot)->m_bDead, 1);
        EXPECT_EQ(battle.Tank(slot)->m_iAnim, CTank::kDead);
    }
    EXPECT_EQ(bed.sound.Played(), (std::vector<int>{12, 13}));

    // Slots beyond 7 and empty slots change nothing.
    bed.sound.calls.clear();
    for (int slot : {6, 8, 255, -1}) battle.OnPlayerDead(slot);
    EXPECT_TRUE(bed.sound.calls.empty());
}

// The server's word on a player out reaches each client at its own tick; during a shot the tank is
// still a target, so it is marked dead only once the simulation is over, whichever comes first: a tick
// without the simulation, the next turn, or the next shot.
TEST_F(TurnCycleTest, APlayerOutHeardDuringAShotDiesWhenTheSimulationIsOver)
{
    enum class Then { kIdleTick, kNextTurn, kNextShot };
    for (const Then then : {Then::kIdleTick, Then::kNextTurn, Then::kNextShot}) {
        BattleBed fresh(BedTurns::kOwn);
        ASSERT_TRUE(fresh.FourPlayers(0));
        CBattle& b = fresh.Battle();
        b.m_bSimulating = 1;
        b.OnPlayerDead(1);
        CTank& out = *b.Tank(1);
        EXPECT_EQ(fresh.sound.Played(), (std::vector<int>{13}));   // heard at once
        fresh.Tick(5);
        EXPECT_EQ(out.m_bDead, 0);
        EXPECT_TRUE(CBattle::InPlay(out));

        b.m_bSimulating = 0;
        switch (then) {
        case Then::kIdleTick: fresh.Tick(); break;
        case Then::kNextTurn: {
            Bytes body(CTurnData::kTurnBytes, 0);
            body[16] = 2;
            ASSERT_TRUE(b.ApplyTurnInfo(body));
            break;
        }
        case Then::kNextShot: {
            const CTank& shooter = *b.Tank(2);
            fresh.Echo(2, CRelayEncoder(BattleBed::kRoom).Fire(shooter.m_iX, shooter.m_iY, 1, 1, 45, 100, 0).Bytes());
            // The digest taken at the fire already has the tank dead.
            ASSERT_EQ(fresh.screen.digests.size(), 1u);
            EXPECT_EQ(fresh.screen.digests[0].value, b.Digest());
            break;
        }
        }
        EXPECT_EQ(out.m_bDead, 1) << static_cast<int>(then);
        EXPECT_EQ(out.m_iAnim, CTank::kDead) << static_cast<int>(then);
    }
}

}  // namespace
