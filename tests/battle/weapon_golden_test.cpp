// One golden table for every weapon: a shot at 45 degrees with power 20 from x 300 on flat ground at row
// 700 in calm air lands near x 740 between three tanks. Where each shell ended, how many ground pixels
// the shot carved, the hit points each tank lost and the mines laid. Any change to the flight, the walk,
// the blast, the crater or a shell class moves a number here.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/battle/battle_bed.h"

namespace {

using battlebed::BattleBed;

struct Impact {
    int sub, x, y;
    bool operator==(const Impact&) const = default;
};

struct WeaponRow {
    int type, weapon;
    std::vector<Impact> impacts;   // in the order the shells ended
    int carved;
    std::array<int, 4> lost;       // the shooter at 300, tanks at 700, 770 and 800
    std::size_t mines;
};

void PrintTo(const Impact& i, std::ostream* os) { *os << "{" << i.sub << "," << i.x << "," << i.y << "}"; }

// The first row by hand: radius 35, damage 215, hit bits 2 against defence 25, armour 1; the tank at 770
// is at d2 = 34^2 + 17^2 = 1445 < r2 = 1531 from (736, 700): trunc(39.13 - 38.01) x 215 / 35 x 100 / 25 = 24.
// clang-format off
const WeaponRow kRows[] = {
    {1, 1, {{0, 736, 700}}, 717, {0, 0, 24, 0}, 0},
    {1, 2, {{0, 736, 700}}, 984, {0, 93, 140, 0}, 0},
    {2, 1, {{0, 736, 700}}, 984, {0, 82, 122, 0}, 0},
    {2, 2, {{0, 736, 700}}, 1185, {0, 244, 296, 0}, 0},
    {3, 1, {{0, 736, 700}}, 1185, {0, 216, 260, 0}, 0},
    {3, 2, {{0, 736, 700}}, 1518, {0, 334, 356, 0}, 0},
    {4, 1, {{0, 736, 700}}, 1518, {0, 298, 316, 0}, 0},
    {4, 2, {{2, 641, 700}, {1, 736, 700}, {0, 843, 700}}, 5328, {0, 417, 457, 298}, 0},
    {5, 1, {{0, 736, 700}}, 1776, {0, 420, 460, 0}, 0},
    {5, 2, {{0, 736, 700}}, 2181, {0, 576, 616, 0}, 0},
    {6, 1, {{0, 760, 731}}, 1092, {0, 0, 0, 0}, 0},
    {6, 2, {{0, 760, 693}}, 1809, {0, 201, 930, 572}, 0},
    {7, 1, {{2, 642, 700}, {1, 736, 700}, {0, 841, 700}}, 2151, {0, 0, 28, 0}, 0},
    {7, 2, {{3, 690, 692}, {0, 746, 700}, {6, 646, 700}, {1, 780, 688}, {7, 688, 710}, {4, 751, 718}, {5, 766, 688}, {2, 836, 700}, {8, 716, 700}}, 4491, {0, 930, 930, 868}, 0},
    {8, 1, {{0, 736, 700}}, 984, {0, 128, 192, 0}, 0},
    {8, 2, {{2, 704, 683}, {1, 736, 700}, {0, 760, 717}}, 2344, {0, 930, 485, 0}, 0},
    {9, 1, {{0, 736, 700}}, 1185, {0, 266, 320, 0}, 0},
    {9, 2, {{1, 780, 683}, {0, 736, 700}}, 177, {0, 0, 500, 400}, 1},
    {10, 1, {{0, 736, 700}}, 1518, {0, 448, 476, 0}, 0},
    {10, 2, {{0, 736, 700}}, 1518, {0, 888, 930, 0}, 0},
    {11, 1, {{0, 736, 700}}, 1776, {0, 500, 547, 0}, 0},
    {11, 2, {{0, 736, 700}}, 1776, {0, 554, 604, 0}, 0},
    {12, 1, {{0, 736, 700}}, 561, {0, 0, 0, 0}, 0},
    {12, 2, {{1, 708, 683}, {0, 746, 703}}, 2724, {0, 930, 930, 248}, 0},
    {13, 1, {{2, 656, 720}, {1, 751, 720}, {0, 859, 719}}, 1982, {0, 0, 0, 0}, 0},
    {13, 2, {{3, 690, 692}, {0, 760, 694}, {6, 690, 694}, {1, 778, 685}, {7, 690, 700}, {4, 760, 693}, {2, 826, 700}, {8, 778, 705}, {5, 841, 731}}, 9667, {0, 930, 930, 930}, 0},
};
// clang-format on

int GroundPixels(const CTerrain& terrain)
{
    int n = 0;
    for (int y = 0; y < CTerrain::kRows; ++y)
        for (int x = 0; x < terrain.Width(); ++x) n += terrain.PixelAt(x, y) != 0;
    return n;
}

TEST(WeaponGoldenTest, EveryWeaponFromThreeHundredOnFlatGround)
{
    for (const WeaponRow& row : kRows) {
        BattleBed bed;
        datagen::Image front = datagen::Image::Filled(1280, CTerrain::kRows, CTerrain::kAir);
        datagen::FillRect(front, 0, 700, 1280, CTerrain::kRows - 700, 0x4208);
        ASSERT_TRUE(bed.BuildRows(front, datagen::Image::Filled(1280, CTerrain::kRows, CTerrain::kAir)));
        const std::array<CTank*, 4> tanks = {bed.Place(0, row.type, 300, 0, 7), bed.Place(1, 1, 700, 1, 7),
                                             bed.Place(2, 1, 770, 1, 7), bed.Place(3, 1, 800, 1, 7)};
        const int ground = GroundPixels(bed.Terrain());
        bed.Battle().FireWeapon({.iType = row.type, .iWeapon = row.weapon == 1 ? 1 : 0, .iX = 312, .iY = 680,
                                 .iAngle = 45, .iPower = 20, .bFacingRight = 1});

        // The world's tick, with the shells that end in it noted before the list lets them go.
        CObjectList& world = *bed.Battle().m_pWorld;
        std::vector<Impact> impacts;
        for (int tick = 0; tick < 1000; ++tick) {
            for (CDrawObject* o = world.First(); o; o = world.Next(o)) o->Tick();
            bool flying = false;
            for (CDrawObject* o = world.First(); o;) {
                CDrawObject* next = world.Next(o);
                if (o->m_nType == CShell::kType || o->m_nType == worldtype::kEvent) flying = true;
                if (o->m_bFinished == 1) {
                    if (o->m_nType == CShell::kType) {
                        const auto* s = static_cast<const CShell*>(o);
                        impacts.push_back({s->m_nSub, s->m_iX, s->m_iY});
                    }
                    world.Remove(o);
                }
                o = next;
            }
            if (!flying) break;
        }
        const auto where = ::testing::Message() << "type " << row.type << " weapon " << row.weapon;
        EXPECT_EQ(impacts, row.impacts) << where;
        EXPECT_EQ(ground - GroundPixels(bed.Terrain()), row.carved) << where;
        for (std::size_t i = 0; i < tanks.size(); ++i)
            EXPECT_EQ(tanks[i]->m_iHp + tanks[i]->m_iMaxHp, row.lost[i]) << where << " tank " << i;
        EXPECT_EQ(bed.Mines().size(), row.mines) << where;
    }
}

}  // namespace
