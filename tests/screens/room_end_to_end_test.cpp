// Both programs as real processes, started in the room with the test peer as their server: a player
// picks a team and a tank, declares himself ready and leaves, and the server reads each request.
#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789ABCDE";

class RoomEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    testsupport::TempDir dir;
};

TEST_P(RoomEndToEndTest, PlayerPicksTeamAndTankThenReadiesAndLeaves)
{
    // The server: the room state is asked for at once, then the player's requests come in order (the
    // enciphered ones with the counters the client was started with).
    testsupport::WriteFile(dir / "peer.txt",
                           "listen-broker b\n"
                           "accept-broker b c\n"
                           "counters c 7\n"
                           "expect c C_CHAT_STATUS\n"
                           "print in-room\n"
                           "expect c C_CHAT_TEAM u8:1 ...\n"
                           "expect c C_CHAT_CHARACTER u8:7 ...\n"
                           "expect c C_CHAT_READY u8:1 ...\n"
                           "expect c C_CHAT_WAIT\n"
                           "print done\n"
                           "wait 5000\n");
    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", GetParam()}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);

    const auto data = dir / "data";
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--port",
                                       std::to_string(base), "--no-ime"})
                  .exitCode,
              0);
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "room", data.string()}).exitCode, 0);
    testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                   "\nbroker_port_base = " + std::to_string(base) + "\n");

    // Team 1 (button 20), tank value 7 (button 11), Ready (button 33), Exit (button 1).
    const auto shot = dir / "room.png";
    testsupport::WriteFile(dir / "script.txt", "wait-screen 5 100\n"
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
                                               "quit\n");
    const auto result = testsupport::RunProgram({BinPath(GetParam()).string(), "--headless", "--fast", "--settings",
                                                 (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                                 (dir / "script.txt").string(), "--enter-screen", "5",
                                                 "--cipher-seed", "7", kToken});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("screen 5\n"), std::string::npos) << result.out;
    EXPECT_TRUE(peer.WaitForLine("done", 10s)) << testing::PrintToString(peer.Lines());
    peer.Kill();

    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
