// The application object: fixed steps, fades, screen switching, error codes, music and the relogin.
#include "platform/display_backend.h"
#include "tests/app/app_fixture.h"

namespace {

using GameAppTest = AppTest;

// Sets only the address and the ports; the other fields of the row stay as they were.
void SetRow(CServerRow& row, std::array<std::uint8_t, 4> address, std::uint16_t portBase, std::uint8_t portCount)
{
    std::copy(address.begin(), address.end(), row.abyAddress);
    row.wPortBase = portBase;
    row.byPortCount = portCount;
}

TEST_P(GameAppTest, StepsRunPerElapsedTimeAndKeepTheRemainder)
{
    struct Row {
        int mode;
        int gameSpeed;
        std::uint32_t elapsed;
        int updates;
        std::uint32_t kept;
    };
    const Row rows[] = {
        {kModeWait, 0, 130, 2, 30},     // two steps of 50, 30 ms carried over
        {kModeServer, 0, 130, 1, 30},   // one step per call; the steps beyond are dropped
        {kModeLoading, 0, 130, 1, 30},
        {kModePlay, 1, 130, 3, 10},     // 40 ms steps in the fast battle
        {kModePlay, 0, 130, 2, 30},
        {kModeWait, 0, 49, 0, 49},      // less than a step: nothing
    };
    for (const Row& row : rows) {
        Enter(row.mode);
        App().m_Settings.m_iGameSpeed = row.gameSpeed;
        // Starting the count at the current time makes the elapsed time exactly that of the row,
        // without a remainder from the row before.
        App().m_dwLastTick = platform::Milliseconds();
        // Some screens appear in several rows, so the count starts again for each row.
        ModeOf(row.mode).updates = 0;
        TickAfter(row.elapsed);
        EXPECT_EQ(ModeOf(row.mode).updates, row.updates) << "screen " << row.mode << " after " << row.elapsed;
        // The remainder shows as the distance between the clock and the last step. In the fast
        // battle 130 ms gives three steps of 40 and leaves 130 - 120 = 10.
        EXPECT_EQ(platform::Milliseconds() - App().m_dwLastTick, row.kept) << "screen " << row.mode;
    }
}

TEST_P(GameAppTest, RequestedSwitchFollowsTheFade)
{
    struct Row {
        int from;
        int steps;   // the step on which the switch happens
    };
    // Leaving the waiting room waits for the fade-out; leaving the battle switches on the very
    // next step.
    for (const Row row : {Row{kModeWait, 9}, Row{kModePlay, 1}}) {
        Enter(row.from);
        App().m_Settings.m_iGameSpeed = 0;
        App().m_dwLastTick = platform::Milliseconds();
        App().RequestMode(kModeLobby);
        int steps = 0;
        // The limit of 20 keeps the test from running forever if the switch does not come.
        while (App().m_iMode != kModeLobby && steps < 20) {
            TickAfter(CGameApp::kStepMs);
            ++steps;
        }
        EXPECT_EQ(steps, row.steps) << "from screen " << row.from;
        EXPECT_EQ(App().m_iFadeLevel, CGameApp::kFadeFull);
        EXPECT_EQ(App().m_bFadingIn, 1);
        // The fade-in halves 256 down to 1.
        int fadeSteps = 0;
        while (App().m_bFadingIn && fadeSteps < 20) {
            TickAfter(CGameApp::kStepMs);
            ++fadeSteps;
        }
        // 256, 128, 64, 32, 16, 8, 4, 2, 1: eight halvings.
        EXPECT_EQ(fadeSteps, 8);
        EXPECT_EQ(App().m_iFadeLevel, 1);
    }
}

TEST_P(GameAppTest, SocketErrorFlagGivesCodeSevenOnTheNextTick)
{
    Enter(kModeServer);
    App().m_bSocketError = 2;
    // Tick is called without moving the clock, so no step is due: the flag is handled on each tick
    // and not only when a step runs. It is cleared once handled, or the error would be raised
    // again.
    App().Tick();
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorConnectionLost);
    EXPECT_EQ(App().m_bSocketError.load(), 0);

    // A server close: the error screen in the server selection for both programs.
    App().m_iPendingMode = 0;
    // The code of the first failure is cleared by hand. Otherwise the check below could pass on
    // the old value.
    App().m_iErrorCode = 0;
    App().m_bSocketError = 1;
    App().Tick();
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    EXPECT_EQ(App().m_iErrorCode, kErrorConnectionLost);
    EXPECT_EQ(App().m_bSocketError.load(), 0);
}

TEST_P(GameAppTest, RequestOutsideOneToFourteenChangesNothing)
{
    Enter(kModeWait);
    for (const int n : {0, 15, 20, -1}) {
        // The number comes back unchanged even when it is refused, so the return value does not
        // tell whether a switch was started; the pending mode does.
        EXPECT_EQ(App().RequestMode(n), n);
        EXPECT_EQ(App().m_iPendingMode, 0) << n;
        EXPECT_EQ(App().m_iFadeLevel, 1) << n;
    }
}

TEST_P(GameAppTest, SwitchToTheCurrentScreenDoesNothing)
{
    Enter(kModeLobby);
    // Entering the lobby has already counted a visit, so the later check compares with this value.
    const int visits = App().m_pGameData->HitCount(kModeLobby);
    App().SwitchMode(kModeLobby);
    EXPECT_EQ(ModeOf(kModeLobby).left, 0);
    EXPECT_EQ(ModeOf(kModeLobby).entered, 1);
    EXPECT_EQ(App().m_pGameData->HitCount(kModeLobby), visits);

    App().SwitchMode(kModeWait);
    // A real switch ends the old screen once, enters the new one once, remembers the old one as
    // the previous mode and counts a visit for the new one.
    EXPECT_EQ(ModeOf(kModeLobby).left, 1);
    EXPECT_EQ(ModeOf(kModeWait).entered, 1);
    EXPECT_EQ(App().m_iPrevMode, kModeLobby);
    EXPECT_EQ(App().m_pGameData->HitCount(kModeWait), 1);
}

TEST_P(GameAppTest, SecondFailureWhileTheErrorScreenIsPending)
{
    Enter(kModeWait);
    App().FailToErrorScreen(kErrorLoginRefused);
    // The error screen is already pending here, so this call decides only which of the two codes
    // is kept.
    App().FailToErrorScreen(kErrorConnectionLost);
    EXPECT_EQ(App().m_iPendingMode, kModeError);
    // The first program keeps the first code; the second takes the later one.
    EXPECT_EQ(App().m_iErrorCode, GetParam()->keepFirstErrorCode ? kErrorLoginRefused : kErrorConnectionLost);
}

TEST_P(GameAppTest, ClosingDestroysTheWindowAfterTheTick)
{
    Enter(kModeExit);
    App().m_bClosing = 1;
    // Runs step by step until the application asks for the window's end, with 12 steps as the
    // limit, so the exact length of the fade does not matter.
    for (int i = 0; i < 12 && !m_window->IsDestroyPending(); ++i) TickAfter(CGameApp::kStepMs);
    ASSERT_TRUE(m_window->IsDestroyPending());
    ASSERT_NE(g_pApp, nullptr) << "the object outlives the tick that asked for the window's end";
    // The application is deleted while the events are pumped, not inside its own Tick. From here
    // on App() must not be used, since it would dereference null.
    m_window->PumpEvents();
    EXPECT_EQ(g_pApp, nullptr);
    platform::Message message;
    bool quit = false;
    // Get returns false for the quit message. Other messages may stand before it in the queue, so
    // up to ten are taken.
    for (int i = 0; i < 10 && !quit; ++i) quit = !m_window->Queue().Get(message);
    EXPECT_TRUE(quit) << "the quit message follows";
}

TEST_P(GameAppTest, CloseIsIgnoredInTheRoomTheBattleAndTheLoading)
{
    for (const int mode : {kModeRoom, kModePlay, kModeLoading}) {
        Enter(mode);
        m_window->Queue().Dispatch({platform::WM_CLOSE, 0, 0, 0});
        EXPECT_FALSE(m_window->IsDestroyPending()) << mode;
    }
    Enter(kModeLobby);
    // The same message as above, now in a screen that allows closing, which shows that the screen
    // made the difference.
    m_window->Queue().Dispatch({platform::WM_CLOSE, 0, 0, 0});
    EXPECT_TRUE(m_window->IsDestroyPending());
}

TEST_P(GameAppTest, RepeatedReleasesAtOneSpotAreSwallowedAfterTwentyFive)
{
    // The click filter keeps its state outside the application object, so a new fixture does not
    // clear it.
    ResetClickFilter();
    Enter(kModeLobby);
    // The shift binds tighter than the bitwise or: x is 100 in the low half and y is 200 in the
    // high half.
    const platform::LPARAM at = 100 | 200 << 16;
    for (int i = 0; i < 30; ++i) m_window->Queue().Dispatch({platform::WM_LBUTTONUP, 0, at, 0});
    // The first release starts the row (the last point is the origin, far away).
    EXPECT_EQ(ModeOf(kModeLobby).messages.size(), 26u);
    const platform::LPARAM away = 300 | 200 << 16;
    m_window->Queue().Dispatch({platform::WM_LBUTTONUP, 0, away, 0});
    EXPECT_EQ(ModeOf(kModeLobby).messages.size(), 27u);
}

TEST_P(GameAppTest, ReloginWithoutPortsNeverDivides)
{
    Enter(kModeLobby);
    CServerData& data = *App().m_pServerData;
    const int ip[4] = {127, 0, 0, 9};
    std::copy(ip, ip + 4, data.m_aiGameServerIp);
    data.m_aiServerCount[0] = 1;
    // The row matches the server named in the reply but has a port count of 0, the case in which
    // choosing a port by a remainder would divide by zero.
    SetRow(data.m_aServerRows[0][0], {127, 0, 0, 9}, 1, 0);   // a row with no ports
    // The client is on row 1 while the reply names the server of row 0, so CheckServerChanged sees
    // a different server.
    data.m_iServerIndex = 1;
    g_iZone = 0;
    // The relogin is tried only while this flag is set, and trying clears it.
    g_bReloginOnce = 1;
    ASSERT_TRUE(App().CheckServerChanged());
    TickAfter(CGameApp::kStepMs);
    // Nothing listens on 127.0.0.9:1: the attempt fails and is counted.
    EXPECT_EQ(App().m_iReloginRetries, CGameApp::kReloginRetries - 1);
    EXPECT_EQ(App().m_pReloginThread, nullptr);
    EXPECT_EQ(g_bReloginOnce, 0);
}

TEST_P(GameAppTest, ServerChangeNeedsAnotherAddress)
{
    CServerData& data = *App().m_pServerData;
    EXPECT_FALSE(App().CheckServerChanged()) << "no address in the reply";
    const int ip[4] = {10, 1, 2, 3};
    std::copy(ip, ip + 4, data.m_aiGameServerIp);
    // Row 2 of zone 0 carries the address from the reply. With m_iServerIndex at 2 the client is
    // already there; with 1 it is on another row, and the relogin is armed.
    SetRow(data.m_aServerRows[0][2], {10, 1, 2, 3}, 41820, 2);
    data.m_iServerIndex = 2;
    g_iZone = 0;
    EXPECT_FALSE(App().CheckServerChanged()) << "the server this client is on";
    data.m_iServerIndex = 1;
    EXPECT_TRUE(App().CheckServerChanged());
    EXPECT_EQ(App().m_iReloginState, 0);
    EXPECT_EQ(App().m_iReloginPhase, 1);
    EXPECT_EQ(App().m_iReloginTimeout, CGameApp::kReloginTimeoutSteps);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, GameAppTest, testing::ValuesIn(kBothProfiles));

TEST(MusicTest, FileNamesByScreen)
{
    EXPECT_EQ(MusicFileName(kModeWait, 0), "GM04.mid");
    EXPECT_EQ(MusicFileName(kModeLogo, 0), "GM12.mid");
    // The battle's name comes from the second argument, padded to five digits: 10 becomes 00010.
    EXPECT_EQ(MusicFileName(kModePlay, 10), "stage00010.mid");
    EXPECT_EQ(MusicFileName(kModeMovie, 0), "");
}

TEST(PagePathTest, ScreensWithoutAPageHaveNone)
{
    // The strings are compared by content, since PagePath returns a C string.
    EXPECT_STREQ(PagePath(kModeRoom), "/chat/");
    EXPECT_STREQ(PagePath(kModeServer), "/server/");
    EXPECT_STREQ(PagePath(kModePlay), "");
    EXPECT_STREQ(PagePath(kModeLogo), "");
}

}  // namespace

namespace {

using SwitchDrawTest = AppTest;

TEST_P(SwitchDrawTest, InactiveWindowGetsNoBlankFrameAtASwitch)
{
    const platform::DisplayBackend* display = m_window->Display();
    ASSERT_NE(display, nullptr);
    int presented = display->PresentCount();
    App().SwitchMode(kModeLobby);
    // The frame comes from the switch itself: no tick has run in between. Counts are compared with
    // the value read before, because starting up may have presented frames already.
    EXPECT_EQ(display->PresentCount(), presented + 1) << "the blank frame of the switch";
    App().OnWindowMessage(platform::WM_ACTIVATEAPP, 0, 0);
    presented = display->PresentCount();
    App().SwitchMode(kModeWait);
    EXPECT_EQ(display->PresentCount(), presented);
    TickAfter(CGameApp::kStepMs);
    EXPECT_EQ(display->PresentCount(), presented) << "nothing is drawn while inactive";
}

TEST_P(SwitchDrawTest, EscapeClosesAnOpenDialogAndStopsThere)
{
    Enter(kModeLobby);
    App().m_pDialogs->NewDialog(320, 240, 301, 10, nullptr, nullptr);
    App().OnWindowMessage(platform::WM_KEYDOWN, platform::VK_ESCAPE, 0);
    // Both halves of the key press are taken by the dialog. If the release were let through after
    // the dialog closed, the screen would react to the same key press.
    App().OnWindowMessage(platform::WM_KEYUP, platform::VK_ESCAPE, 0);
    EXPECT_EQ(App().m_pDialogs->IsOpen(), 0);
    EXPECT_TRUE(ModeOf(kModeLobby).messages.empty());
    App().OnWindowMessage(platform::WM_KEYUP, platform::VK_ESCAPE, 0);
    EXPECT_EQ(ModeOf(kModeLobby).messages.size(), 1u) << "without a dialog Esc reaches the screen";
}

TEST_P(SwitchDrawTest, ReloginIsTriedOncePerRunAndNeedsARowInTheSecondProgram)
{
    Enter(kModeLobby);
    CServerData& data = *App().m_pServerData;
    const int ip[4] = {127, 0, 0, 9};
    std::copy(ip, ip + 4, data.m_aiGameServerIp);
    // With no rows the reply's server cannot be looked up, so there is no port for it from the
    // table.
    data.m_aiServerCount[0] = 0;   // no row names the reply's server
    g_iZone = 0;
    g_bReloginOnce = 1;
    ASSERT_TRUE(App().CheckServerChanged());
    TickAfter(CGameApp::kStepMs);
    // A default port of 0 means that the program has none to fall back on.
    if (GetParam()->reloginDefaultPort == 0) {
        // Without a row there is no port: nothing happens and phase 1 stays.
        EXPECT_EQ(g_bReloginOnce, 1);
        EXPECT_EQ(App().m_iReloginPhase, 1);
        return;
    }
    EXPECT_EQ(g_bReloginOnce, 0) << "the default port was tried";
    // The flag is already spent, so arming the relogin by hand and running another step must leave
    // this number as it is.
    const int retries = App().m_iReloginRetries;
    // A later request finds the once flag clear: phase 1 stays without effect.
    App().m_iReloginState = 0;
    App().m_iReloginPhase = 1;
    TickAfter(CGameApp::kStepMs);
    EXPECT_EQ(App().m_iReloginRetries, retries);
    EXPECT_EQ(App().m_iReloginPhase, 1);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SwitchDrawTest, testing::ValuesIn(kBothProfiles));

}  // namespace
