// The shell's flight: start velocities, the walk of its pixels, the heading, the fire wall and the
// tornado, and the ways a shell leaves the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "client/battle/map_objects.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using namespace stagefixture;

// Follows a shell from its start velocity to its removal. Positions and velocities are kept in
// hundredths of a pixel, y grows downwards, and gravity adds 100 to the vertical velocity each
// tick. The first tests call the velocity, trace and heading steps alone, on shells outside the
// battle. The later ones add shells to a battle and tick it, so movement, columns, stage edges and
// the camera act together. A shell that is gone from the bed's list must not be read through its
// old pointer. This colour marks ground in the stages built for the trace.
constexpr std::uint16_t kGround = 0x4208;

// ---- start velocities ----

struct VelocityCase {
    int angle, power;
    std::int64_t vx, vy;
};

// Each component is truncated to a whole number and then multiplied by 100, with the vertical one
// negated because up is negative. At 30 degrees and power 70, cos gives 60.6, so 6000; sin gives
// just under 35, so 34 and -3400 instead of -3500.
TEST(StartVelocityTest, TheShortDegreeFactorTruncatesLikeTheGame)
{
    // The factor is a little short of pi / 180: sin(90) x 50 is just under 50.
    const VelocityCase cases[] = {
        {90, 50, 0, -4900}, {30, 70, 6000, -3400}, {180, 50, -4900, 0}, {0, 50, 5000, 0}, {45, 20, 1400, -1400},
    };
    for (const VelocityCase& c : cases)
        EXPECT_EQ(CShell::StartVelocity(c.angle, c.power), (CShell::Velocity{c.vx, c.vy})) << c.angle << " " << c.power;
}

TEST(StartVelocityTest, NoProductLiesSoNearAnIntegerThatAnotherMathsLibraryCouldTruncateItElsewhere)
{
    // Every client truncates cos(a) x P and sin(a) x P; a product within a few units of the last place of
    // an integer could fall on either side of it with another implementation of cos and sin.
    constexpr double kRadiansPerDegree = 0.01745328888888889;
    // Relative to the product once that exceeds 1. The closest calls are near the right angles:
    // with the short factor, sin(90) misses 1 by about 5.3e-14, so at any power its gap stays just
    // above this margin.
    constexpr double kMargin = 5e-14;
    int checked = 0;
    for (int angle = -360; angle <= 720; ++angle) {
        const double a = angle * kRadiansPerDegree;
        for (const double f : {std::cos(a), std::sin(a)}) {
            if (f == 0 || f == 1 || f == -1) continue;   // exact products
            for (int power = 1; power <= 1000; ++power) {
                const double p = f * power;
                // Distance to the nearest integer on either side, since a product slightly above
                // one is as fragile as one slightly below.
                const double gap = std::abs(p - std::round(p));
                ASSERT_GT(gap, kMargin * std::max(1.0, std::abs(p))) << "angle " << angle << " power " << power;
                ++checked;
            }
        }
    }
    // Guards against loops that check next to nothing: 1081 angles x 2 functions x 1000 powers
    // make 2162000, less the 2000 exact products of angle 0.
    EXPECT_GT(checked, 2000000);
}

// ---- the walk ----

class TraceTest : public ::testing::Test {
protected:
    // A stage of air with ground at the given pixels; a shell that moved from (0, 0) to (10, 5) in its
    // last step walks to its end.
    CShell::TraceResult Walk(const std::vector<std::pair<int, int>>& ground, CShell& shell)
    {
        datagen::Image front = datagen::Image::Filled(300, kRows, CTerrain::kAir);
        const datagen::Image mask = datagen::Image::Filled(300, kRows, CTerrain::kAir);
        for (const auto& [x, y] : ground) front.At(x, y) = kGround;
        // A test assertion that returns is not possible in a function with a result, so a failed
        // build is only recorded here and the walk still runs.
        EXPECT_TRUE(bed.BuildRows(front, mask));
        // The trace takes the end point from the position and finds the start by subtracting the
        // velocity: 1000 - 1000 = 0 and 500 - 500 = 0.
        shell.m_iX100 = 1000;
        shell.m_iY100 = 500;
        shell.m_iVX = 1000;
        shell.m_iVY = 500;
        return shell.Trace();
    }

    BattleBed bed;
};

// Two halves prove the path exactly. With a single ground pixel the shell must stop on it, so all
// ten are visited; with ground on every other pixel of the box except the start it must not stop,
// so no others are. The row is half the column, rounded down: column 7 gives row 3.
TEST_F(TraceTest, TheWalkAlongXVisitsTheseTenPixelsAndStandsAtTheEndPoint)
{
    const std::vector<std::pair<int, int>> path = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2},
                                                   {6, 2}, {7, 3}, {8, 3}, {9, 4}, {10, 4}};
    for (const auto& pixel : path) {
        // A new shell for each pixel, because a hit leaves its mark and its stopping place in the
        // shell.
        CShell shell(bed.Battle(), 0);
        ASSERT_EQ(Walk({pixel}, shell), CShell::TraceResult::kHit) << pixel.first;
        EXPECT_EQ(shell.m_iHit, CShell::kHitTerrain);
        EXPECT_EQ(std::make_pair(shell.m_iX, shell.m_iY), pixel);
        // The exact position is moved back to the pixel that was hit, so it does not stay at the
        // end of the step.
        EXPECT_EQ(shell.m_iX100, pixel.first * 100);
        EXPECT_EQ(shell.m_iY100, pixel.second * 100);
    }
    // Ground everywhere else in the box, the end point included: the walk passes it and the shell stands
    // at (10, 5).
    std::vector<std::pair<int, int>> elsewhere;
    for (int x = 0; x <= 10; ++x)
        for (int y = 0; y <= 5; ++y)
            if (std::find(path.begin(), path.end(), std::make_pair(x, y)) == path.end() && (x || y))
                elsewhere.emplace_back(x, y);
    CShell shell(bed.Battle(), 0);
    EXPECT_EQ(Walk(elsewhere, shell), CShell::TraceResult::kNone);
    EXPECT_EQ(std::make_pair(shell.m_iX, shell.m_iY), std::make_pair(10, 5));
    EXPECT_EQ(shell.m_iHit, CShell::kFlying);
}

// At 30 px a tick upwards and 1 px a tick of gravity, the climb alone takes about 30 ticks.
TEST(ShellFlightTest, AShellFiredStraightUpComesDownItsOwnColumn)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CShell* shell = bed.AddShell(3, 1, 900, 600, 0, -3000);
    std::vector<int> columns;
    while (!bed.Shells().empty()) {
        bed.Tick();
        // The tick may have removed the shell, so the list is checked again before the pointer is
        // used.
        if (!bed.Shells().empty()) columns.push_back(shell->m_iX);
    }
    EXPECT_EQ(columns, std::vector<int>(columns.size(), 900));
    // The comparison above would also hold for an empty list, so the length of the flight is
    // checked too.
    EXPECT_GT(columns.size(), 30u);
    EXPECT_EQ(bed.Terrain().PixelAt(900, kFlatSurface), 0) << "it came down at 900 and carved the ground there";
}

// ---- heading ----

struct HeadingCase {
    std::int64_t vx, vy;
    int dir;
};

// Direction n covers the angles from n x 45 to (n + 1) x 45 degrees, counted from the right and
// turning upwards: (300, -100) is about 18 degrees and gives 0, (100, -300) about 72 and gives 1.
// The straight directions belong to the eighth below them, so up is 1 and right is 7, and a shell
// without speed counts as flying right.
TEST(ShellHeadingTest, DirectionsFromTheVelocityWithTheGamesDegreeFactor)
{
    BattleBed bed;
    // The game's factor is a little over 180 / pi, so the diagonals fall just inside the next eighth.
    const HeadingCase cases[] = {
        {0, -100, 1},   {0, 100, 5},  {0, 0, 7},      {100, 0, 7},   {-100, 0, 3},   {100, -100, 1},
        {-100, -100, 2}, {-100, 100, 5}, {100, 100, 6}, {300, -100, 0}, {100, -300, 1},
    };
    for (const HeadingCase& c : cases) {
        CShell shell(bed.Battle(), 0);
        shell.m_iVX = c.vx;
        shell.m_iVY = c.vy;
        shell.UpdateHeading();
        EXPECT_EQ(shell.m_iDir, c.dir) << c.vx << ", " << c.vy;
    }
}

// ---- the fire wall and the tornado ----

class ColumnFlightTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }
    BattleBed bed;
};

// After one tick the near shell is at 570, still 30 px from the wall at 600, and after two it is
// on it. The far one gets no closer than 40 px.
TEST_F(ColumnFlightTest, CrossingNearTheFireWallPowersTheShell)
{
    ASSERT_NE(bed.Battle().SpawnFireWall(600), nullptr);
    CShell* near = bed.AddShell(3, 1, 540, 200, 3000, 0, 0, 0);   // crosses 575..625
    CShell* far = bed.AddShell(3, 1, 500, 300, 3000, 0, 0, 1);    // 530, 560: never within 25 px
    bed.Tick();
    EXPECT_EQ(near->m_bPowered, 0);
    EXPECT_EQ(far->m_bPowered, 0);
    bed.Tick();
    EXPECT_EQ(near->m_bPowered, 1);
    EXPECT_EQ(far->m_bPowered, 0);
}

struct TornadoEntry {
    std::int64_t vx, vy;
    std::int64_t wantVX, wantVY;
};

// The sideways speed keeps its sign and is brought to between 700 and 1500, with zero treated as
// leftwards. The vertical speed becomes -1000 unless the shell already rises faster, so -2000
// stays.
TEST_F(ColumnFlightTest, EnteringTheTornadoBoundsTheSpeedAndSendsTheShellUp)
{
    const TornadoEntry cases[] = {
        {300, 500, 700, -1000},    {2000, 500, 1500, -1000}, {-300, -2000, -700, -2000},
        {0, 0, -700, -1000},       {1000, -1500, 1000, -1500}, {-2500, 100, -1500, -1000},
    };
    for (const TornadoEntry& c : cases) {
        BattleBed b;
        ASSERT_TRUE(b.LoadStage());
        ASSERT_NE(b.Battle().SpawnTornado(600), nullptr);
        CShell* shell = b.AddShell(3, 1, 600, 400, c.vx, c.vy, 5);
        b.Tick();
        EXPECT_EQ(shell->m_bInTornado, 1);
        EXPECT_EQ(shell->m_iVX, c.wantVX) << c.vx << ", " << c.vy;
        EXPECT_EQ(shell->m_iVY, c.wantVY) << c.vx << ", " << c.vy << ": no wind or gravity while bouncing";
    }
}

TEST_F(ColumnFlightTest, ABouncingShellStaysInTheColumnUntilItRisesAboveRowFifty)
{
    ASSERT_NE(bed.Battle().SpawnTornado(600), nullptr);
    CShell* shell = bed.AddShell(3, 1, 600, 500, 900, 0, 3);
    int ticks = 0;
    // The shell is only caught during its first tick, so the flag is still clear when the loop
    // begins and the tick count has to let it in.
    while (shell->m_bInTornado || ticks == 0) {
        bed.Tick();
        // Rising at 10 px a tick from row 500, the shell needs about 46 ticks to pass row 50; the
        // limit stops a shell that never gets out.
        ASSERT_LT(++ticks, 200);
        if (shell->m_bInTornado) {
            EXPECT_GE(shell->m_iX, 560);
            EXPECT_LE(shell->m_iX, 640);
        }
    }
    EXPECT_LT(shell->m_iY, 50);
    const std::int64_t vy = shell->m_iVY;
    bed.Tick();
    EXPECT_EQ(shell->m_iVY, vy + 100) << "gravity again";
}

// Both shells start inside the column at 590. The pass flag keeps the first from being caught but
// not from being powered, while the meteor gets neither effect.
TEST_F(ColumnFlightTest, PassingShellsArePoweredExceptMeteors)
{
    ASSERT_NE(bed.Battle().SpawnTornado(600), nullptr);
    CShell* passing = bed.AddShell(3, 1, 590, 300, 500, 0, 0, 0);
    passing->m_bTornadoPass = 1;
    // Takes its position in hundredths, unlike AddShell: this is the point (590, 350).
    CShell* meteor = bed.Battle().SpawnMeteor(1, 59000, 35000, 500, 0);
    ASSERT_NE(meteor, nullptr);
    bed.Tick();
    EXPECT_EQ(passing->m_bInTornado, 0);
    EXPECT_EQ(passing->m_bPowered, 1);
    EXPECT_EQ(meteor->m_bInTornado, 0);
    EXPECT_EQ(meteor->m_bPowered, 0);
}

// The tornado is dropped in the tick after it is marked finished, and that same tick releases the
// shell. The speed is therefore read only afterwards, and gravity shows in the tick that follows.
TEST_F(ColumnFlightTest, ATornadoThatGoesLeavesItsShellFlyingOnUnderGravity)
{
    CColumnObject* tornado = bed.Battle().SpawnTornado(600);
    CShell* shell = bed.AddShell(3, 1, 600, 500, 900, 0);
    bed.Tick();
    ASSERT_EQ(shell->m_bInTornado, 1);
    tornado->m_bFinished = 1;
    bed.Tick();
    ASSERT_EQ(bed.Battle().Tornado(), nullptr);
    EXPECT_EQ(shell->m_bInTornado, 0);
    const std::int64_t vy = shell->m_iVY;
    bed.Tick();
    EXPECT_EQ(shell->m_iVY, vy + 100);
}

// ---- leaving the world ----

struct LeaveCase {
    const char* what;
    int x, y;
    std::int64_t vx, vy;
    int wind;
    int ticks;      // ticks until the shell is gone
    int lastX;      // where it was last seen flying (-1: not checked)
};

// A shell past a side is removed at once unless the wind blows back towards the stage; then it has
// 100 px more. Wind changes the sideways speed by its own value each tick: from -50 at -1000 with
// wind 1, five ticks lead to -99.9, seen as -99, and the sixth goes beyond -100. On the right,
// four ticks of nearly 25 px from width - 5 reach width + 94, and the fifth is out.
TEST(ShellLeaveTest, ShellsLeaveAtTheSidesWithTheWindAndAtTheBottom)
{
    // Row 300 is air all across; the chasm at 1180..1200 has no ground down to row 959.
    const LeaveCase cases[] = {
        {"left, wind against", -50, 300, 0, -100, -1, 1, -1},
        {"left, wind calm", -50, 300, 0, -100, 0, 1, -1},
        {"left, wind behind: on to -100", -50, 300, -1000, -100, 1, 6, -99},
        {"right, calm", kWidth - 5, 300, 500, -100, 0, 1, -1},
        {"right, wind against: on to width + 100", kWidth - 5, 300, 2500, -100, -1, 5, kWidth + 94},
        {"bottom of the chasm", 1190, 950, 0, 1000, 0, 1, -1},
    };
    for (const LeaveCase& c : cases) {
        BattleBed bed;
        ASSERT_TRUE(bed.LoadStage());
        CShell* shell = bed.AddShell(3, 1, c.x, c.y, c.vx, c.vy, c.wind, 2);
        int ticks = 0;
        int lastX = shell->m_iX;
        while (!bed.Shells().empty() && ticks < 50) {
            // Read before the tick, as the shell may be gone after it; this leaves the last
            // position at which it still flew.
            lastX = shell->m_iX;
            bed.Tick();
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks) << c.what;
        if (c.lastX != -1) {
            EXPECT_EQ(lastX, c.lastX) << c.what;
        }
        using EndShotCall = battlebed::RecordingTurns::EndShotCall;
        // Leaving the stage reports the end of the shot just as a landing does, with the number
        // the shell was added under.
        EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{2, 1}})) << c.what;
    }
}

// Without speed or gravity nothing but the flight cap can remove the shell. Stopping one tick
// short of the cap shows that it goes on exactly that tick, and that the shot is still reported as
// ended.
TEST(ShellLeaveTest, AShellThatNeverLandsLeavesAfterThreeThousandTicks)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CShell* shell = bed.AddShell(3, 1, 600, 300, 0, 0);
    shell->m_iAY = 0;   // hangs in the air, as an orbit in the tornado would
    bed.Tick(CShell::kFlightCap - 1);
    EXPECT_EQ(bed.Shells().size(), 1u);
    EXPECT_TRUE(bed.turns.endShots.empty());
    bed.Tick();
    EXPECT_TRUE(bed.Shells().empty());
    using EndShotCall = battlebed::RecordingTurns::EndShotCall;
    EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{0, 1}}));
}

TEST(ShellLeaveTest, TheMarkedShellTakesTheCameraWhileFollowing)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CShell* marked = bed.AddShell(3, 1, 300, 300, 1000, 0, 0, 0);
    CShell* other = bed.AddShell(3, 1, 900, 200, 1000, 0, 0, 1);
    // Takes the mark away from the shell added last, so the camera cannot be following merely the
    // newest one.
    other->m_bEndsShot = 0;
    bed.Tick();
    EXPECT_EQ(bed.Terrain().m_iTargetX, marked->m_iX);
    EXPECT_EQ(bed.Terrain().m_iTargetY, marked->m_iY);
    bed.Battle().m_bCameraFollow = 0;
    bed.Tick();
    // The shell flew on by 1000 hundredths, 10 px, while the camera target stayed where the tick
    // before had put it.
    EXPECT_EQ(bed.Terrain().m_iTargetX, marked->m_iX - 10);
}

}  // namespace
