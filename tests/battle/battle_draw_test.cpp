// What the shells and field objects show: the shell's picture by frame and heading, its rotated picture,
// a bouncing shell moving left, the mine for its team and in rain, and every object of the world drawn
// at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "client/battle/effects.h"
#include "client/battle/hazards.h"
#include "client/render/picture_frame.h"
#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;

// The tests put objects into a battle's world, draw that world into a fresh frame and ask the
// graphics manager which object lies at a point, so a picture is checked by hit test and not by
// its pixels. Each test loads just the picture ids it expects, and an object that picks another id
// leaves nothing to hit. The last test instead ticks and draws a crowded world to exercise the
// drawing code.
class BattleDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.LoadStage());
        // Aims the view at the area where the tests put their objects, so that the points they ask
        // about fall on the screen.
        bed.Terrain().SetCameraTarget(1000, 600, 1);
    }
    // A small opaque picture at id.
    void AddPicture(int id)
    {
        const std::vector<std::uint16_t> pixels(16, 0x1234);
        // A failed assertion leaves only this helper: the test is marked failed but runs on.
        ASSERT_NE(bed.Graphics().AddPicture(CPictureFrame::MakeRaw(id, 4, 4, pixels)), nullptr);
    }
    // Whether the object shows at world (x, y) after a fresh frame of the world.
    bool Shows(const CDrawObject* object, int x, int y)
    {
        CGraphicsManager& g = bed.Graphics();
        g.BeginFrame(0);
        bed.Battle().m_pWorld->DrawAll(&g);
        // World coordinates become screen coordinates by taking off the view's origin. The extra
        // pixel moves the point off the picture's edge, and another object on top at that point
        // gives false.
        return g.ObjectAtPoint(x - bed.Terrain().m_iViewX + 1, y - bed.Terrain().m_iViewY + 1) == object;
    }

    BattleBed bed;
};

TEST_F(BattleDrawTest, AShellShowsThePictureOfItsFrameAndHeading)
{
    CWeaponShell* shell = bed.AddShell(3, 1, 1000, 500, 0, 0);
    shell->m_iFrame = 2;
    shell->m_iDir = 5;
    // Frame 2 with heading 5 gives 12922. Heading 4 asks for 12918, which is not loaded, so the
    // shell vanishes.
    AddPicture(12900 + 2 + 4 * 5);
    EXPECT_TRUE(Shows(shell, 1000, 500));
    shell->m_iDir = 4;
    EXPECT_FALSE(Shows(shell, 1000, 500));
}

TEST_F(BattleDrawTest, TheListedBasesTurnTheirOwnPictureWhenTheRotationTestPassed)
{
    RotationTables tables;
    for (int i = 0; i < kRotationSteps; ++i) {
        // One entry per degree: entry 90 holds sine 1 and cosine 0.
        tables.afSin[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(i * 3.14159265358979 / 180));
        tables.afCos[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(i * 3.14159265358979 / 180));
    }
    bed.Graphics().SetRotationTables(tables);
    bed.Graphics().m_bRotateOk = 1;
    CWeaponShell* shell = bed.AddShell(1, 1, 1000, 500, 500, 0);   // 10900: turned (by 0 here), base + 64 + frame
    shell->m_bFacingRight = 1;
    AddPicture(10900 + 64);
    EXPECT_TRUE(Shows(shell, 1000, 500));
    // Now the shell asks for 10968, while only 10964 is loaded.
    shell->m_bFacingRight = 0;
    EXPECT_FALSE(Shows(shell, 1000, 500)) << "facing left: base + 64 + 4";
    bed.Graphics().m_bRotateOk = 0;
    EXPECT_FALSE(Shows(shell, 1000, 500)) << "without the test: base + frame + 4 x heading";
}

TEST_F(BattleDrawTest, ABouncingShellMovingLeftIsNotDrawn)
{
    CWeaponShell* shell = bed.AddShell(3, 1, 1000, 500, 0, 0);
    AddPicture(12900);
    shell->m_bInTornado = 1;
    shell->m_iVX = 700;
    EXPECT_TRUE(Shows(shell, 1000, 500));
    shell->m_iVX = -700;
    EXPECT_FALSE(Shows(shell, 1000, 500));
}

TEST_F(BattleDrawTest, AMineShowsToItsTeamAndToEverybodyInRain)
{
    for (int id = 1900; id < 1904; ++id) AddPicture(id);
    CTank* own = bed.Place(0, 1, 300, 2, 0);
    bed.Battle().SpawnMine(1000, 700, 3);
    const CDrawObject* mine = bed.ObjectsOf<CDrawObject>(worldtype::kGroundObject)[0];
    // Shows adds one pixel, so 699 tests world row 700, where the mine was put.
    EXPECT_FALSE(Shows(mine, 1000, 699));
    own->m_iTeam = 3;
    EXPECT_TRUE(Shows(mine, 1000, 699));
    // Back on the other team, so only the rain can reveal the mine.
    own->m_iTeam = 2;
    bed.Battle().m_iRainTurns = 1;
    EXPECT_TRUE(Shows(mine, 1000, 699));
}

TEST_F(BattleDrawTest, EveryKindOfObjectDrawsInOneFrame)
{
    CBattle& b = bed.Battle();
    bed.ServerData().m_iLeafFrames = 3;
    b.m_iRainTurns = 1;
    b.SpawnLeaf();
    b.SpawnRain();
    // Gas clouds do not form in rain, so it has to stop before SpawnGasCloud below.
    b.m_iRainTurns = 0;
    b.SpawnExplosion(1, 1000, 600, -1);
    b.SpawnExplosion(0, 1000, 600, 3000);
    b.SpawnSprite(1000, 600, 2650, 20, 3500);
    b.SpawnFlames(1000, 600, 3, 10);
    b.SpawnFlames2(1000, 600, 3, 10);
    b.SpawnSmoke(1000, 600);
    b.SpawnLaserTrail(1000, 600);
    b.SpawnSpark(1000, 600);
    b.SpawnGroundFire(1000, 600, 3);
    b.SpawnGasCloud(1000, 600);
    b.SpawnMine(1000, 600, 0);
    b.SpawnSkyStrike(1000, 1);
    b.SpawnFireWall(900);
    b.SpawnTornado(1100);
    bed.Place(0, 6, 1000, 0, 0);
    bed.Battle().FireWeapon({.iType = 6, .iWeapon = 0, .iX = 1000, .iY = 600, .iAngle = 80, .iPower = 40});
    bed.Battle().SpawnMeteor(1, 100000, 50000, 0, 100);
    // Drawing after every tick covers the objects at many ages, not just as spawned.
    for (int i = 0; i < 40; ++i) {
        bed.Tick();
        bed.Graphics().BeginFrame(0);
        b.m_pWorld->DrawAll(&bed.Graphics());
    }
    EXPECT_FALSE(b.m_pWorld->IsEmpty());
}

}  // namespace
