// Both programs as real processes, started in the shop or on the result screen with the test peer as
// their server: the shop's leave request as the server deciphers it and the answer that leads to the
// waiting room; the result screen's leave button, a refusal, a second try and the way back to the room.
#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "tests/screens/peer_road.h"

namespace {

class ShopResultEndToEndTest : public testing::TestWithParam<const char*> {
protected:
    // Starts the peer with this conversation and writes a data folder with the screens' pictures for it.
    void StartPeer(const std::string& conversation)
    {
        road.Start("listen-broker b\naccept-broker b c\n" + conversation, GetParam(), {"shop-result"});
    }

    testsupport::ProcessResult RunClient(const std::string& script, int screen, bool fast)
    {
        std::vector<std::string> options = {"--cipher-seed", "0"};
        if (fast) options.push_back("--fast");
        return road.Run(script, screen, options);
    }

    // The client ended well and the server heard the whole conversation.
    void ExpectConversationDone(const testsupport::ProcessResult& result)
    {
        EXPECT_EQ(result.exitCode, 0) << result.out;
        EXPECT_TRUE(road.Reached("done")) << testing::PrintToString(road.peer.Lines());
    }

    PeerRoad road;
};

TEST_P(ShopResultEndToEndTest, ShopLeavesForTheWaitingRoom)
{
    // The leave request carries no money change and four empty slots, enciphered with the counters a
    // login leaves.
    ASSERT_NO_FATAL_FAILURE(StartPeer("counters c 0\n"
                                      "expect c C_SHOP_WAIT i32:0 u8:0 u8:0 u8:0 u8:0\n"
                                      "send c S_SHOP_WAIT u8:0\n"
                                      "print done\n"
                                      "wait 3600000\n"));
    const auto shot = road.dir / "shop.png";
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
    ASSERT_NO_FATAL_FAILURE(StartPeer("expect c C_PLAY_CHAT\n"
                                      "send c S_PLAY_CHAT u8:1\n"
                                      "expect c C_PLAY_CHAT\n"
                                      "send c S_PLAY_CHAT u8:0\n"
                                      "expect c C_CHAT_STATUS\n"
                                      "print done\n"
                                      "wait 3600000\n"));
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
