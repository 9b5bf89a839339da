// Firing: how many shells a shot holds, their offsets and weaving, which one ends the shot and carries
// the fire and gas, the rain and rage bonuses, and a new shot over an old shell.
#include <gtest/gtest.h>

#include <vector>

#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;

// The difference between a shell's start velocity and the plain shot's, so one table row can
// describe a fan of shells whatever the angle and power. The defaulted comparison lets whole
// vectors of offsets be checked at once.
struct Offset {
    int dx, dy;
    bool operator==(const Offset&) const = default;
};

// One FireWeapon order and the shells it must produce. In the weapon field 1 selects the record's
// weapon1 values and 0 its weapon2 values.
struct ShotCase {
    int type, weapon, right;
    // The length is also the expected number of shells; an empty list means that the order fires
    // nothing.
    std::vector<Offset> offsets;    // by sub id, against the shot's own velocity
    std::vector<int> weave;         // weaving phases by sub id (empty: all 0)
    std::vector<int> enders;        // sub ids that end the shot
    std::vector<int> carriers;      // sub ids that carry the fire and gas
};

// A three by three grid of offsets in sub id order: each three ids lower dx by one step, and
// within them dy runs 150, 0, -150. Block(180) starts at {180, 150} for id 0, has {0, 0} for id 4
// and ends at {-180, -150} for id 8.
std::vector<Offset> Block(int step)
{
    std::vector<Offset> out;
    for (int i = 0; i < 9; ++i) out.push_back({step - step * (i / 3), 150 - 150 * (i % 3)});
    return out;
}

TEST(FireWeaponTest, ShellsOfEachShotByTypeWeaponAndFacing)
{
    const std::vector<Offset> one = {{0, 0}};
    // Turning the tank mirrors dx and keeps dy for the fans of types 4, 7 and 9, while the
    // nine-shell block is the same either way. Where a shot has a shell with offset {0, 0}, an
    // ender is among those. Type 9 weapon 0 is the odd one: both of its shells end the shot, but
    // only id 0 carries the fire and gas.
    const ShotCase cases[] = {
        {1, 1, 1, one, {}, {0}, {0}},
        {6, 0, 0, one, {}, {0}, {0}},
        {4, 1, 1, one, {}, {0}, {0}},
        {4, 0, 1, {{200, -150}, {0, 0}, {-200, 150}}, {}, {1}, {1}},
        {4, 0, 0, {{-200, -150}, {0, 0}, {200, 150}}, {}, {1}, {1}},
        {7, 1, 1, {{150, -200}, {0, 0}, {-150, 200}}, {}, {1}, {1}},
        {7, 1, 0, {{-150, -200}, {0, 0}, {150, 200}}, {}, {1}, {1}},
        {7, 0, 1, Block(180), {}, {4}, {4}},
        {7, 0, 0, Block(180), {}, {4}, {4}},
        {8, 0, 1, {{0, 0}, {0, 0}, {0, 0}}, {-2, 0, 2}, {1}, {1}},
        {9, 1, 1, one, {}, {0}, {0}},
        {9, 0, 1, {{0, 0}, {200, 0}}, {}, {0, 1}, {0}},
        {9, 0, 0, {{0, 0}, {-200, 0}}, {}, {0, 1}, {0}},
        {12, 0, 1, {{0, 0}, {0, 0}}, {-1, 1}, {0}, {0}},
        {13, 1, 0, {{-200, -150}, {0, 0}, {200, 150}}, {}, {1}, {1}},
        {13, 0, 1, Block(150), {}, {4}, {4}},
        {0, 1, 1, {}, {}, {}, {}},
        {14, 0, 1, {}, {}, {}, {}},
    };
    // Must use the same angle and power as the orders below, since every offset is measured
    // against it.
    const CShell::Velocity v = CShell::StartVelocity(60, 40);
    for (const ShotCase& c : cases) {
        // A fresh bed for each case, because shells left from the case before would be counted
        // too.
        BattleBed bed;
        bed.Battle().FireWeapon({.iType = c.type, .iWeapon = c.weapon, .iX = 500, .iY = 600, .iAngle = 60, .iPower = 40,
                                 .bFireShot = 1, .bGasShot = 1, .bFacingRight = c.right});
        const std::vector<CShell*> shells = bed.Shells();
        std::vector<Offset> offsets;
        std::vector<int> weave, enders, carriers;
        for (const CShell* s : shells) {
            offsets.push_back({static_cast<int>(s->m_iVX - v.vx), static_cast<int>(s->m_iVY - v.vy)});
            weave.push_back(static_cast<const CWeaponShell*>(s)->m_iWeavePhase);
            if (s->m_bEndsShot) enders.push_back(s->m_nSub);
            // The order asks for both fire and gas, so a shell has to carry both or neither; that
            // is why one list of carriers is enough.
            EXPECT_EQ(s->m_bFireShot, s->m_bGasShot);
            if (s->m_bFireShot) carriers.push_back(s->m_nSub);
            // Shells keep their position in hundredths of a pixel: 500 becomes 50000.
            EXPECT_EQ(s->m_iX100, 50000);
            EXPECT_EQ(s->m_iY100, 60000);
        }
        const auto where = ::testing::Message() << "type " << c.type << " weapon " << c.weapon << " right " << c.right;
        EXPECT_EQ(offsets, c.offsets) << where;
        EXPECT_EQ(weave, c.weave.empty() ? std::vector<int>(c.offsets.size(), 0) : c.weave) << where;
        EXPECT_EQ(enders, c.enders) << where;
        EXPECT_EQ(carriers, c.carriers) << where;
        // The lists above are filled in list order but read as if indexed by sub id, which holds
        // only while the two agree.
        for (std::size_t i = 0; i < shells.size(); ++i) EXPECT_EQ(shells[i]->m_nSub, static_cast<int>(i)) << where;
    }
}

TEST(FireWeaponTest, EveryShellTakesTheOrdersFlagsWindAndWeaponValues)
{
    BattleBed bed;
    bed.Battle().m_iWind = -7;
    // The order gives a number of powered turns, yet the shell keeps a plain flag: 2 turns arrive
    // as m_bPowered 1.
    bed.Battle().FireWeapon({.iType = 4, .iWeapon = 0, .iX = 500, .iY = 600, .iAngle = 60, .iPower = 40,
                             .iPowerShotTurns = 2, .bFacingRight = 1, .iTeam = 5, .bTornadoPass = 1});
    const gametables::CharacterRecord r = bed.GameData().ReadCharacterRecord(4);
    for (const CShell* s : bed.Shells()) {
        EXPECT_EQ(s->m_iAX, -7);
        EXPECT_EQ(s->m_iAY, 100);
        EXPECT_EQ(s->m_bPowered, 1);
        EXPECT_EQ(s->m_bTornadoPass, 1);
        EXPECT_EQ(s->m_bFacingRight, 1);
        EXPECT_EQ(s->m_byTeam, 5);
        EXPECT_EQ(s->m_iDamage, r.weapon2Damage);
        EXPECT_EQ(s->m_iRadius, r.weapon2Radius);
        EXPECT_EQ(s->m_byHitBits, r.weapon2HitBits);
        EXPECT_EQ(s->m_iSpriteBase, 13932);
        EXPECT_EQ(s->m_iHitSound, 405);
    }
}

struct BonusCase {
    const char* what;
    int type, weapon, rain, rage;
    int damage, radius;   // against the record's
};

// The expected values are worked out from the character records, so changed game data does not
// break the test, but the integer division must match: a damage of 50 in rain would be 50 + 50 / 4
// = 62.
TEST(FireWeaponTest, RainAndRageBonusesAndTheMineLayersHalfDamage)
{
    BattleBed bed;
    const auto record = [&](int type) { return bed.GameData().ReadCharacterRecord(type); };
    const int d11 = record(11).weapon1Damage, r11 = record(11).weapon1Radius;
    const int d11b = record(11).weapon2Damage, r11b = record(11).weapon2Radius;
    const int d12 = record(12).weapon1Damage, r12 = record(12).weapon1Radius;
    const int d12b = record(12).weapon2Damage, r12b = record(12).weapon2Radius;
    const BonusCase cases[] = {
        {"type 11 dry", 11, 1, 0, 0, d11, r11},
        {"type 11 in rain", 11, 1, 1, 0, d11 + d11 / 4, r11 + r11 / 4},
        {"type 11 weapon 2 in rain", 11, 0, 1, 0, d11b + d11b / 4, r11b + r11b / 4},
        {"type 12 calm", 12, 1, 0, 0, d12, r12},
        {"type 12 in rage", 12, 1, 0, 1, d12 + d12 / 2, r12 + r12 / 10},
        {"type 12 weapon 2 in rage", 12, 0, 0, 1, d12b + d12b / 2, r12b + r12b / 10},
        {"type 3 in rain and rage: nothing", 3, 1, 1, 1, record(3).weapon1Damage, record(3).weapon1Radius},
        {"type 9 weapon 2: half damage", 9, 0, 0, 0, record(9).weapon2Damage / 2, record(9).weapon2Radius},
    };
    for (const BonusCase& c : cases) {
        BattleBed b;
        // Rain is read from the battle's state, whereas rage comes with the order itself.
        b.Battle().m_iRainTurns = c.rain;
        b.Battle().FireWeapon({.iType = c.type, .iWeapon = c.weapon, .iX = 500, .iY = 600, .iAngle = 60, .iPower = 40,
                               .bFacingRight = 1, .bRage = c.rage});
        for (const CShell* s : b.Shells()) {
            EXPECT_EQ(s->m_iDamage, c.damage) << c.what;
            EXPECT_EQ(s->m_iRadius, c.radius) << c.what;
        }
    }
}

TEST(FireWeaponTest, ANewShotReplacesAnOldShellOfTheSameSubId)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CShell* old = bed.AddShell(3, 1, 100, 100, 0, 0, 0, 0);
    // The last argument is the sub id. The new shot uses ids 0 to 2, so it replaces the shell with
    // id 0 and leaves this one: three new shells and one old make four.
    bed.AddShell(3, 1, 100, 100, 0, 0, 0, 5);
    ASSERT_NE(old, nullptr);
    bed.Battle().FireWeapon({.iType = 4, .iWeapon = 0, .iX = 500, .iY = 600, .iAngle = 60, .iPower = 40});
    const std::vector<CShell*> shells = bed.Shells();
    ASSERT_EQ(shells.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shells[static_cast<std::size_t>(i)]->m_iX100, 50000) << i;
    EXPECT_EQ(shells[3]->m_nSub, 5) << "other sub ids stay";
}

// ---- the tank queries ----

struct TankAtCase {
    int x, y;
    int slot;   // -1: none
};

// The box is inclusive, 10 px to either side of the tank and from 17 px above its m_iY down to it.
// The tank at (1000, 700) covers x 990 to 1010 and y 683 to 700.
TEST(TankQueryTest, TankAtTakesTheFirstSlotWhoseBoxHoldsThePoint)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CTank* first = bed.Place(2, 1, 1000);
    CTank* second = bed.Place(5, 1, 1015);
    ASSERT_EQ(first->m_iY, 700);
    // The two boxes overlap from x 1005 to 1010, where slot 2 wins; at 1011 only slot 5 is left.
    const TankAtCase cases[] = {
        {990, 700, 2}, {1010, 683, 2}, {989, 700, -1}, {1000, 682, -1}, {1000, 701, -1},
        {1011, 690, 5}, {1025, 700, 5}, {1026, 700, -1}, {1005, 690, 2},
    };
    for (const TankAtCase& c : cases) {
        const CTank* found = bed.Battle().TankAt(c.x, c.y);
        EXPECT_EQ(found ? found->Slot() : -1, c.slot) << c.x << ", " << c.y;
    }
    first->m_bDead = 1;
    EXPECT_EQ(bed.Battle().TankAt(1005, 690), first) << "dead tanks count";
    first->m_bRemoved = 1;
    EXPECT_EQ(bed.Battle().TankAt(1005, 690), second) << "a tank that fell out of the world does not";
    EXPECT_EQ(bed.Battle().TankSlot(second), 5);
    EXPECT_EQ(bed.Battle().TankSlot(nullptr), -1);
    // Built on the same battle but never placed in it, so it has no slot there.
    CTank stranger(bed.Battle(), 3);
    EXPECT_EQ(bed.Battle().TankSlot(&stranger), -1);
}

TEST(TankQueryTest, SnappingPutsEveryTankOnItsGroundAndStopsWalkingAndFalling)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CTank* walker = bed.Place(0, 1, 1000);
    CTank* faller = bed.Place(1, 1, 900);
    CTank* low = bed.Place(2, 1, 1100);
    CTank* firing = bed.Place(3, 1, 600);
    walker->SetAnim(CTank::kWalking, 0);
    walker->m_iY = 690;
    faller->SetAnim(CTank::kFalling, 0);
    faller->m_iY = 640;
    // Hit points count up from minus the maximum to 0, where the tank is out, so -1 is the last
    // point left.
    low->m_iHp = -1;   // below its warning level: it stands in the low idle state
    low->SetAnim(CTank::kFalling, 0);
    firing->SetAnim(CTank::kFiring, 1);
    firing->m_iY = 500;
    bed.Battle().SnapTanksToGround();
    EXPECT_EQ(walker->m_iY, 700);
    EXPECT_EQ(walker->m_iAnim, CTank::kIdle);
    EXPECT_EQ(faller->m_iY, 700);
    EXPECT_EQ(faller->m_iAnim, CTank::kIdle);
    // The fall speed is part of the battle digest, so a leftover value would set this client apart
    // from the others.
    EXPECT_EQ(faller->m_iFallSpeed, 0);
    EXPECT_EQ(low->m_iAnim, CTank::kIdleLow);
    EXPECT_EQ(firing->m_iY, 640) << "on the pinnacle's left shoulder";
    // Snapping moves a firing tank too, but leaves its animation running.
    EXPECT_EQ(firing->m_iAnim, CTank::kFiring);
}

}  // namespace
