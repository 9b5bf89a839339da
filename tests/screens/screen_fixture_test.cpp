// The screen fixture itself: what the client sends comes back as the server reads it.
#include "client/net/message.h"
#include "tests/screens/screen_fixture.h"

namespace {

using ScreenFixtureTest = ScreenTest;

TEST_P(ScreenFixtureTest, PlainAndEncipheredBodiesComeBackAsTheServerReadsThem)
{
    // Client and peer counters must match or the second body would not decipher; 7 replaces the 0
    // set by SetUp.
    SyncCipher(7);
    CMessage& message = *App().m_pMessage;
    message.SetMessage(C_LGIN_ALIVE);
    message.SendMessage1(0, 0);
    message.SetMessage(C_LOBY_BOARDLIST);
    message.Body().PutU16(0x1234);
    message.SendMessage1(0, 1);

    const auto plain = NextSent();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->id, C_LGIN_ALIVE);
    EXPECT_TRUE(plain->body.empty());
    const auto secret = NextSent();
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->id, C_LOBY_BOARDLIST);
    // Deciphering keeps the padding, so the size has only a lower bound; 0x1234 arrives high byte
    // first, as 0x12, 0x34.
    ASSERT_GE(secret->body.size(), 2u);
    EXPECT_EQ(secret->body[0], 0x12);
    EXPECT_EQ(secret->body[1], 0x34);
    // Passes once 50 ms go by without a third frame.
    EXPECT_TRUE(SentIds(50).empty());
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScreenFixtureTest, testing::ValuesIn(kBothProfiles));

}  // namespace
