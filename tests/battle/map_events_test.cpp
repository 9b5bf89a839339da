// The turn's events on one client: the earthquake from its seed, the meteor shower from its value, the
// stage event's opening, the supply transport with its falling box and the item box it leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "client/battle/blast.h"
#include "client/battle/effects.h"
#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;
using battlebed::kBothProfiles;
using Bytes = std::vector<std::uint8_t>;

// S_PLAY_TURN with the fields given.
Bytes TurnBody(const CTurnData& data)
{
    const auto setup = data.Encode();
    Bytes body(setup.begin(), setup.end());
    // The slot goes in as a single byte behind the encoded fields, so a slot outside 0 to 255
    // would be cut to its low byte.
    body.push_back(static_cast<std::uint8_t>(data.iSlot));
    return body;
}

// Drives events through ApplyTurnInfo or a direct spawn and judges the end of an event by the
// ready message in the sink. The bed is built with kOwn, where MapObjectTest takes the default bed
// and reads what bed.turns recorded.
class MapEventTest : public ::testing::Test {
protected:
    MapEventTest() : bed(BedTurns::kOwn) {}

    void SetUp() override
    {
        // The assertion sits here and not in the constructor because ASSERT_TRUE returns from its
        // function; a fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(bed.FourPlayers(0));
    }
    // Stays true from the first ready message until the sink is cleared, so a test that waits for
    // a second one must clear the sink first.
    bool Ready() const { return !bed.sink.Of(C_PLAY_READY).empty(); }
    std::vector<CMapEvent*> Events() { return bed.ObjectsOf<CMapEvent>(worldtype::kEvent); }

    BattleBed bed;
    // Bound from bed, which therefore has to be declared before it: members are initialised in the
    // order of their declaration.
    CBattle& battle = bed.Battle();
};

TEST_F(MapEventTest, AnEarthquakeMovesEveryTankByItsSeedOnceTheShakeHasRunOut)
{
    bed.Settings().m_byStageEvent = 2;
    std::vector<int> before;
    for (int slot = 0; slot < 4; ++slot) before.push_back(battle.Tank(slot)->m_iX);
    ASSERT_TRUE(battle.ApplyTurnInfo(TurnBody({.iEventValue = 1234, .iSlot = 1})));
    EXPECT_EQ(battle.m_pMyTank->m_iShake, 200);
    EXPECT_EQ(battle.m_bMapEventActive, 1);
    EXPECT_EQ(bed.sound.Played(), (std::vector<int>{34}));
    EXPECT_EQ(battle.m_pTurnTank, nullptr) << "the event runs before the turn";

    // The shake of 200 is spent over 40 ticks: after 39 no tank has moved, and the 40th moves all
    // four at once.
    bed.Tick(39);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(battle.Tank(slot)->m_iX, before[slot]);
    bed.Tick();
    // These offsets belong to the event value 1234 and to the order in which the tanks draw from
    // the generator; another draw before or between them would shift the numbers.
    const int moves[] = {-1, 2, -1, 3};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(battle.Tank(slot)->m_iX, before[slot] + moves[slot]) << slot;
        // The target has to move along with the position, so that the two still agree after the
        // jolt.
        EXPECT_EQ(battle.Tank(slot)->m_iTargetX, before[slot] + moves[slot]) << slot;
    }
    EXPECT_EQ(battle.m_bMapEventActive, 0);
    // The end takes two steps: tick 40 moves the tanks and clears the active flag, and the ready
    // message follows on tick 41, once it is known that no tank is falling.
    EXPECT_FALSE(Ready());
    bed.Tick();
    EXPECT_TRUE(Ready()) << "no tank falls: the turn's events are over";
    EXPECT_TRUE(Events().empty());
}

TEST_F(MapEventTest, AMeteorShowerExpandsItsValueIntoMeteors)
{
    bed.Settings().m_byStageEvent = 1;
    battle.m_iWind = 0;
    ASSERT_TRUE(battle.ApplyTurnInfo(TurnBody({.iEventValue = 500, .iSlot = 1})));
    const auto shells = bed.Shells();
    ASSERT_EQ(shells.size(), 2u);
    struct Meteor {
        std::int64_t vx, vy, x100;
    };
    // The one value 500 fixes both the number of meteors and their start. Read as hundredths of a
    // pixel, they start at x 666 and 609, ten pixels above the top edge.
    const Meteor expected[] = {{-200, 2900, 66600}, {0, 3100, 60900}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(shells[i]->m_nSub, static_cast<int>(i));
        EXPECT_EQ(shells[i]->m_iVX, expected[i].vx) << i;
        EXPECT_EQ(shells[i]->m_iVY, expected[i].vy) << i;
        EXPECT_EQ(shells[i]->m_iX100, expected[i].x100) << i;
        EXPECT_EQ(shells[i]->m_iY100, -1000) << i;
        EXPECT_EQ(shells[i]->m_bEndsShot, 1) << i;
    }
    // One sound for each meteor; the whole list is compared, so an extra sound would fail too.
    EXPECT_EQ(bed.sound.Played(), (std::vector<int>{35, 35}));
    EXPECT_TRUE(battle.SimulationRunning());
    EXPECT_EQ(battle.m_TurnData.iEventValue, 0) << "taken from the turn";
}

TEST_F(MapEventTest, TheStageEventsOpeningShowsOnlyForTheThreeStageEvents)
{
    // Kinds 0 and 4 are the neighbours on either side of the range 1 to 3: they show no opening,
    // and the turn starts within ApplyTurnInfo itself.
    for (const int kind : {0, 1, 2, 3, 4}) {
        // A new battle: the world's tanks go, and with them every pointer to them (as the play screen
        // leaves a battle).
        battle.m_pMyTank = battle.m_pTurnTank = battle.m_pShotTank = nullptr;
        battle.m_pWorld->ClearItems();
        battle.CreatePlayers();
        bed.Settings().m_byStageEvent = static_cast<std::uint8_t>(kind);
        // Armed again on each pass, because applying the turn clears the flag even for a kind that
        // has no opening.
        battle.m_bStageEventArmed = 1;
        // Without this, the ready message of the previous kind would still be in the sink and
        // Ready() would be true before the opening has run.
        bed.sink.Clear();
        ASSERT_TRUE(battle.ApplyTurnInfo(TurnBody({.iSlot = 2})));
        EXPECT_EQ(battle.m_bStageEventArmed, 0) << kind;
        const bool opening = kind >= 1 && kind <= 3;
        ASSERT_EQ(Events().size(), opening ? 1u : 0u) << kind;
        EXPECT_EQ(battle.m_pTurnTank != nullptr, !opening) << kind;
        if (!opening) continue;
        EXPECT_EQ(Events()[0]->m_iState, CMapEvent::kOpening);
        // The opening lasts 73 ticks: nothing is reported after 72, and the next tick reports
        // ready.
        bed.Tick(72);
        EXPECT_FALSE(Ready()) << kind;
        bed.Tick();
        EXPECT_TRUE(Ready()) << kind;
    }
}

TEST_F(MapEventTest, ASupplyDropComesDownFallsAndLeavesABoxForTheFirstTankThere)
{
    ASSERT_TRUE(battle.ApplyTurnInfo(TurnBody({.iDropX = 900, .iSlot = 2})));
    ASSERT_EQ(Events().size(), 1u);
    // The pointer is kept across ticks, so it may be read only while the transport is still in the
    // world; its last use is in the leaving state.
    CMapEvent* transport = Events()[0];
    EXPECT_EQ(transport->m_iState, CMapEvent::kComing);
    EXPECT_EQ(bed.sound.Played(), (std::vector<int>{30}));
    // The transport's timetable is 25 ticks of coming, 10 of hovering and one in which it drops
    // the box and turns to leaving.
    bed.Tick(25);
    EXPECT_EQ(transport->m_iState, CMapEvent::kHovering);
    bed.Tick(10);
    EXPECT_EQ(transport->m_iState, CMapEvent::kDropping);
    bed.Tick();
    EXPECT_EQ(transport->m_iState, CMapEvent::kLeaving);
    const auto falling = bed.ObjectsOf<CFallingBox>(worldtype::kFallingBox);
    ASSERT_EQ(falling.size(), 1u);
    // The falling box holds its x in tenths of a pixel, 900 x 10, while its y counts whole rows.
    EXPECT_EQ(falling[0]->m_iX, 9000);
    EXPECT_EQ(falling[0]->m_iY, 46) << "the box starts at row 45 and falls in the tick that drops it";

    int ticks = 0;
    // The cap turns a box that never lands into a failed expectation below instead of an endless
    // loop.
    while (!Ready() && ticks < 200) {
        bed.Tick();
        ++ticks;
    }
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(bed.ObjectsOf<CFallingBox>(worldtype::kFallingBox).empty());
    EXPECT_EQ(bed.sound.Played().back(), 37);
    // Slot 1's tank stands at 900: it takes the box on the next tick (not the own tank: nothing is sent).
    bed.sink.Clear();
    bed.Tick();
    EXPECT_TRUE(bed.ObjectsOf<CItemBox>(worldtype::kGroundObject).empty());
    EXPECT_TRUE(bed.sink.frames.empty());
}

TEST_F(MapEventTest, ABoxThatLeavesTheWorldLetsTheTurnGoOn)
{
    // An x of -5 lies left of the world, so the box can never land. Its removal has to report
    // ready just as a landing does, or the turn would wait for it forever.
    battle.SpawnFallingBox(-5, 45, 0);
    bed.Tick();
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(bed.ObjectsOf<CFallingBox>(worldtype::kFallingBox).empty());
}

TEST(ItemBoxDamageTest, TheBoxMultipliesByTheDefence)
{
    struct Case {
        std::int64_t d2, defence;
        int damage;
    };
    // With a reach of sqrt(500) = 22.36 and a factor of 100 / 25 = 4, distance 0 gives 22 x 4 = 88
    // and distance 10 gives 12 x 4 = 48. At d^2 = 499 the remainder of 0.02 truncates to 0.
    // Defence 50 halves 88 to 44, so a higher defence means more damage here.
    for (const Case c : {Case{0, 100, 88}, Case{0, 50, 44}, Case{100, 100, 48}, Case{499, 100, 0}})
        EXPECT_EQ(blast::ItemBoxDamage(c.d2, c.defence), c.damage) << c.d2 << " " << c.defence;
}

// Each test of this fixture runs once per build profile. Only the stage is loaded, so the tests
// place their own tanks.
class ItemBoxTest : public ::testing::TestWithParam<const BuildProfile*> {
protected:
    ItemBoxTest() : bed(*GetParam(), BedTurns::kOwn) {}
    void SetUp() override { ASSERT_TRUE(bed.LoadStage()); }

    BattleBed bed;
    CBattle& battle = bed.Battle();
};

TEST_P(ItemBoxTest, TheOwnTankPicksUpTheBoxesItem)
{
    CTank* own = bed.Place(0, 1, 1000, 0, 0);
    CItemBox* box = battle.SpawnItemBox(1020, 650, 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_iY, 700) << "placed on the ground below";
    bed.Tick();
    // Event item 105: counted by the first program, a prize message from the second.
    EXPECT_TRUE(bed.ObjectsOf<CItemBox>(worldtype::kGroundObject).empty());
    if (GetParam()->eventItemPrizes) {
        EXPECT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_EVENTITEM, C_PLAY_RELAY}));
    } else {
        EXPECT_EQ(own->m_iChinese_event, 1);
        EXPECT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_RELAY}));
    }
    // A box of kind 0: a random item into the first free slot.
    battle.SpawnItemBox(975, 650, 0);
    // Cleared after the spawn, so the list below holds just what the second pick-up sends.
    bed.sink.Clear();
    bed.Tick();
    EXPECT_TRUE(bed.ObjectsOf<CItemBox>(worldtype::kGroundObject).empty());
    ASSERT_EQ(bed.sink.Ids(), (std::vector<std::uint16_t>{C_PLAY_ITEM, C_PLAY_RELAY}));
    // The item is drawn at random, so the test can pin down no more than its range, 1 to 36.
    EXPECT_GE(bed.ServerData().m_aiItemSlot[0], 1);
    EXPECT_LE(bed.ServerData().m_aiItemSlot[0], 36);
}

TEST_P(ItemBoxTest, ABoxWhoseGroundGoesBlowsUpUnlessAShieldCatchesIt)
{
    CTank* tank = bed.Place(1, 1, 1000, 0, 7);
    ASSERT_NE(battle.SpawnItemBox(1000, 700, 0), nullptr);
    tank->m_iTargetX = tank->m_iX = 1040;   // out of its reach
    bed.Terrain().CarveCrater(1000, 705, 20);
    tank->m_iX = tank->m_iTargetX = 1000;
    tank->m_iY = 700;
    bed.Tick();
    EXPECT_TRUE(bed.ObjectsOf<CItemBox>(worldtype::kGroundObject).empty());
    // d^2 = 17^2: trunc(22.36 - 17) x 100 / 25 x defence 25 / 100.
    EXPECT_EQ(-tank->m_iHp, tank->m_iMaxHp - 5);
    // This pixel is 20 px across and 5 px up from the centre of the crater carved above, 20.6 px
    // away and so outside its radius of 20. Only the box's own blast can have cleared it.
    EXPECT_EQ(bed.Terrain().PixelAt(1020, 700), 0) << "a crater of radius 30";

    tank->m_iShieldTurns = 1;
    tank->m_iHp = -tank->m_iMaxHp;
    battle.SpawnItemBox(1030, 600, 0);
    // The ground was changed by the first blast, so the box is looked up to learn where it came to
    // rest before the ground under it is carved.
    const auto boxes = bed.ObjectsOf<CItemBox>(worldtype::kGroundObject);
    ASSERT_EQ(boxes.size(), 1u);
    bed.Terrain().CarveCrater(boxes[0]->m_iX, boxes[0]->m_iY + 5, 20);
    // Sampled after the carving and before the tick: the carved crater misses this pixel, while a
    // blast of radius 30 would clear it.
    const std::uint16_t beside = bed.Terrain().PixelAt(boxes[0]->m_iX + 20, boxes[0]->m_iY);
    bed.Tick();
    EXPECT_TRUE(bed.ObjectsOf<CItemBox>(worldtype::kGroundObject).empty());
    EXPECT_EQ(-tank->m_iHp, tank->m_iMaxHp);
    EXPECT_EQ(tank->m_bShielded, 1);
    EXPECT_EQ(bed.Terrain().PixelAt(1050, 700), beside) << "caught: no crater";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ItemBoxTest, ::testing::ValuesIn(kBothProfiles));

}  // namespace
