// The logo, notice, movie, exit and error screens inside the application.
#include "client/screens/small_screens.h"
#include "platform/key_table.h"
#include "tests/app/app_fixture.h"

namespace {

// Puts the real small screens into the application that AppTest sets up, then drives them by
// direct updates and window messages, with no main loop. A test enters a screen, steps it with
// Updates and reads what the screen asked for from m_iPendingMode or m_bClosing.
class SmallScreensTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The base SetUp has to come first, because the screens are stored in the mode table of
        // g_pApp.
        for (const int id : {kModeError, kModeLogo, kModeNotice, kModeExit, kModeMovie})
            g_pApp->m_apModes[static_cast<std::size_t>(id)] = CreateScreenFor(id);
    }

    static std::unique_ptr<GMode> CreateScreenFor(int id);

    // The cast is unchecked, so T must be the class CreateScreenFor builds for that id.
    template <class T>
    T& Screen(int id) { return static_cast<T&>(*App().Mode(id)); }

    // Runs `n` updates of the current screen.
    void Updates(int n)
    {
        // The current mode is looked up again on every pass. A requested switch is not carried out
        // here, so m_iPendingMode can still be read afterwards.
        for (int i = 0; i < n; ++i) App().Mode(App().m_iMode)->Update();
    }
};

std::unique_ptr<GMode> SmallScreensTest::CreateScreenFor(int id)
{
    switch (id) {
    case kModeError: return std::make_unique<GErrorMode>();
    case kModeLogo: return std::make_unique<GLogoMode>();
    case kModeNotice: return std::make_unique<GNoticeMode>();
    case kModeExit: return std::make_unique<GExitMode>();
    // Stands for kModeMovie. Another id added to the list in SetUp needs its own case, or it gets
    // a movie screen.
    default: return std::make_unique<GMovieMode>();
    }
}

TEST_P(SmallScreensTest, LogoRunsItsStatesThenAsksForTheServerSelection)
{
    Enter(kModeLogo);
    int ticks = 0;
    // The limit of 400 ends the loop if the logo never asks for a screen.
    while (App().m_iPendingMode == 0 && ticks < 400) {
        Updates(1);
        ++ticks;
    }
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
    // 11 + 25 + 31 + 25 + 25 + 21 + 25 ticks to state 10, and one more to ask.
    EXPECT_EQ(ticks, 164);
    EXPECT_EQ(App().m_pGraphics->OutputState() % 2, 0) << "full brightness: the plain conversion";
}

TEST_P(SmallScreensTest, KeyDuringTheLogoFadeJumpsAhead)
{
    Enter(kModeLogo);
    // State 0 takes 11 ticks and state 1 the next 25, so tick 15 is well inside state 1.
    Updates(15);   // inside the first fade
    auto& logo = Screen<GLogoMode>(kModeLogo);
    ASSERT_EQ(logo.m_iLogoState, 1);
    ASSERT_EQ(App().m_pGraphics->OutputState() % 2, 1) << "a brightness table while fading";
    // The key only restores the brightness at once; the request for the next screen follows in the
    // next update.
    App().OnWindowMessage(platform::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(App().m_pGraphics->OutputState() % 2, 0) << "full brightness at once";
    EXPECT_EQ(App().m_iPendingMode, 0);
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
}

TEST_P(SmallScreensTest, ClickOnTheNoticeAtTickTenSwitchesAtTickEleven)
{
    Enter(kModeNotice);
    Updates(10);
    App().OnWindowMessage(platform::WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(App().m_iPendingMode, 0);
    Updates(1);
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
}

TEST_P(SmallScreensTest, MovieThatCannotPlayIsSkipped)
{
    // No update is run: entering the screen is enough to make the request.
    App().SwitchMode(kModeMovie);
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
    EXPECT_EQ(g_pMoviePlayer, nullptr);
}

TEST_P(SmallScreensTest, ExitClosesFromTheFirstTick)
{
    Enter(kModeExit);
    App().OnWindowMessage(platform::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(App().m_bClosing, 0) << "no key before the first tick";
    Updates(1);
    EXPECT_EQ(App().m_bClosing, 1);
}

TEST_P(SmallScreensTest, ErrorScreenShowsTheTextOfItsCodeAndEndsOnItsButton)
{
    // Set before entering, since the dialog opened on entry takes its picture number from the
    // code.
    App().m_iErrorCode = kErrorDataMissing;
    Enter(kModeError);
    ASSERT_EQ(App().m_pDialogs->IsOpen(), 1);
    EXPECT_EQ(App().m_pDialogs->Top()->m_nPicture, 300 + kErrorDataMissing);
    int seconds = 0;
    while (App().m_pDialogs->IsOpen() && seconds < 20) {
        // Each dispatched timer message stands for one second, so the test doesn't wait in real
        // time.
        m_window->Queue().Dispatch({platform::WM_TIMER, kTimerSecond, 0, 0});
        ++seconds;
    }
    EXPECT_LE(seconds, GErrorMode::kDialogSeconds + 1) << "the dialog closes after ten seconds";
    EXPECT_GE(seconds, GErrorMode::kDialogSeconds);
    Updates(5);
    EXPECT_EQ(App().m_bClosing, 0) << "the screen stays until its button";
    // The click is posted straight to the event queue, and the next update handles it.
    App().m_pEvents->Post(kUiEventClick, GErrorMode::kCloseButton, 0);
    Updates(1);
    EXPECT_EQ(App().m_bClosing, 1);
    EXPECT_EQ(App().m_pButtons->IsEnabled(GErrorMode::kCloseButton), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, SmallScreensTest, testing::ValuesIn(kBothProfiles));

}  // namespace

namespace {

using ErrorKeysTest = SmallScreensTest;

// Ctrl+X on the error screen ends the program as its button does, once the keys are let go.
TEST_P(ErrorKeysTest, CtrlXClicksTheExitButton)
{
    App().m_iErrorCode = kErrorNoBroker;
    Enter(kModeError);
    const platform::KeyInfo* ctrl = platform::FindKeyByName("LCtrl");
    const platform::KeyInfo* x = platform::FindKeyByName("X");
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(x, nullptr);
    m_window->KeyEvent(*x, true, false, platform::KeyText::ControlOnly);
    m_window->KeyEvent(*x, false, false, platform::KeyText::ControlOnly);
    // KeyEvent only queues messages; they must be dispatched before the update for the screen to
    // see the keys.
    platform::Message m;
    while (m_window->Queue().Peek(m, true)) m_window->Queue().Dispatch(m);
    Updates(1);
    EXPECT_EQ(App().m_bClosing, 0) << "X alone does nothing";

    // Ctrl stays down while X is pressed and let go, so X's key-up arrives with Ctrl held.
    m_window->KeyEvent(*ctrl, true, false, platform::KeyText::ControlOnly);
    m_window->KeyEvent(*x, true, false, platform::KeyText::ControlOnly);
    m_window->KeyEvent(*x, false, false, platform::KeyText::ControlOnly);
    while (m_window->Queue().Peek(m, true)) m_window->Queue().Dispatch(m);
    Updates(1);
    EXPECT_EQ(App().m_bClosing, 1);
}

// The alias shares the fixture, but TEST_P registers the suite under its own name, so it needs its
// own instantiation to run.
INSTANTIATE_TEST_SUITE_P(BothPrograms, ErrorKeysTest, testing::ValuesIn(kBothProfiles));

}  // namespace
