// What the shell classes do beyond the base shell: drilling, homing, weaving, poison, immobilising, the
// mine layer's pair, the sky strike's shell, ground fire and gas, the meteor, the item shot's items, and
// the end mark passed along the shells of a shot.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "client/battle/effects.h"
#include "client/battle/hazards.h"
#include "client/battle/item_shot.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using EndShotCall = battlebed::RecordingTurns::EndShotCall;
using namespace stagefixture;

// The fixture builds a fresh stage for each test. A fatal failure in SetUp keeps the test body
// from running, so the tests can use the stage without checking it again.
class ShellTypesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    // Runs the world until no shell is left (a cap keeps a fault from hanging the test).
    void Land(int cap = 400)
    {
        for (int i = 0; i < cap && !bed.Shells().empty(); ++i) bed.Tick();
        // A fatal assertion leaves only this helper, not the test that called it. A test whose
        // shell never lands is marked as failed but still runs its later checks.
        ASSERT_TRUE(bed.Shells().empty());
    }
    // Hit points are kept negative, from -m_iMaxHp at full health up towards 0, so the sum is the
    // damage taken. With a maximum of 1000, -1000 gives 0 and -700 gives 300.
    int Lost(const CTank* tank) const { return tank->m_iHp + tank->m_iMaxHp; }

    BattleBed bed;
};

// ---- drilling ----

struct DrillCase {
    int type;
    std::vector<int> radii;
};

TEST_F(ShellTypesTest, DrillingShellsHitWithFallingStrengthAndFlyOnThroughTheirHole)
{
    const int r6 = bed.GameData().ReadCharacterRecord(6).weapon1Radius;
    const int r13 = bed.GameData().ReadCharacterRecord(13).weapon1Radius;
    // The expected radii multiply before they divide, since integer division drops the remainder.
    // A radius of 45 gives 45, 33, 22 and 11. Type 6 hits four times from its full radius, while
    // type 13 starts at three quarters and hits three times.
    const DrillCase cases[] = {
        {6, {r6, 3 * r6 / 4, 2 * r6 / 4, r6 / 4}},
        {13, {3 * r13 / 4, 2 * r13 / 4, r13 / 4}},
    };
    for (const DrillCase& c : cases) {
        // Each type gets its own bed, so the hole drilled by one shell and its recorded end calls
        // cannot affect the next type's rows and counts.
        BattleBed b;
        ASSERT_TRUE(b.LoadStage());
        CWeaponShell* shell = b.AddShell(c.type, 1, 1000, 600, 0, 1000);
        std::vector<int> radii, rows;
        const auto note = [&] {
            radii.push_back(shell->m_iRadius);
            rows.push_back(shell->m_iY);
        };
        // The last hit ends the shot while the shell is still there to look at.
        b.turns.onEndShot = [&](int, int) { note(); };
        // A hit shows as a change of m_iHitsLeft across one tick. The list is tested before the
        // shell is read again, because the pointer must not be followed once the shell has left
        // the world. The last hit is therefore noted by the callback above and not by this loop.
        for (int i = 0; i < 200 && !b.Shells().empty(); ++i) {
            const int hits = shell->m_iHitsLeft;
            b.Tick();
            if (!b.Shells().empty() && shell->m_iHitsLeft != hits) note();
        }
        EXPECT_EQ(radii, c.radii) << c.type;
        // Rows grow downwards, so a larger m_iY means that the shell has got further into the
        // ground.
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GT(rows[i], rows[i - 1]) << "deeper at each hit";
        EXPECT_EQ(b.turns.endShots, (std::vector<EndShotCall>{{0, 1}})) << "the shot ends at the last hit only";
    }
}

TEST_F(ShellTypesTest, ADrillingShellCarryingFireAndGasDrillsWithoutLightingOrGassing)
{
    for (const int type : {6, 13}) {
        BattleBed b;
        ASSERT_TRUE(b.LoadStage());
        CWeaponShell* shell = b.AddShell(type, 1, 1000, 600, 0, 1000);
        // The flags go onto the shell before its first tick, so they are in force at the first hit
        // as well as at the later ones.
        shell->m_bFireShot = 1;
        shell->m_bGasShot = 1;
        // Looked at right after each hit: a fire in the hole would go out when the next hit opens it.
        int hits = 0;
        for (int i = 0; i < 200 && !b.Shells().empty(); ++i) {
            const int left = shell->m_iHitsLeft;
            b.Tick();
            // A hit that empties the list is passed over here, since the shell can no longer be
            // read. What that hit leaves behind is covered by the two checks after the loop.
            if (b.Shells().empty() || shell->m_iHitsLeft == left) continue;
            ++hits;
            EXPECT_FALSE(b.ObjectsOf<CDrawObject>(worldtype::kExplosion).empty()) << type << ": each hit explodes";
            EXPECT_FALSE(b.ObjectsOf<CDrawObject>(worldtype::kFlame).empty()) << type << ": with flames";
            EXPECT_TRUE(b.ObjectsOf<CGroundFire>(worldtype::kGroundFire).empty()) << type << ", hit " << hits;
            EXPECT_TRUE(b.ObjectsOf<CGasCloud>(worldtype::kGasCloud).empty()) << type << ", hit " << hits;
        }
        // Without this check the test would pass when no hit was ever seen, because the
        // expectations inside the loop would not have run.
        EXPECT_GT(hits, 0) << type;
        EXPECT_TRUE(b.ObjectsOf<CGroundFire>(worldtype::kGroundFire).empty()) << type;
        EXPECT_TRUE(b.ObjectsOf<CGasCloud>(worldtype::kGasCloud).empty()) << type;
    }
}

// ---- homing ----

class HomingTest : public ShellTypesTest {
protected:
    // Game data whose homing range constant is `range` (the loader squares it).
    void HomingRange(int range)
    {
        // The constant reaches the battle through the real loader: a default set with one value
        // changed is written over the bed's files and loaded again with the codec already in use.
        // Every other constant keeps its default.
        datagen::GameDataSet set = datagen::DefaultGameDataSet();
        set.gameConstants[5] = range;
        ASSERT_TRUE(datagen::WriteGameDataFiles(bed.DataDir(), set));
        ASSERT_TRUE(bed.GameData().Load(bed.GameData().m_pCodec));
    }
};

TEST_F(HomingTest, ARangeWhoseSquarePassesTwoToTheThirtyOneStillHomes)
{
    // 46341 is the smallest range whose square overflows: 46340 squared is 2147395600 and still
    // fits, while 46341 squared is 2147488281, above the limit of 2147483647. Stored in 32 bits it
    // reads as -2147479015, so a plain signed comparison would find no tank in range.
    HomingRange(46341);
    ASSERT_LT(bed.GameData().m_aiGameDat[5], 0) << "stored squared, it no longer fits a signed int";
    CTank* target = bed.Place(1, 1, 1000, 1, 7);
    CWeaponShell* shell = bed.AddShell(6, 0, 900, 400, 500, 100);
    bed.Tick();
    EXPECT_EQ(shell->m_bHoming, 0) << "not on its first tick";
    // The position is saved before the second tick because the homing velocity is worked out from
    // where the shell stood before that tick moved it. Reading it afterwards would give a
    // different distance.
    const int x = shell->m_iX, y = shell->m_iY;
    // Clearing the record here means that the check below sees only the sounds of the tick on
    // which homing starts.
    bed.sound.calls.clear();
    bed.Tick();
    ASSERT_EQ(shell->m_bHoming, 1);
    EXPECT_EQ(shell->m_iTargetX, 1000);
    EXPECT_EQ(shell->m_iTargetY, 700);
    EXPECT_EQ(shell->m_iVX, (1000 - x) * 10);
    EXPECT_EQ(shell->m_iVY, (700 - y) * 10);
    // With both accelerations at zero the shell no longer curves, so the velocity set on this tick
    // carries it straight at the target point.
    EXPECT_EQ(shell->m_iAX, 0);
    EXPECT_EQ(shell->m_iAY, 0);
    EXPECT_EQ(bed.sound.Played(), std::vector<int>{CWeaponShell::kHomingSound});
    Land();
    EXPECT_GT(Lost(target), 0) << "it flew into the tank";
}

TEST_F(HomingTest, CloseToItsTargetAHomingShellFliesAtTwiceTheSpeed)
{
    // The start is 10 px across and 40 px up from the target point, so the squared distance is
    // 1700. That lies inside 100 squared, 10000, but outside the default of 20 squared, 400, which
    // is why the range has to be widened.
    HomingRange(100);
    bed.Place(1, 1, 1000, 1, 7);
    CWeaponShell* shell = bed.AddShell(13, 0, 990, 660, 0, 100);
    bed.Tick(2);
    ASSERT_EQ(shell->m_bHoming, 1);
    // 10 and about 40 px away: (10 + 38) x 10 is under 700, so x 20.
    EXPECT_EQ(shell->m_iVX, 200);
    // The first tick has already moved the shell down, so the exact row is not pinned. A multiple
    // of 20 is enough to agree with the doubled factor that the horizontal speed shows: 10 px x 20
    // = 200.
    EXPECT_EQ(shell->m_iVY % 20, 0);
}

TEST_F(HomingTest, WithNoTankInRangeItFallsAsAnyShell)
{
    bed.Place(1, 1, 1000, 1, 7);   // the generator's range: 20 px
    // The shell starts 300 px to the side of the tank, far beyond the range, and three ticks bring
    // it nowhere near. Its vertical speed simply grows from 100 by 100 a tick to 400.
    CWeaponShell* shell = bed.AddShell(6, 0, 700, 400, 500, 100);
    bed.Tick(3);
    EXPECT_EQ(shell->m_bHoming, 0);
    EXPECT_EQ(shell->m_iAY, 100);
    EXPECT_EQ(shell->m_iVY, 400);
}

// ---- weaving ----

TEST_F(ShellTypesTest, WeavingShellsSwingThreePixelsAPhaseAndTurnEverySixTicks)
{
    // Both shells start at the same place with the same speed, and only this one is given a phase.
    // Subtracting the straight shell's row removes the path they share and leaves the swing alone.
    CWeaponShell* weaving = bed.AddShell(8, 0, 300, 100, 500, 0, 0, 0);
    CWeaponShell* straight = bed.AddShell(8, 0, 300, 100, 500, 0, 0, 1);
    weaving->m_iWeavePhase = 2;
    std::vector<int> offsets;
    for (int i = 0; i < 12; ++i) {
        bed.Tick();
        offsets.push_back(weaving->m_iY - straight->m_iY);
        // The fine coordinate must move along with the pixel row, at 100 units to the pixel. If
        // only one of them swung, the two would drift apart.
        EXPECT_EQ(weaving->m_iY100 - straight->m_iY100, 100 * offsets.back());
    }
    // Phase 2 moves the shell 2 x 3 = 6 px a tick. The swing reverses on the sixth and twelfth
    // ticks, so the first leg has five steps, up to 30, and the next has six, down to -6.
    EXPECT_EQ(offsets, (std::vector<int>{6, 12, 18, 24, 30, 24, 18, 12, 6, 0, -6, 0}));
}

// ---- impacts on the tanks around ----

TEST_F(ShellTypesTest, ThePoisonShellPoisonsTanksInItsBlastRangeOfTheGroundLine)
{
    const int r = bed.GameData().ReadCharacterRecord(2).weapon2Radius;   // 45 for the generator's type 2
    CTank* near = bed.Place(1, 1, 1000 + r, 1, 7);   // d2 = r^2 < r^2 + r^2 / 4
    // With a radius of 45 this tank stands 45 + 22 = 67 px away. Its squared distance of 4489 is
    // well above the limit of 2025 + 506 = 2531.
    CTank* far = bed.Place(2, 1, 1000 + r + r / 2, 1, 7);
    // A count left over from an earlier poisoning shows that the hit restarts it. Had the shell
    // only set the flag, the count would have gone on from 5.
    near->m_iPoisonCount = 5;
    bed.AddShell(2, 0, 1000, 650, 0, 1000);
    Land();
    EXPECT_EQ(near->m_bPoisoned, 1);
    EXPECT_EQ(near->m_iPoisonCount, 1) << "restarted at 0, and the tank has ticked once since";
    EXPECT_EQ(far->m_bPoisoned, 0);
}

TEST_F(ShellTypesTest, TheStillShellHoldsTanksWithinItsRadiusForThreeTurns)
{
    const int r = bed.GameData().ReadCharacterRecord(11).weapon2Radius;
    // The two tanks stand one pixel apart on either side of the limit, which pins the comparison
    // as strict. Unlike the poison shell, this one adds no quarter to the squared radius.
    CTank* near = bed.Place(1, 1, 1000 + r - 1, 1, 7);
    CTank* edge = bed.Place(2, 1, 1000 + r, 1, 7);   // d2 = r^2 is not below r^2
    bed.AddShell(11, 0, 1000, 650, 0, 1000);
    Land();
    EXPECT_EQ(near->m_iImmobileTurns, 3);
    EXPECT_EQ(edge->m_iImmobileTurns, 0);
}

// ---- the mine layer and the sky strike ----

TEST_F(ShellTypesTest, BothMineLayerShellsOnTheGroundLayMinesAndEndTheShot)
{
    // An angle of 90 fires straight up, so the first shell comes down at the column it left. The
    // second covers 38 px at 2 px a tick, which makes 19 ticks in the air. The team given here is
    // the one the mines carry.
    bed.Battle().FireWeapon({.iType = 9, .iWeapon = 0, .iX = 1000, .iY = 600, .iAngle = 90, .iPower = 5,
                             .bFacingRight = 1, .iTeam = 4});
    Land();
    using battlebed::Mine;
    // The second shell drifts 2 px a tick to the right on its way up and down.
    EXPECT_EQ(bed.Mines(), (std::vector<Mine>{{1000, 700, 4}, {1038, 700, 4}}));
    EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{0, 1}, {1, 1}}));
    EXPECT_NE(bed.Terrain().PixelAt(1000, 700), 0) << "no crater";
}

TEST_F(ShellTypesTest, TheStrikeShellCallsAStrikeOfTheOppositeStrengthAndLeavesTheEndToIt)
{
    for (const int powered : {0, 1}) {
        BattleBed b;
        ASSERT_TRUE(b.LoadStage());
        CWeaponShell* shell = b.AddShell(10, 0, 1000, 650, 0, 1000);
        shell->m_bPowered = powered;
        // The loop stops on the tick that removes the shell, so the strike it called is still in
        // the world to be looked at. Running on would let the strike proceed and could end the
        // shot before the check that it has not.
        for (int i = 0; i < 20 && !b.Shells().empty(); ++i) b.Tick();
        ASSERT_TRUE(b.Shells().empty());
        const std::vector<CSkyStrike*> strikes = b.ObjectsOf<CSkyStrike>(worldtype::kEvent);
        ASSERT_EQ(strikes.size(), 1u);
        EXPECT_EQ(strikes[0]->m_iX, 1000);
        EXPECT_EQ(strikes[0]->m_bPlain, powered) << "a plain shell strikes x 3 / 2, a powered one plainly";
        EXPECT_TRUE(b.turns.endShots.empty());
        EXPECT_NE(b.Terrain().PixelAt(1000, 700), 0);
    }
}

// ---- ground fire, gas and the shot's extras ----

TEST_F(ShellTypesTest, GroundFireAndGasComeFromTheirShellsAndTheShotsFlagsOnce)
{
    // The counts are running totals for the whole bed, so each expectation also needs the earlier
    // fires and clouds to be still alive. The three shells land 400 px apart, which keeps a later
    // crater away from an earlier fire.
    const auto hazards = [&] {
        return std::make_pair(bed.ObjectsOf<CGroundFire>(worldtype::kGroundFire).size(),
                              bed.ObjectsOf<CGasCloud>(worldtype::kGasCloud).size());
    };
    bed.AddShell(1, 0, 200, 650, 0, 1000);   // ground fire of its own
    Land();
    EXPECT_EQ(hazards(), std::make_pair(std::size_t{1}, std::size_t{0}));
    bed.AddShell(5, 0, 600, 500, 0, 1000);   // a gas cloud of its own
    Land();
    EXPECT_EQ(hazards(), std::make_pair(std::size_t{1}, std::size_t{1}));
    CWeaponShell* carrier = bed.AddShell(3, 1, 1000, 650, 0, 1000);
    carrier->m_bFireShot = 1;
    carrier->m_bGasShot = 1;
    Land();
    EXPECT_EQ(hazards(), std::make_pair(std::size_t{2}, std::size_t{2}));
    // Index 1 is read as the carrier's fire, so this relies on ObjectsOf listing the older fire
    // first.
    EXPECT_EQ(bed.ObjectsOf<CGroundFire>(worldtype::kGroundFire)[1]->m_bySpread, CGroundFire::kSpreadBoth);
}

TEST_F(ShellTypesTest, AMeteorHasTheFirstTypesSecondWeaponAndLightsAFire)
{
    bed.sound.calls.clear();
    CShell* meteor = bed.Battle().SpawnMeteor(2, 100000, -1000, 0, 3000);
    ASSERT_NE(meteor, nullptr);
    // The expected damage and radius are read from the loaded data and not written out, so the
    // test keeps holding when the generated numbers change.
    const gametables::CharacterRecord r = bed.GameData().ReadCharacterRecord(1);
    EXPECT_EQ(meteor->m_nSub, 2);
    EXPECT_EQ(meteor->m_iDamage, r.weapon2Damage);
    EXPECT_EQ(meteor->m_iRadius, r.weapon2Radius);
    EXPECT_EQ(meteor->m_byTeam, 10);
    EXPECT_EQ(meteor->m_bEndsShot, 1);
    EXPECT_EQ(meteor->m_iSpriteBase, 24900);
    EXPECT_EQ(bed.sound.Played(), std::vector<int>{35});
    Land();
    EXPECT_EQ(bed.ObjectsOf<CGroundFire>(worldtype::kGroundFire).size(), 1u);
    // The 2 is the number the meteor was spawned with, which it keeps in m_nSub and reports when
    // it ends the shot.
    EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{2, 1}}));
}

// ---- the end mark ----

TEST_F(ShellTypesTest, TheEndMarkPassesToTheFirstShellStillFlying)
{
    bed.Battle().FireWeapon({.iType = 7, .iWeapon = 0, .iX = 600, .iY = 300, .iAngle = 90, .iPower = 10});
    // No tick runs in this test, so the copied pointers stay valid while the flags are changed by
    // hand.
    std::vector<CShell*> shells = bed.Shells();
    ASSERT_EQ(shells.size(), 9u);
    shells[0]->m_bFinished = 1;
    // Shell 4 gives up the mark and the search starts from the front. Shell 0 has finished and is
    // skipped, so shell 1 gets it.
    EXPECT_TRUE(bed.Battle().HandOnShotMark(4));
    EXPECT_EQ(shells[4]->m_bEndsShot, 0);
    EXPECT_EQ(shells[1]->m_bEndsShot, 1) << "the first one still flying";
    // Shell 5 is now the only one flying, as shell 0 was finished earlier. The mark must pass over
    // the finished shells to reach it, and when 5 hands it on in turn nobody is left to take it.
    for (int i = 1; i < 9; ++i) shells[static_cast<std::size_t>(i)]->m_bFinished = i != 5;
    EXPECT_TRUE(bed.Battle().HandOnShotMark(1));
    EXPECT_EQ(shells[5]->m_bEndsShot, 1);
    EXPECT_FALSE(bed.Battle().HandOnShotMark(5)) << "the last one: the shot has ended";
    for (const CShell* s : shells) EXPECT_EQ(s->m_bEndsShot, 0);
}

// ---- the item shot ----

// A shooter at 300, a tank at 1000 and one at 1100 on the fixture; the item range is 40 px.
struct ItemScene {
    ItemScene()
    {
        EXPECT_TRUE(bed.LoadStage());
        // The range is compared squared, so it is stored as 1600. A shot at 1015 is 15 px from the
        // target, 225 squared, and 85 px from the outside tank, 7225 squared.
        bed.GameData().m_aiGameDat[4] = 40 * 40;
        shooter = bed.Place(0, 1, 300, 0, 7);
        target = bed.Place(1, 1, 1000, 1, 7);
        outside = bed.Place(2, 1, 1100, 1, 7);
        // The projectile is spawned directly and no tank fires it, so the shooter has to be named
        // here for the items that move a tank to or from its place.
        bed.Battle().m_pShotTank = shooter;
    }
    // An item shot coming straight down at x, until it has landed.
    void Shoot(int item, int x = 1015)
    {
        bed.Battle().SpawnProjectile(item, x, 650, -90, 10, 1);
        for (int i = 0; i < 100 && !bed.Shells().empty(); ++i) bed.Tick();
        EXPECT_TRUE(bed.Shells().empty());
    }
    int Value(int item) { return bed.GameData().ReadItemRecord(item).value; }

    BattleBed bed;
    CTank* shooter = nullptr;
    CTank* target = nullptr;
    CTank* outside = nullptr;
};

struct ItemCase {
    int item;
    std::function<void(CTank&)> before;
    std::function<void(ItemScene&, const CTank&)> check;
};

TEST(ItemShotTest, ItemsForTheTanksNearTheImpact)
{
    const auto nothing = [](CTank&) {};
    const auto turns = [](int item, int CTank::*field) {
        // Both values are captured by copy because the returned check outlives this call;
        // references to the parameters would dangle by the time the loop runs it.
        return [item, field](ItemScene& s, const CTank& t) { EXPECT_EQ(t.*field, s.Value(item)) << item; };
    };
    const ItemCase cases[] = {
        {2, [](CTank& t) { t.m_iHp = -500; },
         [](ItemScene&, const CTank& t) {
             // Healing lowers the stored number: with a maximum of 1000, -500 becomes -800 and 300
             // is shown. The row needs a maximum of at least 715, or the heal would be cut off at
             // full health, which is what the next row tests.
             EXPECT_EQ(t.m_iHp, -500 - t.m_iMaxHp * 3 / 10);
             EXPECT_EQ(t.m_iDamageShown, t.m_iMaxHp * 3 / 10);
         }},
        {2, [](CTank& t) { t.m_iHp = -(t.m_iMaxHp - 5); }, [](ItemScene&, const CTank& t) { EXPECT_EQ(t.m_iHp, -t.m_iMaxHp); }},
        {6, [](CTank& t) { t.m_iAngleLockTurns = t.m_iImmobileTurns = t.m_iHalfPowerTurns = t.m_iFlipTurns = 2; },
         [](ItemScene&, const CTank& t) {
             EXPECT_EQ(t.m_iAngleLockTurns + t.m_iImmobileTurns + t.m_iHalfPowerTurns, 0);
             // The flip counter belongs to the other group of effects, so item 6 must leave it
             // alone. Item 7 is the reverse case, and item 30 clears from both groups.
             EXPECT_EQ(t.m_iFlipTurns, 2);
         }},
        {7, [](CTank& t) { t.m_iFlipTurns = t.m_iWaveTurns = t.m_iLookAlikeTurns = t.m_iDarkTurns = t.m_iImmobileTurns = 2; },
         [](ItemScene&, const CTank& t) {
             EXPECT_EQ(t.m_iFlipTurns + t.m_iWaveTurns + t.m_iLookAlikeTurns + t.m_iDarkTurns, 0);
             EXPECT_EQ(t.m_iImmobileTurns, 2);
         }},
        {30, [](CTank& t) { t.m_iFlipTurns = t.m_iImmobileTurns = 2; },
         [](ItemScene&, const CTank& t) { EXPECT_EQ(t.m_iFlipTurns + t.m_iImmobileTurns, 0); }},
        {8, nothing, turns(8, &CTank::m_iAngleLockTurns)},
        {9, nothing, turns(9, &CTank::m_iImmobileTurns)},
        {10, nothing, turns(10, &CTank::m_iHalfPowerTurns)},
        {11, nothing, turns(11, &CTank::m_iFlipTurns)},
        {12, nothing, turns(12, &CTank::m_iWaveTurns)},
        {13, nothing, turns(13, &CTank::m_iLookAlikeTurns)},
        {14, nothing, turns(14, &CTank::m_iDarkTurns)},
        {28, nothing,
         [](ItemScene& s, const CTank& t) {
             EXPECT_EQ(t.m_iX, s.shooter->m_iX);
             EXPECT_EQ(t.m_iTargetX, s.shooter->m_iTargetX);
             EXPECT_EQ(t.m_iY, s.shooter->m_iY);
         }},
        {31, [](CTank& t) { t.m_bPoisoned = 1; }, [](ItemScene&, const CTank& t) { EXPECT_EQ(t.m_bPoisoned, 0); }},
        {33, nothing, turns(33, &CTank::m_iShieldTurns)},
        {34, nothing, turns(34, &CTank::m_iPowerShotTurns)},
    };
    for (const ItemCase& c : cases) {
        // A new scene for each item keeps the counters, flags and recorded calls of one case out
        // of the next.
        ItemScene s;
        c.before(*s.target);
        s.Shoot(c.item);
        EXPECT_EQ(s.target->m_iArmedItem, c.item);
        EXPECT_GT(s.target->m_iItemFlash, 0) << c.item;
        EXPECT_EQ(s.target->m_iAnim, CTank::kItemUsed) << c.item;
        EXPECT_EQ(s.outside->m_iArmedItem, -1) << c.item;
        c.check(s, *s.target);
        EXPECT_EQ(s.bed.turns.endShots, (std::vector<EndShotCall>{{0, 1}})) << c.item;
        EXPECT_NE(s.bed.Terrain().PixelAt(1015, 700), 0) << "no crater";
    }
}

TEST(ItemShotTest, TheShooterMovesToWhereTheShotLands)
{
    ItemScene s;
    s.Shoot(29, 1015);
    EXPECT_EQ(s.shooter->m_iX, 1015);
    EXPECT_EQ(s.shooter->m_iTargetX, 1015);
    EXPECT_EQ(s.shooter->m_iY, 700);
    EXPECT_EQ(s.shooter->m_iArmedItem, 29);
    EXPECT_EQ(s.shooter->m_iAnim, CTank::kItemUsed);
}

TEST(ItemShotTest, AShotIntoAWallDropsTheShooterBesideIt)
{
    ItemScene s;
    // Flying right into the left wall of the 19 px step (its top at 681): there is ground over the impact.
    s.bed.Battle().SpawnProjectile(29, 312, 690, 0, 30, 1);
    // Without its downward acceleration the shell keeps to row 690 and meets the wall there.
    // Otherwise the impact row, from which the shooter's row is worked out, would depend on the
    // fall.
    s.bed.Shells()[0]->m_iAY = 0;
    for (int i = 0; i < 10 && !s.bed.Shells().empty(); ++i) s.bed.Tick();
    EXPECT_EQ(s.shooter->m_iX, kStep19X - 1);
    EXPECT_EQ(s.shooter->m_iY, 690 + 16);
    EXPECT_EQ(s.shooter->m_iArmedItem, 29);
}

TEST(ItemShotTest, OtherItemsGoToTheFirstArmedTankAndStartTheirColumnOrStrike)
{
    ItemScene s;
    // The shooter stands 715 px from the impact and the target only 15, yet the item must go to
    // the shooter: for these items being armed counts, not being near.
    s.shooter->m_iArmedItem = 18;
    s.Shoot(18, 1015);
    EXPECT_EQ(s.shooter->m_iArmedItem, 18);
    EXPECT_GT(s.shooter->m_iItemFlash, 0);
    EXPECT_EQ(s.target->m_iArmedItem, -1);
    const int turns = s.bed.GameData().m_aiGameDat[2];
    using Column = battlebed::RecordingTurns::Column;
    EXPECT_EQ(s.bed.turns.fireWalls, (std::vector<Column>{{turns, 1015}}));
    EXPECT_EQ(s.bed.Battle().FireWall(), nullptr) << "the turn logic places it";
    s.Shoot(21, 900);
    EXPECT_EQ(s.bed.turns.tornados, (std::vector<Column>{{turns, 900}}));
    // The scene is shared by all the shots of this test, so the list holds one entry for each of
    // the first two. The third must leave its size at 2.
    EXPECT_EQ(s.bed.turns.endShots, (std::vector<EndShotCall>{{0, 1}, {0, 1}}));

    s.Shoot(32, 800);
    EXPECT_EQ(s.bed.turns.endShots.size(), 2u) << "the sky strike's item ends the shot through its strike";
    const std::vector<CSkyStrike*> strikes = s.bed.ObjectsOf<CSkyStrike>(worldtype::kEvent);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0]->m_bPlain, 0);
}

TEST(ItemShotTest, AnIndexOutsideTheItemTableEndsTheShotAndDoesNothingElse)
{
    ItemScene s;
    // A value other than -1 makes any change to the armed item visible. The target keeps -1, the
    // value of a tank with nothing armed.
    s.shooter->m_iArmedItem = 5;
    for (const int item : {36, 200, -1}) {
        s.Shoot(item);
        EXPECT_EQ(s.shooter->m_iArmedItem, 5);
        EXPECT_EQ(s.target->m_iArmedItem, -1);
    }
    EXPECT_EQ(s.bed.turns.endShots.size(), 3u);
    EXPECT_TRUE(s.bed.turns.fireWalls.empty());
}

}  // namespace
