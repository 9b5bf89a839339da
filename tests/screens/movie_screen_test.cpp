// The intro movie screen (15), entered directly as nothing in the system enters it: the movie plays on
// the program's clock through the window procedure, and its end, reported with the player's device id,
// leads to the server selection; the sound system leaves another device's end alone.
#include "client/screens/small_screens.h"
#include "client/sound/sound_system.h"
#include "client/widgets/video_player.h"
#include "platform/backends/headless_window.h"
#include "tests/app/app_fixture.h"
#include "tools/mkdata/lib/movie_file.h"

namespace {

class MovieScreenTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        g_pApp->m_apModes[kModeMovie] = std::make_unique<GMovieMode>();
        std::string error;
        ASSERT_TRUE(datagen::WriteMovie(m_dir / "test.avi", datagen::MovieSpec{}, &error)) << error;
    }

    platform::NullSound& Sound() { return static_cast<platform::HeadlessWindow&>(*m_window).NullSoundBackend(); }

    // The main loop on the virtual clock, 10 ms at a time, until `done` holds or `limitMs` have passed;
    // the milliseconds that passed.
    std::uint32_t RunFor(std::uint32_t limitMs, const std::function<bool()>& done)
    {
        const std::uint32_t start = platform::Milliseconds();
        while (!done() && platform::Milliseconds() - start < limitMs) {
            platform::AdvanceVirtualClock(10);
            platform::Message m;
            while (m_window->Queue().Peek(m, true)) m_window->Queue().Dispatch(m);
            App().Tick();
        }
        return platform::Milliseconds() - start;
    }
};

TEST_P(MovieScreenTest, PlaysToItsEndThenGoesToTheServerSelection)
{
    Enter(kModeLobby);   // its music plays on through the movie, which has none
    Sound().ClearCalls();
    App().SwitchMode(kModeMovie);
    ASSERT_NE(g_pMoviePlayer, nullptr);
    EXPECT_EQ(App().m_iPendingMode, 0);

    const std::uint32_t played = RunFor(3000, [&] { return App().m_iPendingMode == kModeServer; });
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
    EXPECT_GE(played, 1000u) << "a second of pictures and sound";
    EXPECT_LT(played, 1200u);
    EXPECT_EQ(g_pMoviePlayer, nullptr) << "finished, stopped and closed";

    bool musicStopped = false, soundPlayed = false;
    for (const auto& call : Sound().Calls()) {
        musicStopped |= call.kind == platform::SoundCall::Kind::StopMusic;
        soundPlayed |= call.kind == platform::SoundCall::Kind::PlayWave;
    }
    const int pictures = static_cast<platform::HeadlessWindow&>(*m_window).HeadlessDisplayBackend()->PresentCount();
    EXPECT_TRUE(soundPlayed) << "the sound track";
    EXPECT_FALSE(musicStopped) << "the movie's end is not the sound system's";
    EXPECT_GE(pictures, 10);

    RunFor(1000, [&] { return App().m_iMode == kModeServer; });
    EXPECT_EQ(App().m_iMode, kModeServer);
}

TEST_P(MovieScreenTest, AnotherDevicesEndIsIgnored)
{
    App().SwitchMode(kModeMovie);
    RunFor(500, [] { return false; });
    ASSERT_NE(g_pMoviePlayer, nullptr);
    App().OnWindowMessage(platform::WM_MUSIC_DONE, CVideoPlayer::kNotifySuccessful, g_pMoviePlayer->m_nDevice + 1);
    EXPECT_NE(g_pMoviePlayer, nullptr);
    EXPECT_EQ(App().m_iPendingMode, 0);
}

TEST_P(MovieScreenTest, AKeyStopsTheMovie)
{
    App().SwitchMode(kModeMovie);
    RunFor(500, [] { return false; });   // past the fade-in, which holds the screen's input
    Sound().ClearCalls();
    App().OnWindowMessage(platform::WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(g_pMoviePlayer, nullptr);
    EXPECT_EQ(App().m_iPendingMode, kModeServer);
    ASSERT_FALSE(Sound().Calls().empty());
    EXPECT_EQ(Sound().Calls().back().kind, platform::SoundCall::Kind::DestroyWave);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, MovieScreenTest, testing::ValuesIn(kBothProfiles));

}  // namespace
