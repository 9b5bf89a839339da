// Two clients of one program in one room, as real processes started in the room (the master in slot 0,
// a player in slot 1) with the test peer's room as their server: the master chats and the other shows
// the line, the master changes the map and the other sees it, the other picks team 1 and declares
// himself ready within the room's 600-tick reminder, and the master's Start takes both to the loading
// screen. The scripts wait on the frames the room sends, so the two runs meet whatever their speed.
#include <gtest/gtest.h>

#include <optional>

#include "platform/png_file.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789ABCDE";

// The room of the game server, its members the two connections: the master's first, then the other's.
// Both clients start with the cipher counters at 9, as a login would have set them.
constexpr const char* kPeerScript = R"(timeout 60000
listen-broker b
accept-broker b m
counters m 9
room-create m alice
print master-in
accept-broker b o
counters o 9
room-join o bob
serve-room C_CHAT_START
print started
wait 3600000
)";

// The master (frames: 5301 chat line, 5321 team, 5331 map, 5361 ready).
constexpr const char* kMasterScript = R"(wait-screen 5 100
wait-recv 5321 4000
type hello
key Return
wait-recv 5301 4000
click 450 336
wait 3
click 450 179
wait-recv 5331 4000
wait-recv 5361 4000
wait-recv 5301 4000
click 40 462
wait-screen 9 4000
)";

// The other player: a snapshot once the room has faded in, team 1 (button 20), Ready, then a snapshot once
// the master's line and map are in, and a line back that tells the master so.
constexpr const char* kPlayerScript = R"(wait-screen 5 100
wait-recv 5203 4000
wait 20
snapshot @DIR@/before.png
click 60 335
wait-recv 5321 4000
click 40 462
wait-recv 5361 4000
wait-recv 5301 4000
wait-recv 5331 4000
wait 3
snapshot @DIR@/after.png
type seen
key Return
wait-screen 9 4000
)";

std::string WithDir(std::string text, const std::filesystem::path& dir)
{
    const std::string marker = "@DIR@";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.replace(at, marker.size(), dir.string());
    return text;
}

// Pixels of the rectangle that differ between two shots of the same size.
int DifferentPixels(const platform::RgbImage& a, const platform::RgbImage& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)) * 3;
            if (a.rgb[at] != b.rgb[at] || a.rgb[at + 1] != b.rgb[at + 1] || a.rgb[at + 2] != b.rgb[at + 2]) ++count;
        }
    return count;
}

class RoomChatEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    // A data folder of its own for each client: the room's pictures and the input method's glyphs.
    std::filesystem::path MakeData(const std::string& name, int port)
    {
        const auto data = dir / name;
        EXPECT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--port",
                                           std::to_string(port)})
                      .exitCode,
                  0);
        EXPECT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "room", data.string()}).exitCode, 0);
        return data;
    }

    bool StartClient(testsupport::ChildProcess& client, const std::filesystem::path& data, const std::string& script,
                     int slot)
    {
        const auto scriptPath = data / "script.txt";
        testsupport::WriteFile(scriptPath, script);
        // The input method's glyphs are read from the working folder.
        return client.Start({BinPath(GetParam()).string(), "--headless", "--fast", "--settings",
                             (dir / "client.cfg").string(), "--data", data.string(), "--script", scriptPath.string(),
                             "--enter-screen", "5", "--room-slot", std::to_string(slot), "--cipher-seed", "9", kToken},
                            data);
    }

    testsupport::TempDir dir;
};

TEST_P(RoomChatEndToEndTest, ChatMapTeamReadyAndStart)
{
    testsupport::WriteFile(dir / "peer.txt", kPeerScript);
    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program", GetParam()}));
    const int base = testsupport::PeerListenPort(peer);
    ASSERT_GT(base, 0);
    testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                   "\nbroker_port_base = " + std::to_string(base) + "\n");
    const auto masterData = MakeData("master", base);
    const auto playerData = MakeData("player", base);

    testsupport::ChildProcess master;
    ASSERT_TRUE(StartClient(master, masterData, kMasterScript, 0));
    ASSERT_TRUE(peer.WaitForLine("master-in", 60s)) << testing::PrintToString(peer.Lines());
    testsupport::ChildProcess player;
    ASSERT_TRUE(StartClient(player, playerData, WithDir(kPlayerScript, dir.path()), 1));

    EXPECT_TRUE(peer.WaitForLine("started", 60s)) << testing::PrintToString(peer.Lines());
    EXPECT_TRUE(master.WaitForLine("screen 9", 60s)) << testing::PrintToString(master.Lines());
    EXPECT_TRUE(player.WaitForLine("screen 9", 60s)) << testing::PrintToString(player.Lines());
    const auto masterExit = master.Wait(60s);
    const auto playerExit = player.Wait(60s);
    peer.Kill();
    EXPECT_EQ(masterExit, std::optional<int>(0)) << testing::PrintToString(master.Lines());
    EXPECT_EQ(playerExit, std::optional<int>(0)) << testing::PrintToString(player.Lines());

    // The other player's row of the master (slot 0, the status column from x 168) shows the line, and
    // the map list's box shows the new map's name.
    platform::RgbImage before, after;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((dir / "before.png").string(), before, &error)) << error;
    ASSERT_TRUE(platform::ReadPng((dir / "after.png").string(), after, &error)) << error;
    ASSERT_EQ(before.width, after.width);
    EXPECT_GT(DifferentPixels(before, after, 168, 93, 330, 110), 20) << "the master's line in his row";
    EXPECT_GT(DifferentPixels(before, after, 392, 328, 628, 345), 20) << "the map list shows the new map";
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, RoomChatEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
