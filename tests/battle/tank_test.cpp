// The tank's animation, slope, walking and falling on the stage fixture and on ground rows made in memory.
#include <gtest/gtest.h>

#include <vector>

#include "client/net/message_ids.h"
#include "platform/window_messages.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using namespace stagefixture;

class TankTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    // The own tank (slot 0) at x with the turn, facing as asked, its slope read by one quiet tick.
    CTank* Own(int x, bool facingRight, int type = 1)
    {
        CTank* tank = bed.Place(0, type, x);
        tank->m_bFacingRight = facingRight ? 1 : 0;
        bed.GiveTurn(tank);
        bed.Tick();
        bed.sink.Clear();
        bed.sound.calls.clear();
        return tank;
    }
    void Hold(int key) { bed.keys.held.insert(key); }
    void Release(int key) { bed.keys.held.erase(key); }

    BattleBed bed;
};

struct PictureCase {
    int type, anim, frame, tilt, id;
};

// An id is 10000 plus 1000 for each type above 1, plus the start of the state. Tilted states keep
// five pictures a frame, one for each tilt from -2 to 2. The others add the frame alone, so type
// 12's variant gives 21000 + 5 + 3 = 21008.
TEST(TankPictureTest, PictureIdsFollowTheStateTable)
{
    const PictureCase cases[] = {
        {1, CTank::kWalking, 3, -2, 10140},      // 10000 + 125 + 5 x 3 + (-2 + 2)
        {1, CTank::kIdle, 0, 0, 10002},
        {1, CTank::kIdle, 0, 2, 10004},
        {2, CTank::kIdleVariant2, 3, 0, 11018},  // not tilted: the tilt is not used
        {12, CTank::kIdleVariant2, 3, 0, 21008}, // type 12's second variant starts at 5
        {12, CTank::kIdleVariant1, 3, 0, 21008},
        {13, CTank::kDead, 19, 0, 22295},
        {5, CTank::kIdleLow, 9, 1, 14000 + 226 + 45 + 3},
        {3, CTank::kFalling, 0, -1, 12225},
    };
    for (const PictureCase& c : cases)
        EXPECT_EQ(CTank::PictureId(c.type, c.anim, c.frame, c.tilt), c.id) << c.type << "/" << c.anim;
}

TEST_F(TankTest, SetAnimRefusesWhileFiringOrFallingAndPlaysTheTypeSounds)
{
    CTank* tank = bed.Place(1, 3, 1000);
    tank->SetAnim(CTank::kWalking, 0);
    tank->SetAnim(CTank::kWalking, 0);   // already walking: the looping sound is not started again
    tank->SetAnim(CTank::kBlocked, 0);
    tank->SetAnim(CTank::kIdle, 0);
    using Call = battlebed::RecordingSound::Call;
    // The whole list is compared, so a second start of the walking sound would show up as another
    // {300, 1}.
    EXPECT_EQ(bed.sound.calls, (std::vector<Call>{{300, 1}, {301, 0}, {300, -1}, {10, -1}}));

    tank->SetAnim(CTank::kFiring, 1);
    // A hit is refused while firing, but AfterFiring gets through, since it is the way out of the
    // firing state.
    tank->SetAnim(CTank::kHit, 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kFiring) << "firing is not interrupted";
    tank->SetAnim(CTank::kAfterFiring, 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kAfterFiring);

    // A fall starts at speed 1. Idle can end it where IdleLow cannot, and entering Idle loads the
    // loop count from the tank's own table.
    tank->SetAnim(CTank::kFalling, 0);
    EXPECT_EQ(tank->m_iFallSpeed, 1);
    tank->SetAnim(CTank::kIdleLow, 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kFalling) << "no low idle while falling";
    tank->SetAnim(CTank::kIdle, 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
    EXPECT_EQ(tank->m_iAnimLoopsLeft, tank->m_aiAnimLoops[CTank::kIdle]);
}

TEST_F(TankTest, EndAnimCycleTurnsFiringIntoAfterFiringAndHoldsTheBlockedFrame)
{
    // EndAnimCycle is called directly, with the frame and loop count set by hand, so that each
    // case meets the end of a cycle without ticking through it.
    CTank* tank = bed.Place(1, 1, 1000);
    tank->SetAnim(CTank::kFiring, 1);
    tank->EndAnimCycle();
    EXPECT_EQ(tank->m_iAnim, CTank::kAfterFiring);
    tank->SetAnim(CTank::kBlocked, 1);
    // Frame 10 is set back to 9 and the state stays, which holds the picture until something else
    // changes the animation.
    tank->m_iAnimFrame = 10;
    tank->EndAnimCycle();
    EXPECT_EQ(tank->m_iAnimFrame, 9);
    EXPECT_EQ(tank->m_iAnim, CTank::kBlocked);
    tank->SetAnim(CTank::kWalking, 1);
    // A spent loop count does not end walking, whereas ItemUsed below goes back to Idle at the end
    // of its last loop.
    tank->m_iAnimLoopsLeft = 0;
    tank->EndAnimCycle();
    EXPECT_EQ(tank->m_iAnim, CTank::kWalking) << "walking keeps going";
    tank->SetAnim(CTank::kItemUsed, 1);
    tank->m_iAnimLoopsLeft = 1;
    tank->EndAnimCycle();
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
    // Hit points are stored negated, so this is one point below the warning threshold, and the hit
    // animation ends in IdleLow instead of Idle.
    tank->m_iHp = -tank->m_iHpWarn + 1;   // low hit points
    tank->SetAnim(CTank::kHit, 1);
    tank->m_iFallSpeed = 0;
    tank->m_iAnimLoopsLeft = 1;
    tank->EndAnimCycle();
    EXPECT_EQ(tank->m_iAnim, CTank::kIdleLow);
}

// Ground with a surface row per column (-1: none) and no mask.
void BuildSurfaces(BattleBed& bed, int width, const std::function<int(int)>& surface)
{
    datagen::Image front = datagen::Image::Filled(width, kRows, datagen::kKeyColour);
    for (int x = 0; x < width; ++x) {
        const int s = surface(x);
        // A negative surface leaves the whole column in the key colour, which is air.
        if (s < 0) continue;
        for (int y = s; y < kRows; ++y) front.At(x, y) = 0x4208;
    }
    // ASSERT_TRUE needs a function that returns void. On failure it leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(bed.BuildRows(front, datagen::Image::Filled(width, kRows, datagen::kKeyColour)));
}

struct SlopeCase {
    int left, right;   // rows below the centre's surface of the ground left of x - 4 and right of x + 4
    int slope;
};

// The slope is the arctangent of (right - left) / 18 in whole degrees, cut towards zero and
// positive where the ground falls to the right: (89 - 40) / 18 gives 69.8, so 69. When one side
// drops away, the other is mirrored: left 5 makes right -5, and -10 / 18 gives -29.
TEST(TankSlopeTest, SlopeFromTheGroundNinePixelsEitherSide)
{
    constexpr int kX = 200, kSurface = 600;
    const SlopeCase cases[] = {
        {0, 0, 0},
        {9, -9, -45},     // rising to the right: 45 (the constant gives 45, not 44)
        {-9, 9, 45},
        {40, 89, 69},     // a pinnacle: both sides lower, no mirroring
        {40, 90, 70},
        {89, 40, -69},
        {5, 50, -29},     // the right side drops away: mirrored from the left
        {50, 5, 29},
    };
    for (const SlopeCase& c : cases) {
        BattleBed bed;
        // The tank stands on a level piece nine columns wide, 196 to 204, so the slope must come
        // from the ground beyond it.
        BuildSurfaces(bed, 400, [&](int x) {
            if (x < kX - 4) return kSurface + c.left;
            if (x > kX + 4) return kSurface + c.right;
            return kSurface;
        });
        CTank* tank = bed.Place(0, 1, kX);
        ASSERT_EQ(tank->m_iY, kSurface);
        tank->UpdateSlope();
        EXPECT_EQ(tank->m_iSlope, c.slope) << c.left << "/" << c.right;
        EXPECT_EQ(tank->m_iSlopeAhead, c.slope) << "facing left the slope is ahead as it is";
        // The tilt counts steps of 15 degrees with the sign turned: 29 gives -1, and 45 gives -3,
        // which is held at -2.
        EXPECT_EQ(tank->m_iTilt, std::clamp(c.slope / -15, -2, 2));
        tank->m_bFacingRight = 1;
        tank->UpdateSlope();
        // The slope ahead is positive uphill. Ground that falls to the right is a climb only for a
        // tank facing left, so facing right turns the sign.
        EXPECT_EQ(tank->m_iSlopeAhead, -c.slope);
    }
}

TEST_F(TankTest, TheOwnTankAimsInWorldAnglesUntilItHasFired)
{
    CTank* tank = Own(622, false);   // on the pinnacle: slope 70
    ASSERT_EQ(tank->m_iSlope, 70);
    EXPECT_EQ(tank->m_iShotAngle, 180 - (tank->m_iAngle + 70));
    EXPECT_EQ(tank->m_iShotAngleTop, 180 - (tank->m_iAngleTop + 70));
    EXPECT_EQ(tank->m_iShotAngleBottom, 180 - (tank->m_iAngleBottom + 70));
    tank->m_bFired = 1;
    // Turning the barrel after the shot must not move the shot angle, so the expected value below
    // takes the 5 off again.
    tank->m_iAngle += 5;
    tank->UpdateSlope();
    EXPECT_EQ(tank->m_iShotAngle, 180 - (tank->m_iAngle - 5 + 70)) << "a fired shot keeps its angle";
}

TEST_F(TankTest, AnEighteenPixelStepIsWalkedUp)
{
    // The walk starts 15 pixels before the step. Its end gets just a lower bound, because a climb
    // slows the tank, but each of the 20 ticks costs exactly one move point.
    CTank* tank = Own(kStep18X - 15, true);
    const int points = tank->m_iMovePoints;
    Hold(platform::VK_RIGHT);
    bed.Tick(20);
    EXPECT_GE(tank->m_iX, kStep18X);
    EXPECT_EQ(tank->m_iY, kStep18Surface);
    EXPECT_EQ(tank->m_iMovePoints, points - 20);
    EXPECT_EQ(tank->m_iAnim, CTank::kWalking);
}

TEST_F(TankTest, ANineteenPixelStepBlocksTheWalk)
{
    CTank* tank = Own(kStep19X - 15, true);
    Hold(platform::VK_RIGHT);
    bed.Tick(20);
    // Flat ticks move one pixel and two in turn, so the walk may end at 311 or 312. The place is
    // kept here and compared after five more ticks with the key still held.
    const int x = tank->m_iX;
    const int points = tank->m_iMovePoints;
    EXPECT_TRUE(x == kStep19X - 9 || x == kStep19X - 8) << x;
    bed.Tick(5);
    EXPECT_EQ(tank->m_iX, x);
    EXPECT_EQ(tank->m_iY, kFlatSurface);
    EXPECT_EQ(tank->m_iMovePoints, points) << "a blocked step costs no move point";
    EXPECT_EQ(tank->m_iAnim, CTank::kBlocked);
    Release(platform::VK_RIGHT);
    bed.Tick();
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
}

TEST_F(TankTest, ASlopeOfSeventyBlocksTheWalkUpItButNotDownIt)
{
    // The ground lies 40 rows lower on the left and 90 on the right, and (90 - 40) / 18 gives 70
    // degrees. Facing left, that counts as uphill.
    CTank* tank = Own(kPinnacleX + 2, false);
    ASSERT_EQ(tank->m_iSlopeAhead, 70);
    const int points = tank->m_iMovePoints;
    Hold(platform::VK_LEFT);
    bed.Tick(3);
    EXPECT_EQ(tank->m_iX, kPinnacleX + 2);
    EXPECT_EQ(tank->m_iMovePoints, points);
    EXPECT_EQ(tank->m_iAnim, CTank::kBlocked);
    EXPECT_TRUE(bed.sink.frames.empty());

    Release(platform::VK_LEFT);
    Hold(platform::VK_RIGHT);
    bed.Tick();   // the first press turns the tank
    EXPECT_EQ(tank->m_bFacingRight, 1);
    EXPECT_EQ(tank->m_iMovePoints, points);
    // The tank now faces right, where the same slope counts as -70 ahead, so it walks off the
    // pinnacle and spends move points.
    bed.Tick(4);
    EXPECT_GT(tank->m_iX, kPinnacleX + 2);
    EXPECT_LT(tank->m_iMovePoints, points);
}

struct FractionCase {
    const char* ground;
    int rise;                 // rows the surface rises per column to the right
    std::vector<int> moved;   // x moved after each tick
};

TEST(TankWalkTest, EachWalkingTickAddsOneHundredFiftyLessTwiceTheSlopeInHundredths)
{
    const FractionCase cases[] = {
        {"flat", 0, {1, 3, 4, 6, 7, 9}},         // 150 a tick
        {"45 degrees up", 1, {0, 1, 1, 2, 3, 3}}, // 150 - 90 = 60 a tick
    };
    for (const FractionCase& c : cases) {
        BattleBed bed;
        BuildSurfaces(bed, 400, [&](int x) { return 700 - c.rise * x; });
        CTank* tank = bed.Place(0, 1, 150);
        tank->m_bFacingRight = 1;
        bed.GiveTurn(tank);
        // One tick without a key lets the tank read its slope before the first step, and x0 is
        // taken after it.
        bed.Tick();
        const int x0 = tank->m_iX;
        bed.keys.held.insert(platform::VK_RIGHT);
        std::vector<int> moved;
        for (std::size_t i = 0; i < c.moved.size(); ++i) {
            bed.Tick();
            moved.push_back(tank->m_iX - x0);
        }
        EXPECT_EQ(moved, c.moved) << c.ground;
        EXPECT_EQ(tank->m_iY, 700 - c.rise * tank->m_iX) << c.ground;
    }
}

TEST_F(TankTest, WalkingSendsItsPositionEverySixthTickAndWhenItStops)
{
    CTank* tank = Own(1000, true);
    Hold(platform::VK_RIGHT);
    // Thirteen ticks hold two full sixes, hence two relays. The tank counts them in m_iMoveRelays,
    // and ComputeDelay adds to the turn delay for each.
    bed.Tick(13);
    const auto walks = bed.sink.Relays();
    ASSERT_EQ(walks.size(), 2u);
    EXPECT_EQ(walks[0].code, kRelayWalk);
    EXPECT_EQ(tank->m_iMoveRelays, 2);
    Release(platform::VK_RIGHT);
    bed.sink.Clear();
    bed.Tick();
    const auto stop = bed.sink.Relays();
    ASSERT_EQ(stop.size(), 1u) << "the stop is reported once";
    EXPECT_EQ(stop[0].code, kRelayPosition);
    // The values are x, the surface row and the facing, with 1 for right.
    EXPECT_EQ(stop[0].values, (std::vector<int>{tank->m_iX, kFlatSurface, 1}));
    bed.Tick(5);
    EXPECT_EQ(bed.sink.Relays().size(), 1u);
}

TEST_F(TankTest, WithoutTheTurnTheArrowsOnlyTurnTheTank)
{
    CTank* tank = Own(1000, true);
    // Taking the turn away leaves the keys working for the facing alone: x stays at 1000 after
    // five ticks of the left arrow.
    tank->m_bHasTurn = 0;
    Hold(platform::VK_LEFT);
    bed.Tick(5);
    EXPECT_EQ(tank->m_bFacingRight, 0);
    EXPECT_EQ(tank->m_iX, 1000);
    bed.Battle().m_bChatOpen = 1;
    Release(platform::VK_LEFT);
    Hold(platform::VK_RIGHT);
    bed.Tick();
    EXPECT_EQ(tank->m_bFacingRight, 0) << "no keys while the chat line is open";
}

TEST_F(TankTest, UpAndDownAimWithinTheBoundsUnlessLocked)
{
    CTank* tank = Own(1000, true);
    // The angle starts one below its upper bound, so three ticks of Up would pass it by two if it
    // were not held there.
    tank->m_iAngle = tank->m_iAngleTop - 1;
    Hold(platform::VK_UP);
    bed.Tick(3);
    EXPECT_EQ(tank->m_iAngle, tank->m_iAngleTop);
    Release(platform::VK_UP);
    // Numpad 2 works as Down. It is held through both ticks, so the lock alone decides: the angle
    // stays while the lock has a turn left and drops by one when it is lifted.
    Hold(platform::VK_NUMPAD0 + 2);
    tank->m_iAngleLockTurns = 1;
    bed.Tick();
    EXPECT_EQ(tank->m_iAngle, tank->m_iAngleTop);
    tank->m_iAngleLockTurns = 0;
    bed.Tick();
    EXPECT_EQ(tank->m_iAngle, tank->m_iAngleTop - 1);
}

TEST_F(TankTest, ASteeredTankWalksToItsTargetAndNeverPastIt)
{
    CTank* tank = bed.Place(1, 1, 1000);
    // On flat ground the sums are 1.5, 3, 4.5, 6, 7.5 and 9 pixels. The sixth tick would stop at
    // 1009, one short of the target, and is moved onto 1010, where the tank stays and goes idle.
    tank->m_iTargetX = 1010;
    std::vector<int> xs;
    for (int i = 0; i < 9; ++i) {
        bed.Tick();
        xs.push_back(tank->m_iX);
    }
    EXPECT_EQ(xs, (std::vector<int>{1001, 1003, 1004, 1006, 1007, 1010, 1010, 1010, 1010}))
        << "one pixel short means arrived";
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
    EXPECT_EQ(tank->m_bFacingRight, 1);
    EXPECT_TRUE(bed.sink.frames.empty()) << "another player's tank sends nothing";
}

// The speed grows by one a tick from 1, so the steps are 2, 3, 4 and so on down to 690. The next,
// of 14, would pass the ground at 700, so the tank bounces to 687 and falls anew with steps of 2,
// 3 and 4. The last step, of 5, ends on 700 without a second bounce.
TEST_F(TankTest, ALandingFasterThanFourPixelsATickBouncesOnce)
{
    CTank* tank = bed.Place(1, 1, 1000);
    tank->m_iY = 600;
    tank->SetAnim(CTank::kFalling, 0);
    std::vector<int> ys;
    for (int i = 0; i < 18; ++i) {
        bed.Tick();
        ys.push_back(tank->m_iY);
    }
    EXPECT_EQ(ys, (std::vector<int>{602, 605, 609, 614, 620, 627, 635, 644, 654, 665, 677, 690, 687, 689, 692, 696,
                                    700, 700}));
    EXPECT_EQ(tank->m_iFallSpeed, 0);
    EXPECT_EQ(tank->m_iAnim, CTank::kIdle);
}

TEST_F(TankTest, IdleVariantsFallOnTheSameTickAsIdle)
{
    // Two tanks over ground that a crater takes away, one idle and one in a variant (drawn from the
    // visual generator, so it differs between clients): both fall alike.
    CTank* idle = bed.Place(1, 1, 900);
    CTank* variant = bed.Place(2, 1, 1100);
    bed.Tick();
    idle->SetAnim(CTank::kIdle, 1);
    variant->SetAnim(CTank::kIdleVariant1, 1);
    // The craters are 200 pixels apart, far more than their size of 40, so neither changes the
    // ground under the other tank.
    bed.Terrain().CarveCrater(900, kFlatSurface + 10, 40);
    bed.Terrain().CarveCrater(1100, kFlatSurface + 10, 40);
    for (int i = 0; i < 12; ++i) {
        bed.Tick();
        ASSERT_EQ(idle->m_iY, variant->m_iY) << "tick " << i;
    }
    // Without this check, two tanks that both stayed where they were would pass as well.
    EXPECT_GT(idle->m_iY, kFlatSurface);
}

TEST_F(TankTest, APoisonedTankSettlesAsAnIdleOne)
{
    CTank* tank = bed.Place(1, 1, 1000);
    tank->m_bPoisoned = 1;
    bed.Tick(30);
    bed.Terrain().CarveRun(1000, kFlatSurface, 1);   // a one-pixel gap under it
    bed.Terrain().EncodeDirtyRows();
    // The row is compared after each tick, so a short dip into the gap fails too, and the message
    // names the animation state it happened in.
    for (int i = 0; i < 40; ++i) {
        bed.Tick();
        ASSERT_EQ(tank->m_iY, kFlatSurface) << "tick " << i << ", state " << tank->m_iAnim;
    }
}

TEST_F(TankTest, TheTurnTimerRunsEveryTickAndSoundsOnceASecond)
{
    for (const int speed : {0, 1}) {
        bed.Settings().m_iGameSpeed = speed;
        bed.sound.calls.clear();
        bed.turns.endShots.clear();
        // The second pass takes the tank left in slot 0 by the first instead of placing another
        // there. GiveTurn then starts its timer again.
        CTank* tank = bed.Battle().Tank(0) ? bed.Battle().Tank(0) : Own(1000, true);
        bed.GiveTurn(tank);
        bed.sink.Clear();
        bed.sound.calls.clear();
        // The recorder does not end the turn itself, so the callback stops the timer once the call
        // has come.
        bed.turns.onEndShot = [tank](int, int) { tank->m_iTurnTimer = CTank::kTimerStopped; };
        // A turn lasts 401 ticks at either speed: after 400 the timer is at 1 with no shot ended,
        // and one more tick ends it.
        bed.Tick(400);
        EXPECT_EQ(tank->m_iTurnTimer, 1);
        EXPECT_TRUE(bed.turns.endShots.empty());
        bed.Tick();
        const int perSecond = speed ? 25 : 20;
        std::vector<int> expected;
        // Both 20 and 25 divide 400, which gives 20 sounds at speed 0 and 16 at speed 1. The last
        // five are sound 21 and those before them sound 20.
        for (int t = 400; t > 0; t -= perSecond)
            if (t % perSecond == 0) expected.push_back(t <= 5 * perSecond ? 21 : 20);
        EXPECT_EQ(bed.sound.Played(), expected) << "speed " << speed;
        ASSERT_EQ(bed.turns.endShots.size(), 1u);
        EXPECT_EQ(bed.turns.endShots[0], (battlebed::RecordingTurns::EndShotCall{0, 0}));
        ASSERT_EQ(bed.sink.Relays().size(), 1u);
        EXPECT_EQ(bed.sink.Relays()[0].code, kRelayPosition);
    }
}

struct OutCase {
    bool turn;
    bool dead;
    std::vector<std::uint16_t> ids;
};

// Having the turn adds the pass and a position relay, and being dead already leaves out the death
// message. The five ticks run on after the tank is removed, so a repeated report would show up in
// the ids.
TEST_F(TankTest, TheOwnTankFallingOutOfTheWorldPassesItsTurnAndReportsItsDeathOnce)
{
    const OutCase cases[] = {
        {true, false, {C_PLAY_PASS, C_PLAY_RELAY, C_PLAY_DEAD}},
        {false, false, {C_PLAY_DEAD}},
        {true, true, {C_PLAY_PASS, C_PLAY_RELAY}},
    };
    for (const OutCase& c : cases) {
        BattleBed local;
        ASSERT_TRUE(local.LoadStage());
        CTank* tank = local.Place(0, 1, (kChasmX + kChasmEnd) / 2);
        if (c.turn) local.GiveTurn(tank);
        tank->m_bDead = c.dead ? 1 : 0;
        local.Tick(5);
        EXPECT_EQ(tank->m_bRemoved, 1);
        EXPECT_EQ(tank->m_bHasTurn, 0);
        EXPECT_EQ(local.sink.Ids(), c.ids);
        if (c.turn) {
            EXPECT_EQ(local.sink.frames[0].body, (std::vector<std::uint8_t>{0xFF, 0xFF}));
            ASSERT_EQ(local.sink.Relays().size(), 1u);
            // The relay gives y as 960, the height of the stage, and facing 0. The pass comes
            // before it, which is why frame 0 can be read as the pass above.
            EXPECT_EQ(local.sink.Relays()[0].values, (std::vector<int>{tank->m_iX, 960, 0}));
        }
    }
    // Another player's tank leaves quietly.
    CTank* other = bed.Place(3, 1, (kChasmX + kChasmEnd) / 2);
    // This tank has the turn as well, so its silence comes from not being the own tank, not from
    // having nothing to pass.
    bed.GiveTurn(other);
    bed.Tick(3);
    EXPECT_EQ(other->m_bRemoved, 1);
    EXPECT_TRUE(bed.sink.frames.empty());
}

TEST_F(TankTest, AnObserverIsMovedOutOfTheWorldByItsTick)
{
    CTank* observer = bed.Place(2, 1, 1000, CTank::kObserverTeam);
    bed.Tick();
    // The place is left of the stage and below its last row, so the ground search finds nothing
    // there for the tank to stand on.
    EXPECT_EQ(observer->m_iX, -10000);
    EXPECT_EQ(observer->m_iY, 10000);
    EXPECT_EQ(observer->m_bRemoved, 0) << "it stays in the list";
    EXPECT_EQ(bed.Terrain().FindGroundBelow(observer->m_iX, observer->m_iY), CTerrain::kNone);
}

TEST_F(TankTest, TheCameraFollowsTheOwnTankWalkingButNotAnotherTeamInDarkness)
{
    CTank* tank = Own(1000, true);
    Hold(platform::VK_RIGHT);
    bed.Tick(3);
    EXPECT_EQ(bed.Terrain().m_iTargetX, tank->m_iX);
    CTank* other = bed.Place(4, 1, 500, 1);
    bed.Battle().m_pTurnTank = other;
    bed.Battle().m_iTintTurns = 2;
    // At x 500 the ledge's top is at row 560, so a tank starting from row 400 is still falling in
    // both ticks below.
    other->m_iY = 400;
    other->SetAnim(CTank::kFalling, 0);
    // The own tank must stop walking, or it would go on setting the camera's target itself.
    Release(platform::VK_RIGHT);
    bed.Tick();
    EXPECT_NE(bed.Terrain().m_iTargetX, other->m_iX);
    // The darkness is the one thing changed before the next tick, so it alone kept the camera away
    // from the falling tank.
    bed.Battle().m_iTintTurns = 0;
    bed.Tick();
    EXPECT_EQ(bed.Terrain().m_iTargetX, other->m_iX);
}

}  // namespace
