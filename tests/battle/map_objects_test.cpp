// The mine, the sky strike and the two columns: what sets a mine off and what it does, the strike's
// phases and damage, and the columns' hand-shake with the turn logic.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "client/battle/blast.h"
#include "client/battle/effects.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using EndShotCall = battlebed::RecordingTurns::EndShotCall;
using namespace stagefixture;

// Spawns each object directly on a loaded stage, without players or a turn. What the objects tell
// the turn logic is read from bed.turns: ended shots, finished events and refused columns.
class MapObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }
    // Hit points run from -m_iMaxHp (full) upwards, so the sum is the damage taken: 0 for an
    // untouched tank, 62 for one at -m_iMaxHp + 62.
    int Lost(const CTank* tank) const { return tank->m_iHp + tank->m_iMaxHp; }
    std::size_t Explosions() { return bed.ObjectsOf<CDrawObject>(worldtype::kExplosion).size(); }

    BattleBed bed;
};

// ---- the mine ----

TEST_F(MapObjectTest, ATankNearAMineSetsItOffWithTheRecordsFullDamage)
{
    bed.Battle().SpawnMine(1000, 650, 3);
    ASSERT_EQ(bed.Mines().size(), 1u);
    CTank* own = bed.Place(0, 1, 1020, 0, 0);   // d = 20 < sqrt(2531) / 2 for the mine's radius 45
    const gametables::CharacterRecord layer = bed.GameData().ReadCharacterRecord(9);
    // The reach and the damage expected below are worked out from radius 45 (45 x 45 x 5 / 4 =
    // 2531), so a changed record should fail here and not in the arithmetic.
    ASSERT_EQ(layer.weapon2Radius, 45);
    bed.sink.Clear();
    bed.Tick();
    EXPECT_TRUE(bed.Mines().empty());
    // trunc(50.3 - 20) x 376 / 45 x defence 25 / 100: the record's damage, not the shell's half.
    EXPECT_EQ(Lost(own), 62);
    EXPECT_EQ(own->m_iAnim, CTank::kHit);
    EXPECT_EQ(bed.Terrain().PixelAt(1000, 700), 0) << "a crater at the mine";
    EXPECT_EQ(Explosions(), 1u);
    EXPECT_EQ(bed.ObjectsOf<CDrawObject>(worldtype::kFlame).size(), 40u);
    ASSERT_EQ(bed.sink.Relays().size(), 1u) << "its own client reports where the tank stood";
    EXPECT_EQ(bed.sink.Relays()[0].code, kRelayPosition);
    EXPECT_EQ(bed.sink.Relays()[0].values, (std::vector<int>{1020, 700, 0}));
}

TEST_F(MapObjectTest, ArmourSharingTheMinesBitsTakesSevenTenths)
{
    bed.Battle().SpawnMine(1000, 700, 3);
    CTank* tank = bed.Place(1, 1, 1020, 1, 7);
    // The tank takes over the hit bits of the mine's record, so the two are sure to share a bit
    // whatever the table holds. The damage falls from 62 to 43.
    tank->m_byArmour = bed.GameData().ReadCharacterRecord(9).weapon2HitBits;
    bed.Tick();
    EXPECT_EQ(Lost(tank), 62 * 7 / 10);
    EXPECT_TRUE(bed.sink.frames.empty()) << "not the own tank: no position message";
}

TEST_F(MapObjectTest, LightTankTypesCrossAMineAndTheEdgeOfItsRangeIsOut)
{
    bed.Battle().SpawnMine(1000, 700, 3);
    // Types 8 and 11 stand on the mine or 5 px from it, well within the 25 px that set it off for
    // type 1, so it is their type that spares them.
    bed.Place(0, 8, 1000, 1, 7);
    bed.Place(1, 11, 995, 1, 7);
    bed.Place(2, 1, 1026, 1, 7);   // 4 x 26^2 = 2704 >= 2531
    bed.Tick(3);
    EXPECT_EQ(bed.Mines().size(), 1u);
}

TEST_F(MapObjectTest, AShieldNearAMineEndsItWithoutABlast)
{
    bed.Battle().SpawnMine(1000, 700, 3);
    CTank* tank = bed.Place(0, 1, 1020, 1, 7);
    // The tank is at the same 20 px that cost 62 hit points without a shield. With one, the mine
    // goes without damage, crater or explosion, and the tank is marked as shielded.
    tank->m_iShieldTurns = 1;
    bed.Tick();
    EXPECT_TRUE(bed.Mines().empty());
    EXPECT_EQ(Lost(tank), 0);
    EXPECT_EQ(tank->m_bShielded, 1);
    EXPECT_NE(bed.Terrain().PixelAt(1000, 700), 0);
    EXPECT_EQ(Explosions(), 0u);
}

TEST_F(MapObjectTest, AMineWhoseGroundIsBlownAwayGoesOff)
{
    bed.Battle().SpawnMine(kLedgeX + 30, kLedgeTop - 5, 10);
    ASSERT_EQ(bed.Mines().size(), 1u);
    // The mine was given a row 5 px above the ledge and has settled on its surface.
    EXPECT_EQ(bed.Mines()[0].y, kLedgeTop);
    // Two quiet ticks show that the mine rests stably, so that the blast below is due to the lost
    // ground.
    bed.Tick(2);
    EXPECT_EQ(bed.Mines().size(), 1u);
    // The crater reaches from 50 px above the ledge's top to 70 px below it, which takes away the
    // ground under the mine. No tank is on the stage to set it off.
    bed.Terrain().CarveCrater(kLedgeX + 30, kLedgeTop + 10, 60);
    bed.Tick();
    EXPECT_TRUE(bed.Mines().empty());
    EXPECT_EQ(Explosions(), 1u);
}

TEST_F(MapObjectTest, NoMineWhereNoGroundLies)
{
    bed.Battle().SpawnMine((kChasmX + kChasmEnd) / 2, 100, 3);
    EXPECT_TRUE(bed.Mines().empty());
}

// ---- the sky strike ----

class SkyStrikeTest : public MapObjectTest {
protected:
    // Runs the strike to its end, at most `cap` ticks; the ticks it took.
    int Run(int cap = 100)
    {
        int ticks = 0;
        // The strike is over when it has left the world's event objects. A strike that never ends
        // makes this return the cap, which differs from the expected count.
        while (!bed.ObjectsOf<CSkyStrike>(worldtype::kEvent).empty() && ticks < cap) {
            bed.Tick();
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(SkyStrikeTest, ItComesDownStrikesTheGroundAndEndsTheShot)
{
    CTank* near = bed.Place(0, 13, 1010, 1, 7);
    CTank* far = bed.Place(1, 13, 1100, 1, 7);
    bed.Battle().SpawnSkyStrike(1000, 1);
    EXPECT_EQ(bed.Terrain().m_iTargetX, 1000) << "the camera goes to it";
    EXPECT_EQ(bed.Terrain().m_iTargetY, 0);
    CSkyStrike* strike = bed.ObjectsOf<CSkyStrike>(worldtype::kEvent)[0];
    // The phases end at fixed ticks: state 2 by tick 12, state 3 by tick 18, the hit by tick 22.
    // The object goes 8 ticks later, 30 in all.
    bed.Tick(12);
    EXPECT_EQ(strike->m_iState, 2);
    EXPECT_EQ(strike->m_iGround, 700);
    bed.Tick(6);
    EXPECT_EQ(strike->m_iState, 3);
    // Reaching the third state does no damage yet; the loss comes with the fourth.
    EXPECT_EQ(Lost(near), 0);
    bed.Tick(4);
    EXPECT_EQ(strike->m_iState, 4);
    // R 50, E 390 x 3 / 2, d 10: trunc(55.9 - 10) x 585 / 50 x 100 / defence 85.
    EXPECT_EQ(Lost(near), 618);
    EXPECT_EQ(near->m_iAnim, CTank::kHit);
    EXPECT_EQ(Lost(far), 0);
    EXPECT_EQ(bed.Terrain().PixelAt(1000, 700), 0);
    EXPECT_TRUE(bed.turns.endShots.empty());
    EXPECT_EQ(Run(), 8);
    // The shot ends once, when the strike leaves, and not already at the hit.
    EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{-1, 1}}));
}

TEST_F(SkyStrikeTest, APlainStrikeAndArmourBitOne)
{
    CTank* tank = bed.Place(0, 13, 1010, 1, 7);
    bed.Battle().SpawnSkyStrike(1000, 0);
    Run();
    // Evaluated from left to right with truncation: 45 x 390 / 50 = 351, then 351 x 100 / 85 =
    // 412.
    EXPECT_EQ(Lost(tank), 45 * 390 / 50 * 100 / 85);
    // A second bed gives the armoured tank untouched ground and full hit points; the first stage
    // now has a crater.
    BattleBed armoured;
    ASSERT_TRUE(armoured.LoadStage());
    CTank* other = armoured.Place(0, 13, 1010, 1, 7);
    other->m_byArmour = 1 << 1;
    armoured.Battle().SpawnSkyStrike(1000, 0);
    // Run() watches the fixture's own bed, so this one is ticked by hand, for longer than the 30
    // ticks a strike takes.
    for (int i = 0; i < 40; ++i) armoured.Tick();
    EXPECT_EQ(other->m_iHp + other->m_iMaxHp, 45 * 390 / 50 * 100 / 85 * 7 / 10);
}

TEST_F(SkyStrikeTest, AShieldedTankNearbyCatchesItButTheShotStillEnds)
{
    CTank* tank = bed.Place(0, 1, 1040, 1, 7);   // within 50 px of the strike's ground point
    tank->m_iShieldTurns = 1;
    // Unshielded and closer to the strike than the shielded tank, yet it loses nothing either: the
    // shield cancels the whole blast, not just its owner's share.
    CTank* other = bed.Place(1, 1, 990, 1, 7);
    bed.Battle().SpawnSkyStrike(1000, 1);
    Run();
    EXPECT_EQ(Lost(tank), 0);
    EXPECT_EQ(Lost(other), 0);
    EXPECT_NE(bed.Terrain().PixelAt(1000, 700), 0) << "no crater";
    EXPECT_EQ(bed.turns.endShots, (std::vector<EndShotCall>{{-1, 1}}));
}

// ---- the fire wall and the tornado ----

TEST_F(MapObjectTest, AColumnPlacedByATurnEventReportsWhenItHasAppeared)
{
    bed.Battle().m_bTornadoIdle = 1;
    CColumnObject* tornado = bed.Battle().SpawnTornado(600, 1);
    ASSERT_NE(tornado, nullptr);
    // A column takes 7 ticks to appear. The seventh makes it stand, reports the event and clears
    // the idle flag in the same tick.
    bed.Tick(6);
    EXPECT_TRUE(bed.turns.pendingEvents.empty());
    EXPECT_EQ(tornado->m_byState, CColumnObject::kAppearing);
    bed.Tick();
    EXPECT_EQ(tornado->m_byState, CColumnObject::kStanding);
    EXPECT_EQ(bed.turns.pendingEvents, std::vector<int>{1});
    EXPECT_EQ(bed.Battle().m_bTornadoIdle, 0);
    // Standing on must not report again, or the turn logic would count one event twice.
    bed.Tick(20);
    EXPECT_EQ(bed.turns.pendingEvents.size(), 1u);
}

TEST_F(MapObjectTest, AColumnStartedByAnItemShotDoesNotReport)
{
    bed.Battle().m_bFireWallIdle = 1;
    ASSERT_NE(bed.Battle().SpawnFireWall(600), nullptr);
    bed.Tick(20);
    EXPECT_TRUE(bed.turns.pendingEvents.empty());
    // The idle flag is left as it was, since no turn event is waiting for this column.
    EXPECT_EQ(bed.Battle().m_bFireWallIdle, 1);
}

TEST_F(MapObjectTest, ASecondColumnOfAKindIsRefusedAndTheTurnLogicHearsOfIt)
{
    CColumnObject* first = bed.Battle().SpawnTornado(600, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bed.Battle().SpawnTornado(900, 1), nullptr);
    EXPECT_EQ(bed.Battle().SpawnFireWall(900, 0) != nullptr, true) << "the other kind stands beside it";
    EXPECT_EQ(bed.Battle().SpawnFireWall(300, 0), nullptr);
    using Refusal = battlebed::RecordingTurns::Refusal;
    // A refusal passes on the second argument of the refused call, 1 for the tornado and 0 for the
    // fire wall, so the turn logic can tell the two cases apart.
    EXPECT_EQ(bed.turns.refusals, (std::vector<Refusal>{{1000, 1}, {0, 0}}));
    EXPECT_EQ(bed.Battle().Tornado()->m_iX, 600);
}

TEST_F(MapObjectTest, AColumnStepsWithTheWindThenStandsOrVanishes)
{
    CBattle& b = bed.Battle();
    b.m_iWind = 30;
    b.m_iTornadoTurns = 3;
    b.m_bTornadoIdle = 1;
    CColumnObject* tornado = b.SpawnTornado(600);
    // Lets the column finish appearing before it steps. It was spawned without the reporting
    // argument, so the one event found below comes from the step.
    bed.Tick(10);
    tornado->TakeStep();
    bed.Tick(7);
    // At wind 30 the column moves 5 px a tick for 7 ticks, 35 px a step.
    EXPECT_EQ(tornado->m_iX, 600 + 7 * 5);
    EXPECT_EQ(tornado->m_byState, CColumnObject::kStanding);
    EXPECT_EQ(b.m_bTornadoIdle, 0);
    EXPECT_EQ(bed.turns.pendingEvents, std::vector<int>{1});

    b.m_iTornadoTurns = 1;   // its last turn: it vanishes after its step
    tornado->TakeStep();
    // Drops the sounds made so far, so that the list checked at the end holds those of the
    // vanishing alone.
    bed.sound.calls.clear();
    bed.Tick(7);
    EXPECT_EQ(tornado->m_byState, CColumnObject::kVanishing);
    // Still one: on its last turn the column reports after it has vanished, 7 ticks later, and not
    // at the end of its step.
    EXPECT_EQ(bed.turns.pendingEvents.size(), 1u);
    bed.Tick(7);
    EXPECT_EQ(b.Tornado(), nullptr);
    EXPECT_EQ(b.m_iTornadoTurns, 0);
    EXPECT_EQ(bed.sound.calls, (std::vector<battlebed::RecordingSound::Call>{{31, -1}}));
    EXPECT_EQ(bed.turns.pendingEvents, (std::vector<int>{1, 1}));
}

TEST_F(MapObjectTest, AFireWallBlownOffTheEdgeVanishesAtOnce)
{
    CBattle& b = bed.Battle();
    b.m_iWind = -35;
    b.m_iFireWallTurns = 4;
    CColumnObject* wall = b.SpawnFireWall(10);
    bed.Tick(8);
    wall->TakeStep();
    bed.Tick(2);
    // From 10 at 5 px a tick to the left it stands at 0 after two ticks. That still counts as
    // inside; the third tick takes it below 0.
    EXPECT_EQ(wall->m_iX, 0);
    EXPECT_EQ(wall->m_byState, CColumnObject::kStepping);
    bed.Tick();
    EXPECT_LT(wall->m_iX, 0);
    EXPECT_EQ(wall->m_byState, CColumnObject::kVanishing);
    // Leaving the stage cuts the remaining turns from 4 to 1, and the end of the vanishing takes
    // the last one.
    EXPECT_EQ(b.m_iFireWallTurns, 1);
    bed.Tick(7);
    EXPECT_EQ(b.FireWall(), nullptr);
    EXPECT_EQ(b.m_iFireWallTurns, 0);
    EXPECT_EQ(bed.turns.pendingEvents, std::vector<int>{1});
}

// ---- the earthquake's aim ----

struct JitterCase {
    int top, bottom;
    int low, high;   // the angles it may take
};

TEST(QuakeAimTest, TheAimJumpsStrictlyInsideItsBoundsAndStaysWithoutRoom)
{
    BattleBed bed;
    CTank tank(bed.Battle(), 0);
    // The angle is drawn from bottom + 1 to top - 2, which is 11 to 68 for the first case. Bounds
    // 13 and 10 leave the single value 11; a gap of 2 or less leaves none, and the aim stays at
    // 33.
    const JitterCase cases[] = {{70, 10, 11, 68}, {13, 10, 11, 11}, {12, 10, 33, 33}, {10, 10, 33, 33}, {5, 10, 33, 33}};
    platform::RandomGenerator random(7);
    for (const JitterCase& c : cases) {
        tank.m_iAngleTop = c.top;
        tank.m_iAngleBottom = c.bottom;
        int low = 1000, high = -1000;
        // 500 draws over at most 58 values are enough to meet both ends, and the fixed seed makes
        // the outcome the same on each run.
        for (int i = 0; i < 500; ++i) {
            // Put back before each draw, so an aim that was left alone shows up as 33.
            tank.m_iAngle = 33;
            tank.JitterAim(random);
            low = std::min(low, tank.m_iAngle);
            high = std::max(high, tank.m_iAngle);
        }
        EXPECT_EQ(low, c.low) << c.top << " " << c.bottom;
        EXPECT_EQ(high, c.high) << c.top << " " << c.bottom;
    }
}

}  // namespace
