// The waiting room end to end: both programs as real processes, started at the waiting room (the
// headless test start), with the test peer as their game server. A typed line goes out as a chat line,
// comes back from the server and is drawn in the log; a room is created and entered.
#include <gtest/gtest.h>


#include "client/base/make_color.h"
#include "platform/png_file.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789ABCDE";

// The peer as the game server of the waiting room: the lists on entry, the game login, the chat echo and
// the created room.
constexpr const char* kPeerScript = R"(listen-broker b
accept-broker b c
wait-room 3 "open room"
wait-user amy
wait-user tester
serve-wait c C_WAIT_USERLIST
send c S_WAIT_LOGIN u8:0
expect c C_WAIT_CHAT text:"[tester      ] hello"
send c S_WAIT_CHAT text:"[tester      ] hello"
expect c C_WAIT_MAKEROOM text20:"My room" u8:8 text12:""
send c S_WAIT_MAKEROOM i16:4
expect c C_WAIT_LOBY
print finished
wait 20000
)";

// Pixels of the shot's rectangle within `tolerance` of the colour.
int CountColour(const platform::RgbImage& image, int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance)
{
    int count = 0;
    for (int y = y0; y < y1 && y < image.height; ++y)
        for (int x = x0; x < x1 && x < image.width; ++x) {
            const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3];
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
                ++count;
        }
    return count;
}

class WaitRoomEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    testsupport::TempDir dir;
};

TEST_P(WaitRoomEndToEndTest, ChatRoadAndACreatedRoom)
{
    testsupport::WriteFile(dir / "peer.txt", kPeerScript);
    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", GetParam()}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);
    const auto data = dir / "data";
    ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--port", std::to_string(base)})
                  .exitCode,
              0);
    testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                   "\nbroker_port_base = " + std::to_string(base) + "\n");

    // The waits leave the peer time to answer: the clock of --fast runs as fast as the frames are drawn.
    const auto shot = dir / "log.png";
    testsupport::WriteFile(dir / "script.txt", "wait-screen 4 100\nwait 400\ntype hello\nkey Return\nwait 400\n"
                                               "snapshot " + shot.string() + "\n"
                                               "keydown Control\nkey C\nkeyup Control\nwait 20\n"
                                               "type My room\nkey Return\nkey Return\nwait-screen 5 2000\nquit\n");
    const auto result = testsupport::RunProgram({BinPath(GetParam()).string(), "--headless", "--fast", "--settings",
                                                 (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                                 (dir / "script.txt").string(), "--enter-screen", "4", "--cipher-seed", "0",
                                                 "--player", "tester", kToken},
                                                // The input method's glyphs are read from the working folder.
                                                data);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const auto four = result.out.find("screen 4\n");
    ASSERT_NE(four, std::string::npos) << result.out;
    EXPECT_NE(result.out.find("screen 5\n", four), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("error "), std::string::npos) << result.out;
    EXPECT_TRUE(peer.WaitForLine("finished", 10s)) << "the peer saw every frame it expected";

    // The echoed line is the newest of the ten shown log lines (y 402), in the colour of the own lines.
    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_GT(CountColour(image, 20, 402, 400, 418, 239, 227, 174, 8), 20) << "the line is drawn in the log";
    EXPECT_EQ(CountColour(image, 20, 387, 400, 401, 239, 227, 174, 8), 0) << "and only once";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WaitRoomEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
