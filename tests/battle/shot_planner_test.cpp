// The scripted opponent's aim: the trial shots fly as the battle's shells do, the keys the aim probe
// holds fire the planned shot, and the shot comes down on the target (or within the error beside it) on
// a flat and a hilly stage, with and without wind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "client/app/script_aim.h"
#include "client/battle/shot_planner.h"
#include "platform/window_messages.h"
#include "tests/battle/battle_bed.h"
#include "tools/mkdata/lib/stage_files.h"

namespace {

using battlebed::BattleBed;

constexpr int kFlatStage = 5;    // its surface stays within 55 rows
constexpr int kHillyStage = 4;   // hills and valleys over 300 rows

// A battle on a demo stage with tanks of type 1: the own tank in slot 0 (team 0) and the others at the
// x given, teams alternating from 1; every tank on the ground, the own one with the turn.
class AimScene {
public:
    AimScene(int stage, int wind, std::initializer_list<int> xs)
    {
        std::string error;
        EXPECT_TRUE(datagen::WriteStageFiles(bed.DataDir(), stage, &error)) << error;
        EXPECT_TRUE(bed.LoadStage(datagen::StageBaseName(stage)));
        int slot = 0;
        for (const int x : xs) {
            bed.AddPlayer(slot, 1, x, slot % 2);
            ++slot;
        }
        EXPECT_TRUE(bed.CreatePlayers(0));
        bed.Battle().SnapTanksToGround();
        bed.Battle().m_iWind = wind;
        bed.Tick(2);
        bed.GiveTurn(Own());
        bed.Battle().m_bTurnArmed = 1;
    }

    CTank* Own() { return bed.Battle().Tank(0); }
    CTank* Tank(int slot) { return bed.Battle().Tank(slot); }

    // Runs the probe as the driver would, a battle tick after each answer, with the relays echoed.
    // Answers the ticks until it was done (-1 when it never was).
    int Aim(CScriptAimProbe& probe, const platform::AimRequest& request)
    {
        for (int tick = 0; tick < 400; ++tick) {
            const platform::AimKeys keys = probe.Probe(&bed.Battle(), request, tick == 0);
            if (keys.done) return tick;
            bed.keys.held.clear();
            if (keys.left) bed.keys.held.insert(platform::VK_LEFT);
            if (keys.right) bed.keys.held.insert(platform::VK_RIGHT);
            if (keys.up) bed.keys.held.insert(platform::VK_UP);
            if (keys.down) bed.keys.held.insert(platform::VK_DOWN);
            if (keys.space) bed.keys.held.insert(platform::VK_SPACE);
            bed.Tick();
            bed.EchoSent();
        }
        return -1;
    }

    BattleBed bed;
};

double Distance(int x0, int y0, int x1, int y1) { return std::hypot(double(x1 - x0), double(y1 - y0)); }

// ---- the trial flight ----

struct FlightCase {
    int stage, wind, angle, power;
};

TEST(ShotModelTest, ATrialShotComesDownWhereTheBattlesShellDoes)
{
    const FlightCase cases[] = {
        {kFlatStage, 0, 45, 60},   {kFlatStage, 35, 60, 45},  {kFlatStage, -35, 120, 70},
        {kHillyStage, 0, 30, 80},  {kHillyStage, 20, 75, 55}, {kHillyStage, -30, 150, 40},
        {kHillyStage, 35, 89, 88}, {kFlatStage, -10, 10, 88},  // straight up into the wind; a flat shot
    };
    for (const FlightCase& c : cases) {
        AimScene scene(c.stage, c.wind, {300, 600, 900});
        const CShotModel model(scene.bed.Battle());
        const CTank::Muzzle muzzle = scene.Own()->MuzzleFor(1);
        const CShell::Velocity v = CShell::StartVelocity(c.angle, c.power);
        const CShotModel::Landing landing = model.Fly(muzzle.x, muzzle.y, v);

        CWeaponShell* shell = scene.bed.AddShell(1, 1, muzzle.x, muzzle.y, v.vx, v.vy, c.wind);
        ASSERT_NE(shell, nullptr);
        bool hit = false;
        for (int tick = 1; tick <= CShell::kFlightCap && !hit && !shell->m_bFinished; ++tick) {
            shell->m_iFlightTicks = tick;
            hit = shell->Fly();
        }
        const std::string what = "stage " + std::to_string(c.stage) + " wind " + std::to_string(c.wind) + " angle " +
                                 std::to_string(c.angle) + " power " + std::to_string(c.power);
        EXPECT_EQ(landing.iHit, hit ? shell->m_iHit : int(CShell::kFlying)) << what;
        if (hit) {
            EXPECT_EQ(landing.iX, shell->m_iX) << what;
            EXPECT_EQ(landing.iY, shell->m_iY) << what;
        }
        if (landing.iHit == CShell::kHitTank) {
            EXPECT_EQ(scene.bed.Battle().TankAt(landing.iX, landing.iY), scene.Tank(landing.iSlot)) << what;
        }
    }
}

TEST(ShotModelTest, TheSnapshotIsTakenOnceAndTheBattleIsLeftAsItWas)
{
    AimScene scene(kHillyStage, 12, {300, 900});
    const CTank& own = *scene.Own();
    const int x = own.m_iX, angle = own.m_iAngle, facing = own.m_bFacingRight, power = own.m_iShotPower;
    const std::uint64_t digest = scene.bed.Battle().Digest();
    const auto plan = PlanShot(scene.bed.Battle(), own, *scene.Tank(1), 40, 7);
    ASSERT_TRUE(plan);
    EXPECT_EQ(scene.bed.Battle().Digest(), digest);
    EXPECT_EQ(own.m_iX, x);
    EXPECT_EQ(own.m_iAngle, angle);
    EXPECT_EQ(own.m_bFacingRight, facing);
    EXPECT_EQ(own.m_iShotPower, power);
    EXPECT_TRUE(scene.bed.sink.frames.empty());
}

// ---- the aimed shot ----

struct AimCase {
    const char* what;
    int stage, wind;
    int ownX, targetX;
};

const AimCase kAimCases[] = {
    {"flat, target to the right", kFlatStage, 0, 300, 800},
    {"flat, to the left against the wind", kFlatStage, 30, 1000, 400},
    {"flat, near", kFlatStage, -20, 600, 700},
    {"hilly, to the right with the wind", kHillyStage, 25, 200, 900},
    {"hilly, to the left", kHillyStage, -35, 1100, 620},
    {"hilly, far", kHillyStage, 10, 150, 1150},
};

TEST(ScriptAimTest, WithoutErrorTheKeysFireThePlannedShotAndItHitsTheTarget)
{
    for (const AimCase& c : kAimCases) {
        AimScene scene(c.stage, c.wind, {c.ownX, c.targetX});
        CTank& target = *scene.Tank(1);
        const int hpBefore = target.m_iHp;
        CScriptAimProbe probe;
        ASSERT_GE(scene.Aim(probe, {platform::AimRequest::kNearest, 0, 1}), 0) << c.what;
        ASSERT_TRUE(probe.Plan()) << c.what;
        const CShotPlan& plan = *probe.Plan();
        EXPECT_EQ(scene.Own()->m_bFired, 1) << c.what;
        // The fire message carries the plan: facing, the world angle of the planned angle, the power.
        const auto relays = scene.bed.sink.Relays();
        ASSERT_FALSE(relays.empty()) << c.what;
        const battlebed::Relay& fire = relays.back();
        ASSERT_EQ(fire.code, 121) << c.what;
        EXPECT_EQ(fire.values[3], plan.bFacingRight) << c.what;
        EXPECT_EQ(fire.values[4], scene.Own()->ShotAngleFor(plan.iAngle, plan.bFacingRight)) << c.what;
        EXPECT_EQ(fire.values[5], plan.iPower) << c.what;
        EXPECT_LE(Distance(plan.landing.iX, plan.landing.iY, target.m_iX, target.m_iY - AimHeightAbove()), 12) << c.what;
        // The shell flies and the target is hurt.
        scene.bed.Tick(300);
        EXPECT_GT(target.m_iHp, hpBefore) << c.what << ": hit points are kept negative and rise with damage";
    }
}

TEST(ScriptAimTest, WithTheErrorOnTheShotMissesByNoMoreThanTheErrorAndTheSeedChoosesTheMiss)
{
    constexpr int kError = 80;
    for (const AimCase& c : kAimCases) {
        int widest = 0;
        AimScene scene(c.stage, c.wind, {c.ownX, c.targetX});
        const CTank& target = *scene.Tank(1);
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            const auto plan = PlanShot(scene.bed.Battle(), *scene.Own(), target, kError, seed);
            ASSERT_TRUE(plan) << c.what;
            const int offset = plan->iAimX - target.m_iX;
            EXPECT_LE(std::abs(offset), kError) << c.what;
            widest = std::max(widest, std::abs(offset));
            // Down a few pixels from the point aimed at (the ground there need not lie at the target's
            // height), so no further from the target than the error allows.
            EXPECT_LE(std::abs(plan->landing.iX - plan->iAimX), 20) << c.what << " seed " << seed;
            EXPECT_LE(std::abs(plan->landing.iX - target.m_iX), kError + 20) << c.what << " seed " << seed;
            if (seed == 1) {
                const auto again = PlanShot(scene.bed.Battle(), *scene.Own(), target, kError, seed);
                EXPECT_EQ(again->iAimX, plan->iAimX) << "the same seed, the same miss";
            }
        }
        EXPECT_GT(widest, kError / 4) << c.what << ": the error is drawn, not always nought";
    }
}

TEST(ScriptAimTest, TheTargetIsTheNearestOrWeakestLivingEnemyASlotOrOneDrawn)
{
    // Slot 0 at 600 (team 0); 1 at 900 and 3 at 400 are enemies, 2 at 650 a team mate.
    AimScene scene(kFlatStage, 0, {600, 900, 650, 400});
    const CBattle& battle = scene.bed.Battle();
    const CTank& own = *scene.Own();
    EXPECT_EQ(ChooseTarget(battle, own, kTargetNearest, 1), scene.Tank(3));
    EXPECT_EQ(ChooseTarget(battle, own, kTargetWeakest, 1), scene.Tank(3)) << "equal hit points: the nearest";
    scene.Tank(1)->m_iHp = scene.Tank(3)->m_iHp + 1;
    EXPECT_EQ(ChooseTarget(battle, own, kTargetWeakest, 1), scene.Tank(1)) << "one point fewer left";
    EXPECT_EQ(ChooseTarget(battle, own, 1, 1), scene.Tank(1));
    EXPECT_EQ(ChooseTarget(battle, own, 2, 1), nullptr) << "a team mate is no target";
    bool drew[8] = {};
    for (std::uint32_t seed = 0; seed < 20; ++seed) drew[ChooseTarget(battle, own, kTargetDrawn, seed)->Slot()] = true;
    EXPECT_TRUE(drew[1] && drew[3] && !drew[0] && !drew[2]);
    scene.Tank(3)->m_bDead = 1;
    EXPECT_EQ(ChooseTarget(battle, own, kTargetNearest, 1), scene.Tank(1)) << "the dead are no target";
    scene.Tank(1)->m_bDead = 1;
    EXPECT_EQ(ChooseTarget(battle, own, kTargetNearest, 1), nullptr);
}

TEST(ScriptAimTest, TheProbeIsDoneAtOnceWithoutAnOpenTurnAndWaitsForAFallingTankToRest)
{
    AimScene scene(kFlatStage, 0, {300, 800});
    CScriptAimProbe probe;
    const platform::AimRequest request{platform::AimRequest::kNearest, 0, 1};
    EXPECT_TRUE(probe.Probe(nullptr, request, true).done);
    scene.Own()->m_iFallSpeed = 3;
    EXPECT_EQ(probe.Probe(&scene.bed.Battle(), request, true), platform::AimKeys{});
    EXPECT_FALSE(probe.Plan());
    scene.Own()->m_iFallSpeed = 0;
    EXPECT_FALSE(probe.Probe(&scene.bed.Battle(), request, false).done);
    EXPECT_TRUE(probe.Plan());
    scene.Own()->m_bHasTurn = 0;
    EXPECT_TRUE(probe.Probe(&scene.bed.Battle(), request, false).done);
}

}  // namespace
