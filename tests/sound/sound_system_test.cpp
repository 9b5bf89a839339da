// CSoundSystem over the null back end, with wave files from the data generator.
#include <gtest/gtest.h>

#include "client/sound/sound_system.h"
#include "platform/backends/headless_window.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;
using Kind = SoundCall::Kind;

// Each test gets its own data folder and a headless window whose null back end records the sound
// calls. The tests create CSoundSystem as a local, so it is destroyed before the window it was
// given.
class SoundSystemTest : public testing::Test {
protected:
    void SetUp() override { SetDataFolder(dir.path().string()); }
    void TearDown() override { SetDataFolder(""); }

    // mkdata wav NAME ARGS...; the sample bytes of a default tone are 22050 * 0.1 * 2.
    void MakeWav(const std::string& name, std::vector<std::string> args = {})
    {
        // The program, command and path go in front, so the caller's options keep their order at
        // the end. A failed ASSERT here leaves only this helper; the calling test carries on.
        args.insert(args.begin(), {testsupport::BinPath("mkdata").string(), "wav", (dir / name).string()});
        ASSERT_EQ(testsupport::RunProgram(args).exitCode, 0) << name;
    }

    std::vector<Kind> Kinds() const
    {
        std::vector<Kind> kinds;
        for (const auto& call : sound().Calls()) kinds.push_back(call.kind);
        return kinds;
    }
    // Looked up through the window on each call, so a test that replaces the window reads the new
    // back end's calls.
    NullSound& sound() const { return window->NullSoundBackend(); }

    static constexpr std::size_t kToneBytes = 4410;
    testsupport::TempDir dir;
    std::unique_ptr<HeadlessWindow> window = std::make_unique<HeadlessWindow>(WindowOptions{});
};

// Loading creates the wave once, and each play then reuses it. The second argument of PlayEffect
// is the loop switch: 0 is recorded as false, 1 as true.
TEST_F(SoundSystemTest, EffectsPlayByIdFromTheirStart)
{
    MakeWav("Push1.wav");
    CSoundSystem system(*window);
    EXPECT_EQ(system.m_bSoundOk, 1);
    EXPECT_EQ(system.m_bMusicOk, 1);
    system.LoadEffect(1, "Push1.wav");
    CSoundBuffer* played = system.PlayEffect(1, 0);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->m_nRate, 22050u);
    EXPECT_EQ(played->m_nBytes, kToneBytes);
    EXPECT_EQ(system.PlayEffect(1, 1), played) << "one voice per id: the same buffer starts over";
    // One create and two plays: starting the sound again records neither a new wave nor a stop in
    // between.
    ASSERT_EQ(sound().Calls().size(), 3u);
    EXPECT_EQ(sound().Calls()[0].kind, Kind::CreateWave);
    EXPECT_EQ(sound().Calls()[0].bytes, kToneBytes);
    EXPECT_EQ(sound().Calls()[1].kind, Kind::PlayWave);
    EXPECT_FALSE(sound().Calls()[1].loop);
    EXPECT_EQ(sound().Calls()[2].wave, sound().Calls()[1].wave);
    EXPECT_TRUE(sound().Calls()[2].loop);
    EXPECT_EQ(system.PlayEffect(99, 0), nullptr) << "an id without a sound";

    system.StopEffect(1);
    system.RemoveEffect(1);
    EXPECT_EQ(Kinds().back(), Kind::DestroyWave);
    EXPECT_EQ(system.PlayEffect(1, 0), nullptr);
}

// The switch affects playing, not loading: the wave is created before it is turned off, and
// PlayEffect then returns null for a loaded id. Callers must therefore expect null even for ids
// they loaded.
TEST_F(SoundSystemTest, SwitchedOffEffectsPlayNothing)
{
    MakeWav("Turn.wav");
    CSoundSystem system(*window);
    system.LoadEffect(21, "Turn.wav");
    system.m_bEffectsOn = 0;
    EXPECT_EQ(system.PlayEffect(21, 0), nullptr);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::CreateWave}));
}

// The second load is dropped before any wave is created, hence the single recorded call. At 200 ms
// b.wav would hold 8820 bytes, so 4410 shows that a.wav was kept.
TEST_F(SoundSystemTest, SameIdTwiceKeepsTheFirstSound)
{
    MakeWav("a.wav");
    MakeWav("b.wav", {"--ms", "200"});
    CSoundSystem system(*window);
    system.LoadEffect(1001, "a.wav");
    system.LoadEffect(1001, "b.wav");
    ASSERT_EQ(sound().Calls().size(), 1u);
    EXPECT_EQ(system.PlayEffect(1001, 0)->m_nBytes, kToneBytes);
    EXPECT_EQ(system.m_pEffects.size(), 1u);
    EXPECT_EQ(system.m_pEffects.begin()->second->m_iTypeId, 1);
    EXPECT_EQ(system.m_pEffects.begin()->second->m_iSubId, 1);
}

// One damaged or unusual file: `args` are the generator options that produce it, and `bytes` is
// the sample size the back end must receive.
struct BadWave {
    const char* name;
    std::vector<std::string> args;
    std::size_t bytes;   // 0: not loaded
};

class SoundBadWaveTest : public SoundSystemTest, public testing::WithParamInterface<BadWave> {};

// A file that fails to load still registers its id: PlayEffect returns a buffer whose m_pBuffer is
// 0 and records no call. An id that was never loaded gives null instead.
TEST_P(SoundBadWaveTest, LoadsOnlyWhatIsSound)
{
    const BadWave& c = GetParam();
    MakeWav("x.wav", c.args);
    CSoundSystem system(*window);
    system.LoadEffect(30, "x.wav");
    CSoundBuffer* buffer = system.PlayEffect(30, 0);
    ASSERT_NE(buffer, nullptr) << "the id keeps its place, silent or not";
    if (c.bytes == 0) {
        EXPECT_EQ(buffer->m_pBuffer, 0) << c.name;
        EXPECT_TRUE(sound().Calls().empty()) << c.name;
    } else {
        ASSERT_EQ(sound().Calls().size(), 2u) << c.name;
        EXPECT_EQ(sound().Calls()[0].bytes, c.bytes) << c.name;
        // Checks the stored samples as well as the announced size, so a clamped length has to
        // match the data handed over.
        EXPECT_EQ(sound().WaveSamples(sound().Calls()[0].wave).size(), c.bytes);
    }
}

// The declared 1000000 bytes are cut to the 4410 present. 8-bit stereo comes to the same size as
// the default tone: 2205 frames of two one-byte samples are 4410 bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, SoundBadWaveTest,
    testing::Values(BadWave{"not PCM", {"--format-tag", "3"}, 0},
                    BadWave{"no data chunk", {"--no-data"}, 0},
                    BadWave{"data size past the end", {"--data-size", "1000000"}, 4410},
                    BadWave{"three channels", {"--channels", "3"}, 0},
                    BadWave{"8-bit stereo", {"--bits", "8", "--channels", "2"}, 4410}));

// PlayMusic sends its stop even when the new file cannot be found, so asking for a missing tune
// still ends in silence.
TEST_F(SoundSystemTest, MissingFilesAreSilent)
{
    CSoundSystem system(*window);
    system.LoadEffect(50, "logo.wav");
    system.PlayMusic("GM12.mid", 1);
    EXPECT_FALSE(system.m_pSegment);
    EXPECT_EQ(sound().Music(), "");
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::StopMusic}));
}

// Every PlayMusic here records a stop and then a play, even the first with nothing playing, which
// is why the plays are calls 1 and 3.
TEST_F(SoundSystemTest, MusicReplacesMusic)
{
    testsupport::WriteFile(dir / "GM02.mid", "MThd");
    testsupport::WriteFile(dir / "GM04.mid", "MThd");
    CSoundSystem system(*window);
    system.PlayMusic("GM02.mid", 1);
    system.PlayMusic("GM04.mid", 0);
    EXPECT_TRUE(system.m_pSegment);
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::StopMusic, Kind::PlayMusic, Kind::StopMusic, Kind::PlayMusic}));
    EXPECT_EQ(sound().Calls()[1].path, (dir / "GM02.mid").string());
    EXPECT_TRUE(sound().Calls()[1].loop);
    EXPECT_FALSE(sound().Calls()[3].loop);

    // With m_bMusicOn at 0, PlayMusic returns before its stop; turning the switch off does not by
    // itself end the current tune.
    sound().ClearCalls();
    system.m_bMusicOn = 0;
    system.PlayMusic("GM02.mid", 1);
    EXPECT_TRUE(sound().Calls().empty()) << "music switched off";
    EXPECT_EQ(sound().Music(), (dir / "GM04.mid").string()) << "what plays keeps playing";
}

// Turning off only the effects device clears m_bMusicOk too, so music is refused along with
// effects. Unlike a bad file, a load without a device leaves no entry: PlayEffect gives null.
TEST_F(SoundSystemTest, WithoutASoundDeviceNothingIsLoadedOrPlayed)
{
    MakeWav("Push1.wav");
    HeadlessOptions options;
    options.sound.effects = false;
    // The window must be replaced before the system is built, because the system is bound to the
    // window passed to its constructor.
    window = std::make_unique<HeadlessWindow>(WindowOptions{}, options);
    CSoundSystem system(*window);
    EXPECT_EQ(system.m_bSoundOk, 0);
    EXPECT_EQ(system.m_bMusicOk, 0);
    system.LoadEffect(1, "Push1.wav");
    EXPECT_EQ(system.PlayEffect(1, 0), nullptr);
    testsupport::WriteFile(dir / "GM02.mid", "MThd");
    system.PlayMusic("GM02.mid", 1);
    EXPECT_TRUE(sound().Calls().empty());
}

// The inner scope runs the destructor while the window still exists, so its back end can be asked
// what is left. Two ids are loaded so that freeing must reach beyond the first entry.
TEST_F(SoundSystemTest, DestructionStopsTheMusicAndFreesEveryWave)
{
    MakeWav("a.wav");
    testsupport::WriteFile(dir / "GM02.mid", "MThd");
    {
        CSoundSystem system(*window);
        system.LoadEffect(0, "a.wav");
        system.LoadEffect(1, "a.wav");
        system.PlayMusic("GM02.mid", 1);
    }
    EXPECT_EQ(sound().LiveWaves(), 0u);
    EXPECT_EQ(sound().Music(), "");
}

}  // namespace
