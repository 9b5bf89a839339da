// The battle digest: what every client must agree on when a shot is fired changes it, and what each
// client draws or times on its own clock does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "client/battle/hazards.h"
#include "client/battle/map_objects.h"
#include "client/battle/tank.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;

TEST(DigestTest, EveryClientFromItsOwnSlotHasOneDigestThatEachSharedChangeMoves)
{
    BattleBed bed(BedTurns::kOwn);
    ASSERT_TRUE(bed.FourPlayers(0));
    struct Case {
        std::string what;
        std::function<void(BattleBed&)> apply;
        bool counts;
    };
    const Case changes[] = {
        {"tank x", [](BattleBed& b) { b.Battle().Tank(1)->m_iX += 1; }, true},
        {"tank hit points", [](BattleBed& b) { b.Battle().Tank(2)->m_iHp += 1; }, true},
        {"tank out", [](BattleBed& b) { b.Battle().Tank(3)->m_bDead = 1; }, true},
        {"tank fell out", [](BattleBed& b) { b.Battle().Tank(3)->m_bRemoved = 1; }, true},
        {"terrain pixel", [](BattleBed& b) { b.Terrain().CarveRun(600, 700, 1); }, true},
        {"mine", [](BattleBed& b) { b.Battle().SpawnMine(600, 650, 0); }, true},
        {"item box", [](BattleBed& b) { b.Battle().SpawnItemBox(600, 650, 0); }, true},
        {"falling box", [](BattleBed& b) { b.Battle().SpawnFallingBox(600, 45, 2); }, true},
        {"turn number", [](BattleBed& b) { ++b.Battle().m_iTurnNumber; }, true},
        {"wind", [](BattleBed& b) { b.Battle().m_iWind = 7; }, true},
        {"the battle's generator", [](BattleBed& b) { b.Battle().m_Random.Next(); }, true},
        // A tank in the air counts where it is: its fall runs alike on every client. Effects, aim and the
        // camera are each client's own.
        {"tank in the air", [](BattleBed& b) { b.Battle().Tank(1)->m_iY -= 30; }, true},
        {"aim", [](BattleBed& b) { b.Battle().Tank(1)->m_iAngle += 5; }, false},
        {"explosion", [](BattleBed& b) { b.Battle().SpawnExplosion(1, 600, 650, -1); }, false},
        {"camera", [](BattleBed& b) { b.Terrain().SetCameraTarget(900, 300, 1); }, false},
        {"rain drops", [](BattleBed& b) { b.Battle().SpawnRain(); }, false},
    };
    for (const Case& c : changes) {
        BattleBed other(BedTurns::kOwn);
        // The own slot is each client's own: it does not count.
        ASSERT_TRUE(other.FourPlayers(2));
        const std::uint64_t before = other.Battle().Digest();
        EXPECT_EQ(before, bed.Battle().Digest()) << c.what;
        c.apply(other);
        EXPECT_EQ(other.Battle().Digest() != before, c.counts) << c.what;
    }
}

// A battle of four tanks with one of each object the digest covers.
struct DigestWorld {
    DigestWorld()
    {
        EXPECT_TRUE(bed.FourPlayers(0));
        CBattle& b = bed.Battle();
        b.SpawnGasCloud(300, 600);
        b.SpawnGroundFire(500, 650, CGroundFire::kSpreadBoth);
        b.SpawnMine(700, 650, 1);
        b.SpawnItemBox(1200, 650, 0);
        b.SpawnFallingBox(1250, 45, 3);
        b.SpawnTornado(400);
        b.SpawnFireWall(800);
    }

    // The first object of the type that is a T (mines and item boxes share one type).
    template <class T>
    T& First(int type)
    {
        for (CDrawObject* o : bed.ObjectsOf<CDrawObject>(type))
            if (auto* found = dynamic_cast<T*>(o)) return *found;
        throw std::logic_error("none in the world");
    }
    CColumnObject& Column(int sub)
    {
        for (CColumnObject* c : bed.ObjectsOf<CColumnObject>(worldtype::kColumn))
            if (c->m_nSub == sub) return *c;
        throw std::logic_error("no such column");
    }
    CTank& Tank1() { return *bed.Battle().Tank(1); }

    BattleBed bed;
};

struct Change {
    const char* what;
    std::function<void(DigestWorld&)> apply;
};

TEST(DigestTest, TheStatesHazardsColumnsAndWeatherCarriedFromShotToShotAreInIt)
{
    const Change changes[] = {
        {"a tank's fall speed", [](DigestWorld& t) { t.Tank1().m_iFallSpeed = 3; }},
        {"shielded in this shot", [](DigestWorld& t) { t.Tank1().m_bShielded = 1; }},
        {"shield turns", [](DigestWorld& t) { t.Tank1().m_iShieldTurns = 2; }},
        {"poison", [](DigestWorld& t) { t.Tank1().m_bPoisoned = 1; }},
        {"immobile turns", [](DigestWorld& t) { t.Tank1().m_iImmobileTurns = 3; }},
        {"half power turns", [](DigestWorld& t) { t.Tank1().m_iHalfPowerTurns = 1; }},
        {"angle lock turns", [](DigestWorld& t) { t.Tank1().m_iAngleLockTurns = 1; }},
        {"double move turns", [](DigestWorld& t) { t.Tank1().m_iDoubleMoveTurns = 1; }},
        {"powered shells", [](DigestWorld& t) { t.Tank1().m_iPowerShotTurns = 1; }},
        {"tornado pass", [](DigestWorld& t) { t.Tank1().m_bTornadoPass = 1; }},
        {"a second shot to come", [](DigestWorld& t) { t.Tank1().m_bDoubleShot = 1; }},
        {"a fire shot", [](DigestWorld& t) { t.Tank1().m_bFireShot = 1; }},
        {"a gas shot", [](DigestWorld& t) { t.Tank1().m_bGasShot = 1; }},
        {"the thief's turns", [](DigestWorld& t) { t.Tank1().m_iItem23Turns = 2; }},
        {"a gas cloud's place", [](DigestWorld& t) { ++t.First<CGasCloud>(worldtype::kGasCloud).m_iX; }},
        {"a gas cloud's life", [](DigestWorld& t) { --t.First<CGasCloud>(worldtype::kGasCloud).m_iTurnsLeft; }},
        {"a gas cloud's harm clock", [](DigestWorld& t) { ++t.First<CGasCloud>(worldtype::kGasCloud).m_iHarmClock; }},
        {"a fire's place", [](DigestWorld& t) { ++t.First<CGroundFire>(worldtype::kGroundFire).m_iY; }},
        {"a fire's life", [](DigestWorld& t) { --t.First<CGroundFire>(worldtype::kGroundFire).m_iTurnsLeft; }},
        {"a fire's spread", [](DigestWorld& t) { t.First<CGroundFire>(worldtype::kGroundFire).m_bySpread = 0; }},
        {"a mine's place", [](DigestWorld& t) { ++t.First<CMine>(worldtype::kGroundObject).m_iX; }},
        {"an item box's kind", [](DigestWorld& t) { t.First<CItemBox>(worldtype::kGroundObject).m_byKind = 5; }},
        {"a falling box's speed", [](DigestWorld& t) { ++t.First<CFallingBox>(worldtype::kFallingBox).m_iSpeed; }},
        {"the tornado's place", [](DigestWorld& t) { ++t.Column(worldtype::kTornadoSub).m_iX; }},
        {"the fire wall's state", [](DigestWorld& t) { t.Column(worldtype::kFireWallSub).m_byState = CColumnObject::kStanding; }},
        {"an object gone", [](DigestWorld& t) { t.First<CMine>(worldtype::kGroundObject).m_bFinished = 1; }},
        {"rain", [](DigestWorld& t) { t.bed.Battle().m_iRainTurns = 2; }},
        {"darkness", [](DigestWorld& t) { t.bed.Battle().m_iTintTurns = 2; }},
        {"tornado turns", [](DigestWorld& t) { t.bed.Battle().m_iTornadoTurns = 2; }},
        {"fire wall turns", [](DigestWorld& t) { t.bed.Battle().m_iFireWallTurns = 2; }},
        {"a quiet set-up due", [](DigestWorld& t) { t.bed.Battle().m_byQuietSetup = 1; }},
        {"the supply drops made", [](DigestWorld& t) { ++t.bed.Battle().m_iJackpotCount; }},
    };
    // One change after the other, each on the state the ones before left.
    DigestWorld world;
    for (const Change& c : changes) {
        const std::uint64_t before = world.bed.Battle().Digest();
        c.apply(world);
        EXPECT_NE(world.bed.Battle().Digest(), before) << c.what;
    }
}

TEST(DigestTest, WhatEachClientDrawsOrTimesOnItsOwnIsNotInIt)
{
    DigestWorld w;
    CBattle& battle = w.bed.Battle();
    const std::uint64_t before = battle.Digest();
    CTank& tank = w.Tank1();
    tank.m_iAnim = CTank::kIdleVariant2;   // idle variants come from the visual generator
    tank.m_iAnimFrame = 4;
    tank.m_iPoisonCount = 7;               // the poisoned picture's clock
    tank.m_iDamageShown = -30;
    tank.m_iItemFlash = 5;
    tank.m_iShieldFlashCount = 9;
    tank.m_iFlipTurns = tank.m_iWaveTurns = tank.m_iLookAlikeTurns = tank.m_iDarkTurns = 2;   // the own screen
    tank.m_iInvisibleTurns = 2;
    // An item shot the own player armed and did not fire before the turn ended (only the fire message
    // arms it on the other clients).
    tank.m_bItemShotArmed = 1;
    tank.m_iArmedItem = 4;
    w.First<CGasCloud>(worldtype::kGasCloud).m_iFrame = 5;
    w.First<CGroundFire>(worldtype::kGroundFire).m_iFrame = 5;
    w.First<CMine>(worldtype::kGroundObject).m_iFrame = 3;
    w.First<CFallingBox>(worldtype::kFallingBox).m_iFrame = 3;
    w.Column(worldtype::kTornadoSub).m_iFrame = 3;
    w.Column(worldtype::kTornadoSub).m_iScroll = 40;
    battle.m_iLeafTick = 2;
    battle.SpawnLeaf();
    battle.SpawnSmoke(400, 400);
    battle.SpawnExplosion(1, 400, 400, -1);
    battle.m_VisualRandom.Next();
    // The room master's set-up: only the values it sends are shared.
    w.bed.ServerData().m_bIAmMaster = 1;
    const std::uint32_t local = battle.m_LocalRandom.State();
    battle.SendTurnSetup(0);
    EXPECT_NE(battle.m_LocalRandom.State(), local) << "the set-up drew";
    EXPECT_EQ(battle.Digest(), before);
}

// A client that played other battles before (a meteor shower, an earthquake, random mines) starts the
// next one with the same generator as a client that did not.
TEST(DigestTest, EveryBattleStartsTheBattlesGeneratorAlike)
{
    BattleBed fresh(BedTurns::kOwn);
    BattleBed played(BedTurns::kOwn);
    played.Battle().m_Random.Seed(4321);
    played.Battle().m_Random.Next();
    ASSERT_TRUE(fresh.FourPlayers(0));
    ASSERT_TRUE(played.FourPlayers(1));
    EXPECT_EQ(played.Battle().m_Random.State(), fresh.Battle().m_Random.State());
    EXPECT_EQ(played.Battle().Digest(), fresh.Battle().Digest());
}

}  // namespace
