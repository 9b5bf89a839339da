// The server selection screen end to end: both programs reach it after the logo, draw the test peer's
// server list (kept as a snapshot), and a clicked row starts the game server's login road.
#include <chrono>

#include "client/base/make_color.h"
#include "platform/png_file.h"
#include "tests/screens/front_door_road.h"

namespace {

using namespace std::chrono_literals;
using ServerModeRoadTest = FrontDoorRoad;

// Whether the snapshot's pixel is the 5-6-5 colour (r, g, b) as the frame shows it.
bool PixelIs(const platform::RgbImage& image, int x, int y, int r, int g, int b)
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
    const auto near = [](int got, int want) { return got >= want - 8 && got <= want + 8; };
    return near(image.rgb[at], r) && near(image.rgb[at + 1], g) && near(image.rgb[at + 2], b);
}

TEST_P(ServerModeRoadTest, ListIsDrawnAndAClickedRowJoinsItsServer)
{
    ASSERT_TRUE(StartPeer("listen-broker b\n"
                          "listen g 0\n"
                          "accept-broker b c\n"
                          "expect c C_BROKER_TIME u8:3\n"
                          "expect c C_BROKER_NOTICE\n"
                          "send c S_BROKER_NOTICE text:\"Welcome to the loopback broker\"\n"
                          "server-list c \"Sun>Loopback 600*,g,10,30\" \"Moon 600,g,20,90\" \"Old 599,g,20,10\"\n"
                          "accept g game\n"
                          "print joined\n"
                          "wait 3600000\n"));
    const auto shot = KeptSnapshot(std::string("server_selection_") + Program() + ".png");
    std::filesystem::remove(shot);
    std::string script = JoinFirstRowScript();
    // The list is drawn by the time the row is picked.
    script.insert(script.find("move "), "snapshot " + shot.string() + "\n");
    const auto result = RunClient(script + "quit\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(peer.WaitForLine("joined", 60s)) << "the clicked row's server was never reached";

    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    // The first row answered with load 30: three load bars, the fourth place empty.
    EXPECT_TRUE(PixelIs(image, 242, 203, 189, 189, 249));
    EXPECT_TRUE(PixelIs(image, 254, 203, 149, 149, 249));
    EXPECT_FALSE(PixelIs(image, 260, 203, 129, 129, 249));
    // The second row (load 90 shown stretched) fills all eight.
    EXPECT_TRUE(PixelIs(image, 242 + 6 * 7, 203 + 19, 49, 49, 249));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ServerModeRoadTest, testing::ValuesIn(kRoadPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
