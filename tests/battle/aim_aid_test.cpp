// The developer's aim aid: off unless its setting is on and the machine's address matches a prefix; its
// path steps from the muzzle at the marker's power, the own tank draws it, and charging stops there.
#include <gtest/gtest.h>

#include "client/base/game_settings.h"
#include "client/battle/aim_aid.h"
#include "platform/tcp_socket.h"
#include "platform/window_messages.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;
using stagefixture::kWidth;

// The settings of the run with the aim aid set as given, for the life of the object.
class AimAidSettings {
public:
    AimAidSettings(bool on, std::array<std::string, 2> prefixes) : m_Saved(CurrentSettings())
    {
        GameSettings s = m_Saved;
        s.aimAid = on;
        s.aimAidPrefixes = std::move(prefixes);
        SetCurrentSettings(s);
    }
    ~AimAidSettings() { SetCurrentSettings(m_Saved); }
    AimAidSettings(const AimAidSettings&) = delete;
    AimAidSettings& operator=(const AimAidSettings&) = delete;

private:
    GameSettings m_Saved;
};

// A prefix no address begins with (an address has at most three digits before its first dot).
constexpr const char* kNoMachine = "9999.";

TEST(AimAidTest, ThePathStepsFromTheMuzzleWithTheMarkersPower)
{
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    CTank* tank = bed.Place(0, 1, 1000);
    tank->m_iShotAngle = 90;
    tank->m_bFacingRight = 1;
    // The marker at 408 gives power 88 x 182 / 320 = 50; straight up that starts at 49 px a step.
    EXPECT_EQ(AimAidPower(*tank, 408), 50);
    const auto path = AimPath(*tank, 408, 1, kWidth);
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path[0], (CAimPoint{1012, 680 - 49}));
    EXPECT_EQ(path[1], (CAimPoint{1012, 680 - 49 - 48})) << "a wind of 1 leaves the path straight";

    tank->m_iShotAngle = 0;
    const auto flat = AimPath(*tank, 546, 1, kWidth);   // full power to the right
    ASSERT_FALSE(flat.empty());
    EXPECT_EQ(flat[0].x, 1012 + 88);
    EXPECT_LT(flat.back().x, kWidth) << "it ends at the terrain's width";
    EXPECT_GE(flat.back().x + 88, kWidth);
}

TEST(AimAidTest, AddressesMatchOverEachPrefixsLength)
{
    struct Row {
        const char* address;
        bool match;
    };
    const std::array<std::string, 2> prefixes{"192.168.100.", "10.0.0.1"};
    for (const Row& r : {Row{"192.168.100.7", true}, Row{"10.0.0.12", true}, Row{"10.0.0.1", true},
                         Row{"192.168.10.1", false}, Row{"10.0.0.", false}, Row{"", false}})
        EXPECT_EQ(AimAidHostMatches(r.address, prefixes), r.match) << r.address;
    EXPECT_FALSE(AimAidHostMatches("10.0.0.1", {"", ""})) << "an empty prefix matches nothing";
}

TEST(AimAidTest, OnlyTheSettingOnAMatchingMachineTurnsItOnAndAMismatchTurnsItOffForTheRun)
{
    const std::string address = platform::LocalHostAddressText();
    {
        BattleBed bed;
        EXPECT_EQ(bed.Battle().m_bAimAid, 0) << "off by default";
    }
    if (!address.empty()) {
        AimAidSettings on(true, {kNoMachine, address});
        BattleBed bed;
        ASSERT_TRUE(bed.LoadStage());
        bed.Place(0, 1, 1000);
        EXPECT_EQ(bed.Battle().m_bAimAid, 1) << address;
    }
    AimAidSettings elsewhere(true, {kNoMachine, kNoMachine});
    BattleBed bed;
    ASSERT_TRUE(bed.LoadStage());
    EXPECT_EQ(bed.Battle().m_bAimAid, 1) << "set until a tank is made";
    bed.Place(0, 1, 1000);
    EXPECT_EQ(bed.Battle().m_bAimAid, 0);
    AimAidSettings later(true, {address.empty() ? kNoMachine : address, kNoMachine});
    bed.Battle().CreatePlayerTank(1, 900, 1, 0, 0, "b", 1, "", 0, 0, 0, 0);
    EXPECT_EQ(bed.Battle().m_bAimAid, 0) << "cleared for the rest of the run";
}

class AimAidOnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.LoadStage());
        bed.Terrain().SetCameraTarget(1000, 600, 1);
        tank = bed.Place(0, 1, 1000);
        tank->m_bFacingRight = 1;
        bed.GiveTurn(tank);
        bed.Tick();
        bed.Battle().m_bAimAid = 1;
        bed.Battle().m_iPowerMarkX = 408;   // power 50
    }
    // Whether the own tank owns the frame's pixel at world (x, y) after drawing the world.
    bool Drawn(const CAimPoint& p)
    {
        CGraphicsManager& g = bed.Graphics();
        g.BeginFrame(0);
        bed.Battle().m_pWorld->DrawAll(&g);
        return g.ObjectAtPoint(p.x - bed.Terrain().m_iViewX, p.y - bed.Terrain().m_iViewY) == tank;
    }

    BattleBed bed;
    CTank* tank = nullptr;
};

TEST_F(AimAidOnTest, TheOwnTankDrawsThePathUntilItHasFired)
{
    const auto path = AimPath(*tank, 408, bed.Battle().m_iWind, bed.Terrain().Width());
    ASSERT_GT(path.size(), 5u);
    const CAimPoint p = path[4];   // well away from the tank's own pictures
    EXPECT_TRUE(Drawn(p));
    bed.Battle().m_bAimAid = 0;
    EXPECT_FALSE(Drawn(p)) << "not while the aid is off";
    bed.Battle().m_bAimAid = 1;
    tank->m_bLocal = 0;
    EXPECT_FALSE(Drawn(p)) << "only for the own tank";
    tank->m_bLocal = 1;
    tank->m_bFired = 1;
    EXPECT_FALSE(Drawn(p)) << "not once it has fired";
}

TEST_F(AimAidOnTest, ChargingStopsAtTheMarkersPowerAndFiresItOnRelease)
{
    bed.keys.held.insert(platform::VK_SPACE);
    bed.Tick(80);
    EXPECT_EQ(tank->m_iShotPower, 50);
    EXPECT_TRUE(bed.sink.Relays().empty()) << "held, not fired";
    bed.keys.held.clear();
    bed.Tick();
    ASSERT_EQ(bed.sink.Relays().size(), 1u);
    EXPECT_EQ(bed.sink.Relays()[0].values[5], 50);
}

}  // namespace
