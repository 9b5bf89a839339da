// The blast of a shell: the damage formulas, who is in range, team damage, the hit state, shields and
// the own tank's death.
#include <gtest/gtest.h>

#include <vector>

#include "client/battle/blast.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;

// Checks blast damage at two levels. The formula tests pass a squared distance straight to a shell
// or to the free functions in blast, with no stage. The tests on a loaded stage put a shell beside
// placed tanks, call BlastDamage and read hit points, hit state, shake and sent frames. Only the
// shield test with two shells runs ticks, since there the landing itself matters. Nearly all the
// numbers rest on radius 20, damage 100 and defence 100, which give 110 at the centre.
struct DamageCase {
    const char* what;
    std::int64_t d2;
    int powered;
    std::uint8_t armour, hitBits;
    int damage;
};

// With r2 = 500 the reach is 22.36 px. The distance is subtracted and the rest truncated before it
// is scaled by damage / radius: 10 px out leaves 12.36, so 12 x 100 / 20 = 60, while at the centre
// 22 x 5 = 110.
TEST(DamageToTest, RadiusTwentyDamageHundredDefenceHundred)
{
    BattleBed bed;
    CShell shell(bed.Battle(), 0);
    shell.m_iRadius = 20;
    shell.m_iDamage = 100;
    CTank tank(bed.Battle(), 0);
    tank.m_iDefence = 100;
    const std::int64_t r2 = shell.BlastRange();
    ASSERT_EQ(r2, 500);
    const DamageCase cases[] = {
        {"centre", 0, 0, 0, 0, 110},
        {"10 px out", 100, 0, 0, 0, 60},
        {"powered", 0, 1, 0, 0, 165},
        {"shared high and low bits", 0, 0, 0x11, 0x11, 79},
        {"armour bit 4 against hit bit 7", 0, 0, 0x10, 0x80, 121},
        {"all three", 0, 0, 0x11, 0x91, 86},
        {"22 px out: nothing left to truncate", 484, 0, 0, 0, 0},
    };
    // One shell and one tank serve every case, so each pass must set all three varied fields, or a
    // case would inherit the one before it.
    for (const DamageCase& c : cases) {
        shell.m_bPowered = c.powered;
        shell.m_byHitBits = c.hitBits;
        tank.m_byArmour = c.armour;
        EXPECT_EQ(shell.DamageTo(tank, c.d2, r2), c.damage) << c.what;
    }
    tank.m_byArmour = 0;
    shell.m_bPowered = 0;
    tank.m_iDefence = 0;
    EXPECT_EQ(shell.DamageTo(tank, 0, r2), 0) << "no defence value: nothing is divided by it";
    // Defence goes back to 100 so that the next zero can only come from the radius.
    tank.m_iDefence = 100;
    shell.m_iRadius = 0;
    EXPECT_EQ(shell.DamageTo(tank, 0, 0), 0) << "no radius";
}

struct FormulaCase {
    const char* what;
    int damage;
};

// Halving the defence tells the two kinds apart: the shell and the sky strike go from 110 to 220,
// the mine from 110 to 55. The strong sky strike is one and a half times the plain one, and armour
// bit 1 leaves 70 percent, truncated: 165 becomes 115.
TEST(DamageFormulaTest, TheMineMultipliesByDefenceAndTheShellAndSkyStrikeDivide)
{
    const std::int64_t r2 = blast::Range(20);
    const FormulaCase cases[] = {
        {"shell, defence 100", blast::ShellDamage(r2, 0, 100, 20, 100, 0, 0)},
        {"shell, defence 50", blast::ShellDamage(r2, 0, 100, 20, 50, 0, 0)},
        {"mine, defence 100", blast::MineDamage(r2, 0, 100, 20, 100, false)},
        {"mine, defence 50", blast::MineDamage(r2, 0, 100, 20, 50, false)},
        {"mine, shared bits", blast::MineDamage(r2, 0, 100, 20, 100, true)},
        {"sky strike, plain", blast::SkyStrikeDamage(r2, 0, 100, 20, 100, 0, true)},
        {"sky strike, strong", blast::SkyStrikeDamage(r2, 0, 100, 20, 100, 0, false)},
        {"sky strike, defence 50", blast::SkyStrikeDamage(r2, 0, 100, 20, 50, 0, true)},
        {"sky strike, armour bit 1, plain", blast::SkyStrikeDamage(r2, 0, 100, 20, 100, 0x02, true)},
        {"sky strike, armour bit 1, strong", blast::SkyStrikeDamage(r2, 0, 100, 20, 100, 0x02, false)},
        {"sky strike, armour bit 0 only", blast::SkyStrikeDamage(r2, 0, 100, 20, 100, 0x01, true)},
    };
    // Matched to the cases by index alone, so a case added or moved above needs its value at the
    // same place here.
    const int expected[] = {110, 220, 110, 55, 77, 110, 165, 220, 77, 115, 110};
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].damage, expected[i]) << cases[i].what;
}

// The shell here is never added to the battle: a test places it and sets off its blast by hand. It
// is built on the bed's battle, so it is declared after the bed and destroyed before it.
class BlastTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    // A radius-20, damage-100 shell of team 1 standing at (x, y).
    CShell& ShellAt(int x, int y)
    {
        // Each call replaces the shell, so a reference from an earlier call is no longer valid.
        shell = std::make_unique<CShell>(bed.Battle(), 0);
        shell->m_iX = x;
        shell->m_iY = y;
        shell->m_iRadius = 20;
        shell->m_iDamage = 100;
        shell->m_byTeam = 1;
        return *shell;
    }
    // The defaults make slot 7 the own slot, so a target in slot 0 or 1 is somebody else's tank
    // unless a test passes another value. Defence and armour are overwritten after placing to keep
    // the expected damage independent of the tank type.
    CTank* Target(int slot, int x, int team = 2, int own = 7)
    {
        CTank* tank = bed.Place(slot, 1, x, team, own);
        tank->m_iDefence = 100;
        tank->m_byArmour = 0;
        return tank;
    }
    // Hit points count up from minus the maximum to zero, where the tank is dead, so the sum is
    // the damage taken: 0 when untouched, 110 after a full blast.
    int Lost(const CTank* tank) const { return tank->m_iHp + tank->m_iMaxHp; }

    BattleBed bed;
    std::unique_ptr<CShell> shell;
};

TEST_F(BlastTest, RangeIsMeasuredFromTheTanksMiddleAndTheEdgeIsOut)
{
    CTank* tank = Target(0, 1000);
    // The shell rows below depend on this: the middle lies 17 px above the tank's position, at row
    // 683.
    ASSERT_EQ(tank->m_iY, 700);
    // (10, 3 + 17): d2 = 500 = r2, out of range; no hit state either.
    ShellAt(1010, 703).BlastDamage();
    EXPECT_EQ(Lost(tank), 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
    // (10, 2 + 17): d2 = 461, in range; trunc(22.36 - 21.47) = 0 damage, no number, but the hit state.
    ShellAt(1010, 702).BlastDamage();
    EXPECT_EQ(Lost(tank), 0);
    EXPECT_EQ(tank->m_iDamageShown, 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kHit);
}

TEST_F(BlastTest, TheMiddleOfTheTankTakesTheFullBlast)
{
    CTank* tank = Target(0, 1000);
    ShellAt(1000, 683).BlastDamage();
    EXPECT_EQ(Lost(tank), 110);
    EXPECT_EQ(tank->m_iDamageShown, -110);
    EXPECT_EQ(tank->m_iAnim, CTank::kHit);
    EXPECT_EQ(tank->m_iFallSpeed, 1) << "the hit state lets it fall into the crater";
}

TEST_F(BlastTest, TeamDamageOffSparesTheShootersTeamButShowsTheHit)
{
    // The setting works in reverse of its name: 1 switches damage to team mates off.
    for (const int teamDamageOff : {0, 1}) {
        // A fresh bed for each value, as damage and hit state from the first pass would otherwise
        // carry over.
        BattleBed b;
        ASSERT_TRUE(b.LoadStage());
        b.Settings().m_iTeamDamage = teamDamageOff;
        CTank* mate = b.Place(0, 1, 1000, 1, 7);
        CTank* foe = b.Place(1, 1, 1010, 2, 7);
        CShell s(b.Battle(), 0);
        s.m_iX = 1005;
        s.m_iY = 683;
        s.m_iRadius = 20;
        s.m_iDamage = 100;
        s.m_byTeam = 1;
        s.BlastDamage();
        // These tanks do not go through Target and so keep the defence they were placed with; only
        // whether hit points were lost is compared, not how many.
        EXPECT_EQ(mate->m_iHp + mate->m_iMaxHp > 0, teamDamageOff == 0) << teamDamageOff;
        EXPECT_GT(foe->m_iHp + foe->m_iMaxHp, 0);
        EXPECT_EQ(mate->m_iAnim, CTank::kHit);
        EXPECT_EQ(foe->m_iAnim, CTank::kHit);
    }
}

TEST_F(BlastTest, TheOwnTankShakesAndItsDeathIsReportedOnceAtExactlyZero)
{
    CTank* own = Target(0, 1000, 2, 0);
    CTank* other = Target(1, 1010, 2, 0);
    // Both tanks stand 5 px from the blast and would take 17 x 100 / 20 = 85, more than the 50
    // points left, so the exact zero shows that the excess is cut off.
    own->m_iHp = -50;
    other->m_iHp = -50;
    ShellAt(1005, 683).BlastDamage();
    EXPECT_EQ(own->m_iHp, 0);
    EXPECT_EQ(own->m_bDead, 1);
    EXPECT_EQ(own->m_iShake, 85);   // trunc(22.36 - 5) x 100 / 20
    EXPECT_EQ(other->m_iHp, 0);
    EXPECT_EQ(other->m_bDead, 1);
    EXPECT_EQ(other->m_iShake, 0);
    EXPECT_EQ(bed.sink.Ids(), std::vector<std::uint16_t>{C_PLAY_DEAD}) << "only the own client reports";
    EXPECT_TRUE(bed.sink.frames[0].body.empty());
    EXPECT_EQ(bed.sink.frames[0].encipher, 0);
    // Emptied so that any frame found after the second blast must come from that blast.
    bed.sink.Clear();
    ShellAt(1005, 683).BlastDamage();
    EXPECT_TRUE(bed.sink.frames.empty()) << "dead tanks are out of every blast";
}

TEST_F(BlastTest, AShieldedTankTakesNothingAndShowsNothing)
{
    CTank* tank = Target(0, 1000);
    // Sets the shielded state directly, whereas the next test lets a landing shell bring it about
    // from the shield turns.
    tank->m_bShielded = 1;
    ShellAt(1000, 683).BlastDamage();
    EXPECT_EQ(Lost(tank), 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
}

TEST_F(BlastTest, AShieldSwallowsEveryShellOfTheShotThatLandsNearIt)
{
    CTank* tank = Target(0, 1000);
    tank->m_iShieldTurns = 2;
    // Two shells coming down beside it, 15 px away, within their blast range of the tank.
    CWeaponShell* first = bed.AddShell(3, 1, 1015, 600, 0, 1000, 0, 0);
    // Starts 40 px higher than the other shell and so arrives later, when the shield has already
    // met one shell of the shot.
    CWeaponShell* second = bed.AddShell(3, 1, 985, 560, 0, 1000, 0, 1);
    // Leaves the end of the shot to shell 0 alone, hence the single entry expected in endShots.
    second->m_bEndsShot = 0;
    // Enough for both: starting at 10 px a tick and gaining 1 px a tick, the higher shell covers
    // at least 145 px in ten ticks and needs 140.
    bed.Tick(12);
    EXPECT_TRUE(bed.Shells().empty());
    EXPECT_EQ(tank->m_bShielded, 1);
    EXPECT_EQ(tank->m_iShieldTurns, 0) << "the shield is used up by the shot";
    EXPECT_EQ(tank->m_bShieldFlash, 1);
    EXPECT_EQ(Lost(tank), 0);
    EXPECT_NE(bed.Terrain().PixelAt(1015, 700), 0) << "no crater";
    EXPECT_NE(bed.Terrain().PixelAt(985, 700), 0) << "no crater";
    using EndShotCall = battlebed::RecordingTurns::EndShotCall;
    EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{0, 1}}));
    (void)first;
}

}  // namespace
