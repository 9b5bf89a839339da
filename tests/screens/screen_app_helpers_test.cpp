// The small helpers screens share on the application object: the S_WAIT_LOGIN answer, the way back to
// the waiting room, the composition window parked off the frame, and the direct error-screen entry.
#include <cstring>

#include "client/net/message.h"
#include "client/screens/back_to_wait.h"
#include "client/screens/ime_window.h"
#include "client/screens/wait_login.h"
#include "client/variant/build_profile.h"
#include "platform/window.h"
#include "tests/screens/screen_fixture.h"

namespace {

using ScreenHelpersTest = ScreenTest;

TEST_P(ScreenHelpersTest, WaitLoginAnswerCountsAsTheGameLoginEitherWay)
{
    const struct {
        std::vector<std::uint8_t> body;
        int result;
        int pending;
        int gameLoginOk;
    } rows[] = {
        {{0}, 0, 0, 1},
        {{1}, 1, kModeError, 1},
        {{0xFF}, 0xFF, kModeError, 1},
        {{}, -1, 0, 0},   // a body without its code byte is dropped
    };
    for (const auto& row : rows) {
        App().m_iPendingMode = 0;
        App().m_iErrorCode = 0;
        App().m_bGameLoginOk = 0;
        EXPECT_EQ(OnWaitLogin(App(), row.body.data(), static_cast<int>(row.body.size())), row.result);
        EXPECT_EQ(App().m_iPendingMode, row.pending);
        EXPECT_EQ(App().m_iErrorCode, row.pending ? kErrorLoginRefused : 0);
        EXPECT_EQ(App().m_bGameLoginOk, row.gameLoginOk);
    }
}

TEST_P(ScreenHelpersTest, BackToTheWaitingRoomEmptiesThePageAndAsksTheServer)
{
    CServerData& data = *App().m_pServerData;
    data.m_awRoomNumber[2] = 17;
    std::strcpy(data.m_aszRoomTitle[2], "old room");
    data.m_abyRoomState[2] = 1;
    Enter(kModeRoom);
    AllSent(50);   // the room asks for its state on entry

    BackToWaitingRoom(App());

    EXPECT_EQ(data.m_awRoomNumber[2], 0);
    EXPECT_STREQ(data.m_aszRoomTitle[2], "");
    EXPECT_EQ(data.m_abyRoomState[2], CServerData::kRoomStateEmpty);
    const auto sent = NextSent();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->id, C_LOBY_WAIT);
    EXPECT_TRUE(sent->body.empty());
    EXPECT_EQ(App().m_iPendingMode, kModeWait);
    EXPECT_EQ(App().m_iFadeLevel, 1);
}

TEST_P(ScreenHelpersTest, CompositionWindowIsParkedOffTheFrame)
{
    App().m_pEdit->MoveWindow(168, 93, 640, 20);
    ParkImeWindow(App(), kImeParkRoom);
    ASSERT_TRUE(m_window->TextInputCaret());
    EXPECT_EQ(m_window->TextInputCaret()->x, 6500);
    EXPECT_EQ(m_window->TextInputCaret()->y, 4900);
    // The entry line itself stays where the screen put it.
    EXPECT_EQ(App().m_pEdit->X(), 168);
    EXPECT_EQ(App().m_pEdit->Y(), 93);

    ParkImeWindow(App(), kImeParkScreen);
    EXPECT_EQ(m_window->TextInputCaret()->x, 6000);
    EXPECT_EQ(m_window->TextInputCaret()->y, 6000);
}

TEST_P(ScreenHelpersTest, DirectErrorEntryReplacesAPendingErrorAndKeepsTheConnection)
{
    Enter(kModeServer);
    AllSent();   // the screen's own requests on entry (server list, notice)
    // An error screen already pending, as FailToErrorScreen leaves it (without closing anything here).
    App().m_iPendingMode = kModeError;
    App().m_iErrorCode = kErrorConnectionLost;
    App().m_iFadeLevel = 16;

    App().EnterErrorDirect(kErrorLoginRefused);
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorLoginRefused);
    EXPECT_EQ(App().m_iFadeLevel, 1);
    EXPECT_EQ(App().m_bFadingIn, 0);

    App().m_pMessage->SetMessage(C_LGIN_ALIVE);
    App().m_pMessage->SendMessage1(0, 0);
    const auto sent = NextSent();
    ASSERT_TRUE(sent) << "the game connection is still open";
    EXPECT_EQ(sent->id, C_LGIN_ALIVE);
}

TEST_P(ScreenHelpersTest, SecondProgramEntersItsScreenErrorsDirectly)
{
    // A refused S_WAIT_LOGIN on the server selection screen while another error is pending.
    Enter(kModeServer);
    App().FailToErrorScreen(kErrorConnectionLost);
    if (Profile().directErrorEntry)
        App().EnterErrorDirect(kErrorLoginRefused);
    else
        App().FailToErrorScreen(kErrorLoginRefused);
    EXPECT_EQ(App().m_iErrorCode, GetParam() == &kHalcyraProfile ? kErrorLoginRefused : kErrorConnectionLost);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ScreenHelpersTest, testing::ValuesIn(kBothProfiles));

}  // namespace
