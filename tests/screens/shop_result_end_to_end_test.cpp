// Both programs as real processes, started in the shop or on the result screen with the test peer as
// their server: the shop's leave request as the server deciphers it and the answer that leads to the
// waiting room; the result screen's leave button, a refusal, a second try and the way back to the room.
#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "tests/support/test_support.h"

namespace {

using testsupport::BinPath;
using namespace std::chrono_literals;

constexpr const char* kToken = "0123456789ABCDE";

class ShopResultEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    // Starts the peer with this conversation and writes a data folder with the screens' pictures for it.
    void StartPeer(const std::string& conversation)
    {
        testsupport::WriteFile(dir / "peer.txt", "listen-broker b\naccept-broker b c\n" + conversation);
        ASSERT_TRUE(peer.Start({BinPath("testpeer").string(), "run", (dir / "peer.txt").string(), "--program",
                                GetParam()}));
        const int base = testsupport::PeerListenPort(peer);
        ASSERT_GT(base, 0);
        ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "startup", data.string(), "--port",
                                           std::to_string(base), "--no-ime"})
                      .exitCode,
                  0);
        ASSERT_EQ(testsupport::RunProgram({BinPath("mkdata").string(), "shop-result", data.string()}).exitCode, 0);
        testsupport::WriteFile(dir / "client.cfg", "launch_token = " + std::string(kToken) +
                                                       "\nbroker_port_base = " + std::to_string(base) + "\n");
    }

    testsupport::ProcessResult RunClient(const std::string& script, int screen, bool fast)
    {
        testsupport::WriteFile(dir / "script.txt", script);
        std::vector<std::string> args = {BinPath(GetParam()).string(), "--headless", "--settings",
                                         (dir / "client.cfg").string(), "--data", data.string(), "--script",
                                         (dir / "script.txt").string(), "--enter-screen", std::to_string(screen),
                                         "--cipher-seed", "0"};
        if (fast) args.push_back("--fast");
        args.push_back(kToken);
        return testsupport::RunProgram(args);
    }

    // The client ended well and the server heard the whole conversation.
    void ExpectConversationDone(const testsupport::ProcessResult& result)
    {
        EXPECT_EQ(result.exitCode, 0) << result.out;
        EXPECT_TRUE(peer.WaitForLine("done", 10s)) << testing::PrintToString(peer.Lines());
        peer.Kill();
    }

    testsupport::TempDir dir;
    std::filesystem::path data = dir / "data";
    testsupport::ChildProcess peer;
};

TEST_P(ShopResultEndToEndTest, ShopLeavesForTheWaitingRoom)
{
    // The leave request carries no money change and four empty slots, enciphered with the counters a
    // login leaves.
    StartPeer("counters c 0\n"
              "expect c C_SHOP_WAIT i32:0 u8:0 u8:0 u8:0 u8:0\n"
              "send c S_SHOP_WAIT u8:0\n"
              "print done\n"
              "wait 5000\n");
    const auto shot = dir / "shop.png";
    // An item picked in the grid, then the leave button.
    const auto result = RunClient("wait-screen 3 100\n"
                                  "wait 20\n"
                                  "click 100 130\n"
                                  "wait 3\n"
                                  "snapshot " + shot.string() + "\n"
                                  "click 600 462\n"
                                  "wait-screen 4 100000\n"
                                  "quit\n",
                                  3, true);
    ExpectConversationDone(result);
    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng(shot.string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
}

TEST_P(ShopResultEndToEndTest, ResultLeavesAgainAfterARefusalAndReturnsToTheRoom)
{
    StartPeer("expect c C_PLAY_CHAT\n"
              "send c S_PLAY_CHAT u8:1\n"
              "expect c C_PLAY_CHAT\n"
              "send c S_PLAY_CHAT u8:0\n"
              "expect c C_CHAT_STATUS\n"
              "print done\n"
              "wait 5000\n");
    // Real time: the refusal is in before the second Enter. Keys reach the screen once it has faded in.
    const auto result = RunClient("wait-screen 7 100\n"
                                  "wait 20\n"
                                  "key Return\n"
                                  "wait 10\n"
                                  "key Return\n"
                                  "wait-screen 5 200\n"
                                  "quit\n",
                                  7, false);
    ExpectConversationDone(result);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ShopResultEndToEndTest, testing::Values("quorvane2", "halcyra"));

}  // namespace
