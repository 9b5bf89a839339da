// Both programs as real processes with the test peer as their server, on the demo data: a game starts
// while the player is in the shop, the battle loads, the camera tour reports ready, the server gives the
// player the turn, the player holds Space and lets go, the server echoes the fire relay, the shot flies
// through the battle and its end is reported, and the game over prints the battle's end digest once and
// leads to the result screen. A snapshot of the battle is kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "tests/screens/peer_road.h"
#include "tools/mkdata/lib/stage_files.h"
#include "tools/testpeer/lib/game_bodies.h"

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

// S_CHAT_START: stage 2, no event, items on, two players: the own slot 0 (tank type 1, team 0) and slot 3
// (tank type 5, team 1).
std::vector<std::uint8_t> GameStartBody()
{
    gamepeer::GameStart start;
    start.stage = 2;
    start.players = {{.slot = 0, .card = {.name = "me"}, .tankCode = 0, .team = 0, .startValue = 180},
                     {.slot = 3, .card = {.name = "you"}, .tankCode = 4, .team = 1, .startValue = 900}};
    return gamepeer::GameStartBody(start);
}

// S_PLAY_TURN: no wind, no weather, no events; the turn goes to the slot.
std::vector<std::uint8_t> TurnBody(std::uint8_t slot)
{
    std::vector<std::uint8_t> body(17, 0);
    body[16] = slot;
    return body;
}

class PlayEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    PeerRoad road;
};

TEST_P(PlayEndToEndTest, AGameStartsLoadsPlaysAShotAndEndsOnTheResultScreen)
{
    ASSERT_NO_FATAL_FAILURE(road.Start("listen-broker b\n"
                                       "accept-broker b c\n"
                                       "counters c 0\n"
                                       "send c S_CHAT_START hex:" + Hex(GameStartBody()) + "\n"
                                       "expect c C_PLAY_READY\n"
                                       "print ready\n"
                                       "send c S_PLAY_TURN hex:" + Hex(TurnBody(0)) + "\n"
                                       "echo-relay c 0\n"
                                       "print fired\n"
                                       "expect c C_PLAY_SHOTEND ...\n"
                                       "print shot-ended\n"
                                       "send c S_PLAY_GAMEOVER u8:0\n"
                                       "print done\n"
                                       "wait 3600000\n",
                                       GetParam(), {"shop-result", "battle"}));
    std::string error;
    ASSERT_TRUE(datagen::WriteStageFiles(road.data, 2, &error)) << error;

    // Real time (a step of the script is 50 ms): the camera tour reports ready within a few seconds, and the
    // turn is in long before Space goes down. The pointer stays off the edges, which would scroll the view.
    const auto shot = testsupport::KeptSnapshotPath(std::string("play_road_") + GetParam() + ".png");
    const auto result = road.Run("wait-screen 3 100\n"
                                 "wait-screen 6 400\n"
                                 "move 320 200\n"
                                 "wait 160\n"
                                 "snapshot " + shot.string() + "\n"
                                 "keydown Space\n"
                                 "wait 12\n"
                                 "keyup Space\n"
                                 "wait-screen 7 600\n"
                                 "quit\n",
                                 3, {"--cipher-seed", "0", "--player", "me"});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    for (const char* screen : {"screen 9\n", "screen 6\n", "screen 7\n"})
        EXPECT_NE(result.out.find(screen), std::string::npos) << screen << result.out;
    // The shot's digest, and the battle's end digest once, before the result screen.
    const auto shotLine = result.out.find("digest 1 ");
    const auto end = result.out.find("digest end ");
    EXPECT_NE(shotLine, std::string::npos) << result.out;
    ASSERT_NE(end, std::string::npos) << result.out;
    EXPECT_LT(shotLine, end);
    EXPECT_LT(end, result.out.find("screen 7\n"));
    EXPECT_EQ(result.out.find("digest end ", end + 1), std::string::npos) << "once: " << result.out;
    EXPECT_TRUE(road.Reached("done")) << testing::PrintToString(road.peer.Lines());

    platform::RgbImage image;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, PlayEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
