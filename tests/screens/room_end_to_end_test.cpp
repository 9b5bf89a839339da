// Both programs as real processes, started in the room with the test peer as their server: a player
// picks a team and a tank, declares himself ready and leaves, and the server reads each request.
#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "tests/screens/peer_road.h"

namespace {

class RoomEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    PeerRoad road;
};

TEST_P(RoomEndToEndTest, PlayerPicksTeamAndTankThenReadiesAndLeaves)
{
    // The server: the room state is asked for at once, then the player's requests come in order (the
    // enciphered ones with the counters the client was started with).
    ASSERT_NO_FATAL_FAILURE(road.Start("listen-broker b\n"
                                       "accept-broker b c\n"
                                       "counters c 7\n"
                                       "expect c C_CHAT_STATUS\n"
                                       "print in-room\n"
                                       "expect c C_CHAT_TEAM u8:1 ...\n"
                                       "expect c C_CHAT_CHARACTER u8:7 ...\n"
                                       "expect c C_CHAT_READY u8:1 ...\n"
                                       "expect c C_CHAT_WAIT\n"
                                       "print done\n"
                                       "wait 3600000\n",
                                       GetParam(), {"room"}));

    // Team 1 (button 20), tank value 7 (button 11), Ready (button 33), Exit (button 1).
    const auto shot = road.dir / "room.png";
    const auto result = road.Run("wait-screen 5 100\n"
                                 "wait 20\n"
                                 "snapshot " + shot.string() + "\n"
                                 "click 60 335\n"
                                 "wait 5\n"
                                 "click 30 420\n"
                                 "wait 5\n"
                                 "click 40 462\n"
                                 "wait 5\n"
                                 "click 600 462\n"
                                 "wait 5\n"
                                 "quit\n",
                                 5, {"--fast", "--cipher-seed", "7"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("screen 5\n"), std::string::npos) << result.out;
    EXPECT_TRUE(road.Reached("done")) << testing::PrintToString(road.peer.Lines());

    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
