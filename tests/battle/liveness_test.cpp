// Liveness of the turn's events: for each kind of event a turn can carry, the battle ticks until the
// client reports the events over (C_PLAY_READY) or starts the turn, within a cap. A hang in any of the
// event chains (a wait that never ends, a refused column, a search without an end) fails here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/net/message_ids.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using battlebed::BedTurns;

constexpr int kTickCap = 3000;
constexpr int kTurnSlot = 2;

struct LivenessCase {
    std::string name;
    // Prepares the battle and returns the turn to apply.
    std::function<CTurnData(BattleBed&)> prepare;
};

void PrintTo(const LivenessCase& c, std::ostream* os) { *os << c.name; }

// A column standing on the field since an earlier turn, with the turn start's idle flag.
void StandingColumn(BattleBed& bed, bool tornado, int x, int turns)
{
    CBattle& battle = bed.Battle();
    if (tornado)
        battle.StartTornado(turns, x);
    else
        battle.StartFireWall(turns, x);
    bed.Tick(10);
    (tornado ? battle.m_bTornadoIdle : battle.m_bFireWallIdle) = 1;
}

const LivenessCase kCases[] = {
    {"opening", [](BattleBed& bed) {
         bed.Settings().m_byStageEvent = 3;
         bed.Battle().m_bStageEventArmed = 1;
         return CTurnData{};
     }},
    {"tornado step", [](BattleBed& bed) {
         StandingColumn(bed, true, 600, 3);
         return CTurnData{};
     }},
    {"tornado blown off the stage", [](BattleBed& bed) {
         StandingColumn(bed, true, 1275, 3);
         return CTurnData{.iWind = 35};
     }},
    {"fire wall's last step", [](BattleBed& bed) {
         StandingColumn(bed, false, 700, 1);
         return CTurnData{};
     }},
    {"bonus box", [](BattleBed&) { return CTurnData{.iBonusKind = 5, .iBonusX = 950}; }},
    {"meteors", [](BattleBed& bed) {
         bed.Settings().m_byStageEvent = 1;
         return CTurnData{.iEventValue = 500};
     }},
    {"earthquake with a tank that fell out of the world", [](BattleBed& bed) {
         bed.Settings().m_byStageEvent = 2;
         CTank* gone = bed.Battle().Tank(3);
         gone->SetAnim(CTank::kFalling, 1);
         gone->m_iY = 2000;
         bed.Tick();   // it leaves the world while falling
         EXPECT_EQ(gone->m_bRemoved, 1);
         return CTurnData{.iEventValue = 1234};
     }},
    {"earthquake with no own tank", [](BattleBed& bed) {
         bed.Settings().m_byStageEvent = 2;
         bed.Battle().m_pMyTank = nullptr;
         return CTurnData{.iEventValue = 77};
     }},
    {"new tornado over an existing one", [](BattleBed& bed) {
         StandingColumn(bed, true, 600, 3);
         return CTurnData{.iTornadoX = 700, .iTornadoTurns = 4};
     }},
    {"new fire wall over an existing one", [](BattleBed& bed) {
         StandingColumn(bed, false, 600, 3);
         return CTurnData{.iFireWallX = 300, .iFireWallTurns = 4};
     }},
    {"new tornado and fire wall", [](BattleBed&) {
         return CTurnData{.iTornadoX = 700, .iTornadoTurns = 4, .iFireWallX = 300, .iFireWallTurns = 4};
     }},
    {"drop", [](BattleBed&) { return CTurnData{.iDropX = 300}; }},
    {"drop onto a chasm", [](BattleBed&) { return CTurnData{.iDropX = 1190}; }},
    {"every event of a turn", [](BattleBed& bed) {
         bed.Settings().m_byStageEvent = 2;
         bed.Battle().m_bStageEventArmed = 1;
         StandingColumn(bed, false, 900, 3);
         return CTurnData{.iTornadoX = 400, .iTornadoTurns = 3, .iDropX = 1000, .iEventValue = 4321,
                          .iBonusKind = 12, .iBonusX = 150};
     }},
};

class LivenessTest : public ::testing::TestWithParam<LivenessCase> {};

TEST_P(LivenessTest, TheEventsOfATurnRunOutAndTheClientReportsReady)
{
    BattleBed bed(BedTurns::kOwn);
    ASSERT_TRUE(bed.FourPlayers(0));
    CBattle& battle = bed.Battle();

    CTurnData turn = GetParam().prepare(bed);
    turn.iSlot = kTurnSlot;
    bed.sink.Clear();
    battle.m_iLastTurnSlot = -1;
    const auto setup = turn.Encode();
    std::vector<std::uint8_t> body(setup.begin(), setup.end());
    body.push_back(kTurnSlot);
    ASSERT_TRUE(battle.ApplyTurnInfo(body));
    EXPECT_EQ(battle.m_iLastTurnSlot, -1) << "an event runs first";
    EXPECT_TRUE(battle.SimulationRunning());

    int ticks = 0;
    while (bed.sink.Of(C_PLAY_READY).empty() && ticks < kTickCap) {
        bed.Tick();
        ++ticks;
    }
    ASSERT_LT(ticks, kTickCap) << "the events never ended";
    EXPECT_FALSE(battle.SimulationRunning());
    EXPECT_EQ(bed.sink.Of(C_PLAY_READY).size(), 1u);

    // The next (quiet) turn starts the turn at once.
    std::vector<std::uint8_t> quiet(CTurnData::kTurnBytes, 0);
    quiet[16] = kTurnSlot;
    ASSERT_TRUE(battle.ApplyTurnInfo(quiet));
    EXPECT_EQ(battle.m_iLastTurnSlot, kTurnSlot);
}

INSTANTIATE_TEST_SUITE_P(EveryEvent, LivenessTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
