// The demo data's pictures of the field's objects as the battle draws them over a stage: an item box on
// the ground and a mine of the own team, and the supply transport at the top of the world with the box it
// drops. Each stands where the battle puts it, as a shape with its caption. The frames are kept as
// snapshots for a person to look at (build/<tree>/snapshots/battle/).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/battle/map_objects.h"
#include "client/battle/world_types.h"
#include "client/render/graphics_manager.h"
#include "platform/png_file.h"
#include "tests/battle/battle_bed.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/battle_objects.h"
#include "tools/mkdata/lib/caption_probe.h"
#include "tools/mkdata/lib/data_file.h"

namespace {

using battlebed::BattleBed;

class DemoObjectsDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.LoadStage());
        std::string error;
        const struct {
            const char* file;
            int base;
            datagen::Bytes bytes;
        } files[] = {{"Item.i16", 2050, datagen::BuildItemBoxFile()},
                     {"Mine.i16", 1900, datagen::BuildMineFile()},
                     {"transfer.i16", 2000, datagen::BuildTransportFile()}};
        for (const auto& f : files) {
            ASSERT_TRUE(datagen::WriteDataFile(bed.DataDir() / f.file, f.bytes, &error)) << error;
            ASSERT_GT(bed.Graphics().LoadPictureFile(f.base, f.file), 0) << f.file;
        }
        if (bed.Graphics().OutputState() != kOutput565Direct) bed.Graphics().SetBrightness(100);
    }

    // The world drawn over the terrain with the camera on (x, y); kept as a snapshot named `name`.
    datagen::ProbeFrame Snapshot(int x, int y, const std::string& name)
    {
        CGraphicsManager& g = bed.Graphics();
        bed.Terrain().SetCameraTarget(x, y, 1);
        g.BeginFrame(0);
        bed.Terrain().Draw(&g, false);
        bed.Battle().m_pWorld->DrawAll(&g);
        std::vector<std::uint16_t> pixels(640 * 480);
        g.ComposeFrame(pixels.data(), 640 * 2);
        platform::RgbImage image{640, 480, {}};
        for (const std::uint16_t p : pixels)
            for (const int channel : {p >> 8 & 0xF8, p >> 3 & 0xFC, p << 3 & 0xF8}) image.rgb.push_back(static_cast<std::uint8_t>(channel));
        const std::filesystem::path folder = testsupport::BinPath("playtest").parent_path().parent_path() / "snapshots" / "battle";
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(platform::WritePng((folder / name).string(), image, &error)) << error;
        return {640, 480, std::vector<std::uint32_t>(pixels.begin(), pixels.end())};
    }
    // Where world point (x, y) is on the screen.
    int ScreenX(int x) { return x - bed.Terrain().m_iViewX; }
    int ScreenY(int y) { return y - bed.Terrain().m_iViewY; }

    static int Count(const datagen::ProbeFrame& frame, datagen::ProbeArea area, std::uint16_t colour)
    {
        int n = 0;
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) n += frame.At(x, y) == colour;
        return n;
    }

    BattleBed bed;
};

TEST_F(DemoObjectsDrawTest, TheItemBoxAndTheMineStandOnTheGroundWithTheirCaptions)
{
    CTank* own = bed.Place(0, 1, 300, 2, 0);
    ASSERT_NE(own, nullptr);
    const int boxX = 1000, mineX = 1080;
    ASSERT_NE(bed.Battle().SpawnItemBox(boxX, 0, 0), nullptr);
    bed.Battle().SpawnMine(mineX, 0, own->m_iTeam);
    const int boxGround = bed.Terrain().FindGroundBelow(boxX, 0), mineGround = bed.Terrain().FindGroundBelow(mineX, 0);
    const datagen::ProbeFrame frame = Snapshot(boxX, boxGround, "item-box-and-mine.png");

    // The box: its crate of the item's yellow right over the ground, "ITEM" over it.
    const int bx = ScreenX(boxX), by = ScreenY(boxGround);
    EXPECT_GT(Count(frame, {bx - 8, by - 15, 16, 14}, MakeColor565(235, 190, 70)), 60) << "the crate";
    EXPECT_TRUE(datagen::ShowsCaption(frame, "ITEM", {bx - 16, by - 26, 20, 8}, 1));
    // The mine: its dome on the ground, "MINE" over it.
    const int mx = ScreenX(mineX), my = ScreenY(mineGround);
    EXPECT_GT(Count(frame, {mx - 8, my - 8, 16, 8}, MakeColor565(70, 74, 70)), 15) << "the dome";
    EXPECT_TRUE(datagen::ShowsCaption(frame, "MINE", {mx - 16, my - 22, 20, 10}, 1));
}

TEST_F(DemoObjectsDrawTest, TheTransportComesWithItsCaptionAndDropsABoxUnderAParachute)
{
    const int x = 600;
    ASSERT_NE(bed.Battle().SpawnMapEvent(x, 0), nullptr);
    bed.Tick(30);   // down to its row (two rows a tick), then hovering
    const datagen::ProbeFrame hovering = Snapshot(x, 0, "supply-transport.png");
    ASSERT_EQ(bed.Terrain().m_iViewY, 0);
    const int sx = ScreenX(x);
    EXPECT_TRUE(datagen::ShowsCaption(hovering, "SUPPLY", {sx - 30, 20, 60, 12}, 1));
    EXPECT_GT(Count(hovering, {sx - 24, 30, 48, 20}, MakeColor565(90, 120, 90)), 100) << "the helicopter's body";

    bed.Tick(16);   // the rest of the hover, the drop, and the box falling while the transport climbs
    const auto boxes = bed.ObjectsOf<CFallingBox>(worldtype::kFallingBox);
    ASSERT_EQ(boxes.size(), 1u);
    const datagen::ProbeFrame dropped = Snapshot(x, 0, "supply-drop.png");
    const int boxBottom = ScreenY(boxes[0]->m_iY), boxX = ScreenX(boxes[0]->m_iX / 10);
    EXPECT_TRUE(datagen::ShowsCaption(dropped, "ITEM", {boxX - 20, boxBottom - 36, 40, 8}, 1)) << "the falling box";
    EXPECT_GT(Count(dropped, {boxX - 10, boxBottom - 15, 20, 15}, MakeColor565(235, 190, 70)), 60) << "its crate";
    EXPECT_TRUE(datagen::ShowsCaption(dropped, "SUPPLY", {sx - 30, 0, 60, 40}, 1)) << "the transport over it";
}

}  // namespace
