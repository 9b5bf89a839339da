// The waiting room end to end: both programs as real processes with the test peer as their game
// server, started at the waiting room or at the lobby (the test start at a screen). A typed line goes
// out as a chat line, comes back from the server and is drawn in the log; a room is created and
// entered; the lobby's button leads in and Ctrl+X back out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
wait 3600000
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
    // Starts the peer on `script` and writes a data folder (with the input method's glyphs) and the
    // settings for its broker ports; `extra` names further mkdata commands for the folder.
    void StartPeer(const std::string& script, const std::vector<std::string>& extra = {})
    {
        testsupport::WriteFile(dir / "peer.txt", script);
        ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", GetParam()}));
        const int base = testsupport::PeerListenPort(peer);
        ASSERT_GT(base, 0);
        ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--port",
                                           std::to_string(base)})
                      .exitCode,
                  0);
        for (const std::string& command : extra)
            ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), command, data.string()}).exitCode, 0);
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                       "\nbroker_port_base = " + std::to_string(base) + "\n");
    }

    // Runs the client from screen `screen` as the player "tester" on the script.
    testsupport::ProcessResult RunClient(int screen, const std::string& script)
    {
        testsupport::WriteFile(dir / "script.txt", script);
        return testsupport::RunProgram({BinPath(GetParam()).string(), "--headless", "--fast", "--settings",
                                        (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                        (dir / "script.txt").string(), "--enter-screen", std::to_string(screen),
                                        "--cipher-seed", "0", "--player", "tester", kToken},
                                       // The input method's glyphs are read from the working folder.
                                       data);
    }

    testsupport::TempDir dir;
    const std::filesystem::path data = dir / "data";
    testsupport::ChildProcess peer;
};

TEST_P(WaitRoomEndToEndTest, ChatRoadAndACreatedRoom)
{
    StartPeer(kPeerScript);
    // The waits leave the peer time to answer: the clock of --fast runs as fast as the frames are drawn.
    const auto shot = dir / "log.png";
    const auto result = RunClient(4, "wait-screen 4 100\nwait 400\ntype hello\nkey Return\nwait 400\n"
                                     "snapshot " + shot.string() + "\n"
                                     "keydown Control\nkey C\nkeyup Control\nwait 20\n"
                                     "type My room\nkey Return\nkey Return\nwait-screen 5 2000\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const auto four = result.out.find("screen 4\n");
    ASSERT_NE(four, std::string::npos) << result.out;
    EXPECT_NE(result.out.find("screen 5\n", four), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("error "), std::string::npos) << result.out;
    EXPECT_TRUE(peer.WaitForLine("finished", 60s)) << "the peer saw every frame it expected";

    // The echoed line is the newest of the ten shown log lines (y 402), in the colour of the own lines.
    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_GT(CountColour(image, 20, 402, 400, 418, 239, 227, 174, 8), 20) << "the line is drawn in the log";
    EXPECT_EQ(CountColour(image, 20, 387, 400, 401, 239, 227, 174, 8), 0) << "and only once";
}

// The road of a first visit: the lobby's button leads in, the exit button back out.
constexpr const char* kLobbyRoadPeer = R"(listen-broker b
accept-broker b c
counters c 0
lobby-enter c 5000
lobby-options c
lobby-to-wait c
wait-room 1 "first"
serve-wait c C_WAIT_USERLIST
send c S_WAIT_LOGIN u8:0
expect c C_WAIT_CHAT text:"[tester      ] hi all"
send c S_WAIT_CHAT text:"[tester      ] hi all"
expect c C_WAIT_LOBY
print finished
wait 3600000
)";

TEST_P(WaitRoomEndToEndTest, InThroughTheLobbysButtonAndBackWithCtrlX)
{
    StartPeer(kLobbyRoadPeer, {"lobby"});
    // Options of the old form: they belong to nobody, so the lobby asks the server for them.
    testsupport::WriteFile(data / "random.dat", std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    const auto result = RunClient(2, "wait-screen 2 200\nwait 40\nmove 44 466\nwait 3\nclick 44 466\n"
                                     "wait-screen 4 400\nwait 200\ntype hi all\nkey Return\nwait 200\n"
                                     "keydown Control\nkey X\nkeyup Control\nwait-screen 2 400\nquit\n");
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const auto four = result.out.find("screen 4\n");
    ASSERT_NE(four, std::string::npos) << result.out;
    EXPECT_NE(result.out.find("screen 2\n", four), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("error "), std::string::npos) << result.out;
    EXPECT_TRUE(peer.WaitForLine("finished", 60s)) << "the peer saw every frame it expected";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, WaitRoomEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
