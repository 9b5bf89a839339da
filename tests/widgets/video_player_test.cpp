// The intro movie: test.avi from the data generator, decoded with FFmpeg's libraries, presented scaled
// and centred in every output format on the program's clock, its sound on the window's sound back end,
// and its end reported to the window with the player's device id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "client/render/display.h"
#include "client/widgets/video_player.h"
#include "platform/backends/headless_window.h"
#include "platform/clock.h"
#include "platform/movie_file.h"
#include "platform/paths.h"
#include "platform/png_file.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/movie_file.h"

namespace {

using namespace platform;

struct Rgb {
    int r, g, b;
};

// Colours come through lossy MPEG-4 and the format's bits: near enough is the same colour.
bool Near(Rgb got, Rgb want)
{
    constexpr int kTolerance = 40;
    return std::abs(got.r - want.r) <= kTolerance && std::abs(got.g - want.g) <= kTolerance &&
           std::abs(got.b - want.b) <= kTolerance;
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

Rgb PixelOf(const std::vector<std::uint8_t>& rgb, int width, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

class MovieTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(datagen::WriteMovie(dir / "test.avi", datagen::MovieSpec{}, &error)) << error;
    }
    testsupport::TempDir dir;
};

// The generator's movie: 10 frames at 10 a second, red | blue and green | yellow by turns, a 1 s tone.
TEST_F(MovieTest, PicturesComeScaledInTimeOrderWithTheSoundTrack)
{
    std::string error;
    auto movie = MovieFile::Open((dir / "test.avi").string(), 64, 48, &error);
    ASSERT_NE(movie, nullptr) << error;
    MovieFrame frame;
    std::vector<std::uint32_t> times;
    while (movie->NextFrame(frame)) {
        ASSERT_EQ(frame.rgb.size(), 64u * 48u * 3u);
        const bool even = times.size() % 2 == 0;
        EXPECT_TRUE(Near(PixelOf(frame.rgb, 64, 10, 24), even ? kRed : kGreen)) << times.size();
        EXPECT_TRUE(Near(PixelOf(frame.rgb, 64, 54, 24), even ? kBlue : kYellow)) << times.size();
        times.push_back(frame.timeMs);
    }
    EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(movie->FrameIntervalMs(), 100u);
    EXPECT_NEAR(static_cast<double>(movie->SoundMs()), 1000.0, 50.0);
    EXPECT_EQ(movie->Sound().size() % kMovieSampleBytes, 0u);
}

TEST_F(MovieTest, WhatIsNoMovieDoesNotOpen)
{
    std::string error;
    EXPECT_EQ(MovieFile::Open((dir / "missing.avi").string(), 64, 48, &error), nullptr);
    EXPECT_FALSE(error.empty());
    testsupport::WriteFile(dir / "junk.avi", std::string(5000, 'x'));
    EXPECT_EQ(MovieFile::Open((dir / "junk.avi").string(), 64, 48, &error), nullptr);
    EXPECT_EQ(MovieFile::Open((dir / "test.avi").string(), 0, 48, &error), nullptr);

    datagen::MovieSpec silent;
    silent.sound = false;
    ASSERT_TRUE(datagen::WriteMovie(dir / "silent.avi", silent, &error)) << error;
    const auto movie = MovieFile::Open((dir / "silent.avi").string(), 8, 8, &error);
    ASSERT_NE(movie, nullptr) << error;
    EXPECT_TRUE(movie->Sound().empty());
}

// Each chunk of a sound track costs the reader a step, however little it holds: a track in more chunks
// than a movie has is refused (three million would hold the window thread for seconds), one just within
// the limit plays. A link to a movie is not followed.
TEST_F(MovieTest, ASoundTrackInTooManyChunksOrALinkIsNoMovie)
{
    struct Case {
        int frames;           // at 10 a second: 2205 chunks of one sample each
        bool opens;
    };
    static_assert(45 * 2205 <= kMaxMovieSoundChunks && 46 * 2205 > kMaxMovieSoundChunks);
    for (const Case c : {Case{45, true}, Case{46, false}}) {
        datagen::MovieSpec spec;
        spec.frames = c.frames;
        spec.soundChunkSamples = 1;
        std::string error;
        ASSERT_TRUE(datagen::WriteMovie(dir / "chunks.avi", spec, &error)) << error;
        const auto movie = MovieFile::Open((dir / "chunks.avi").string(), 64, 48, &error);
        EXPECT_EQ(movie != nullptr, c.opens) << c.frames << " frames: " << error;
        if (movie) {
            EXPECT_NEAR(static_cast<double>(movie->SoundMs()), c.frames * 100.0, 50.0);
        } else {
            EXPECT_NE(error.find("its sound track has more than 100000 chunks"), std::string::npos) << error;
        }
    }
    std::filesystem::create_symlink(dir / "test.avi", dir / "link.avi");
    std::string error;
    EXPECT_EQ(MovieFile::Open((dir / "link.avi").string(), 64, 48, &error), nullptr);
    EXPECT_NE(error.find("is a link"), std::string::npos) << error;
}

// A small grey PNG picture.
std::vector<std::uint8_t> SmallPng(const std::filesystem::path& folder)
{
    const RgbImage image{64, 48, std::vector<std::uint8_t>(64 * 48 * 3, 0x80)};
    std::string error;
    EXPECT_TRUE(WritePng((folder / "small.png").string(), image, &error)) << error;
    const std::string bytes = testsupport::ReadFile(folder / "small.png");
    return {bytes.begin(), bytes.end()};
}

// What is not an AVI file, or declares pictures beyond the limit, is not opened: nothing is decoded at
// the size it declares.
TEST_F(MovieTest, OnlyAviFilesOfBoundedPicturesOpen)
{
    const auto huge = datagen::PngDeclaring(16000, 16000);
    std::string error;
    testsupport::WriteFile(dir / "picture.avi", huge);
    EXPECT_EQ(MovieFile::Open((dir / "picture.avi").string(), 64, 48, &error), nullptr) << "a picture file";
    testsupport::WriteFile(dir / "small.avi", SmallPng(dir.path()));
    EXPECT_EQ(MovieFile::Open((dir / "small.avi").string(), 64, 48, &error), nullptr) << "a small picture file";
    ASSERT_TRUE(datagen::WritePictureMovie(dir / "declared.avi", {1025, 768, 10, {huge}}, &error)) << error;
    EXPECT_EQ(MovieFile::Open((dir / "declared.avi").string(), 64, 48, &error), nullptr) << "a track too wide";
    ASSERT_TRUE(datagen::WritePictureMovie(dir / "limit.avi", {1024, 768, 10, {SmallPng(dir.path())}}, &error)) << error;
    EXPECT_NE(MovieFile::Open((dir / "limit.avi").string(), 64, 48, &error), nullptr) << "a track at the limit";

    // Pictures larger than their track declares end the movie where they come.
    ASSERT_TRUE(datagen::WritePictureMovie(dir / "lying.avi", {64, 48, 10, {SmallPng(dir.path()), huge, huge}}, &error))
        << error;
    auto lying = MovieFile::Open((dir / "lying.avi").string(), 64, 48, &error);
    ASSERT_NE(lying, nullptr) << error;
    MovieFrame frame;
    EXPECT_TRUE(lying->NextFrame(frame));
    EXPECT_FALSE(lying->NextFrame(frame));
}

struct OutputCase {
    const char* name;
    bool windowed;              // window mode takes the desktop's format
    PixelFormat format;
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class VideoPlayerTest : public MovieTest, public testing::WithParamInterface<OutputCase> {
protected:
    void SetUp() override
    {
        MovieTest::SetUp();
        SetDataFolder(dir.path().string());
        UseVirtualClock(5000);
        g_bWindowed = GetParam().windowed ? 1 : 0;
        HeadlessOptions options;
        options.display.fullScreenFormat = GetParam().format;
        options.display.desktopFormat = GetParam().format;
        window = std::make_unique<HeadlessWindow>(WindowOptions{}, options);
        display = std::make_unique<CDisplay>(*window, kFrameWidth, kFrameHeight);
        ASSERT_EQ(display->m_bCreated, 1);
        ASSERT_EQ(window->HeadlessDisplayBackend()->Format(), GetParam().format);
        window->NullSoundBackend().ClearCalls();
    }
    void TearDown() override
    {
        player.Close();
        display.reset();
        window.reset();
        g_bWindowed = 0;
        UseRealClock();
        SetDataFolder("");
    }

    Rgb Shown(int x, int y) const
    {
        const Frame& frame = window->HeadlessDisplayBackend()->LastPresented();
        return PixelOf(frame.ToRgb(), frame.width, x, y);
    }
    // Moves the clock on by `ms` and lets the player's timer fire.
    void After(std::uint32_t ms)
    {
        AdvanceVirtualClock(ms);
        CVideoPlayer::OnTimer();
    }
    std::vector<Message> Posted()
    {
        std::vector<Message> out;
        Message m;
        while (window->Queue().Peek(m, true))
            if (m.message == WM_MUSIC_DONE) out.push_back(m);
        return out;
    }

    std::unique_ptr<HeadlessWindow> window;
    std::unique_ptr<CDisplay> display;
    CVideoPlayer player;
};

TEST_P(VideoPlayerTest, EachPictureShowsWhenTheClockReachesItsTime)
{
    ASSERT_EQ(player.Open(*window, *display, "test.avi", kFrameWidth, kFrameHeight), 1);
    EXPECT_NE(player.m_nDevice, 0);
    ASSERT_EQ(player.Play(), 1);
    const int presentedAtStart = window->HeadlessDisplayBackend()->PresentCount();
    EXPECT_GE(presentedAtStart, 1) << "the first picture at once";
    EXPECT_TRUE(Near(Shown(100, 240), kRed)) << Shown(100, 240);
    EXPECT_TRUE(Near(Shown(540, 240), kBlue)) << Shown(540, 240);

    After(99);
    EXPECT_EQ(window->HeadlessDisplayBackend()->PresentCount(), presentedAtStart) << "not due before 100 ms";
    After(1);
    EXPECT_TRUE(Near(Shown(100, 240), kGreen)) << Shown(100, 240);
    EXPECT_TRUE(Near(Shown(540, 240), kYellow)) << Shown(540, 240);
    EXPECT_TRUE(Posted().empty());

    After(850);   // 950 ms: the last picture (at 900) shows, its time and the sound are not over yet
    EXPECT_TRUE(Near(Shown(100, 240), kGreen)) << Shown(100, 240);
    EXPECT_TRUE(Posted().empty());
    After(60);
    const auto ends = Posted();
    ASSERT_FALSE(ends.empty()) << "the end is reported";
    EXPECT_EQ(ends[0].wParam, CVideoPlayer::kNotifySuccessful);
    EXPECT_EQ(ends[0].lParam, static_cast<LPARAM>(player.m_nDevice));
    // Reported again until the player is closed (a report during a fade reaches no screen), then never.
    After(50);
    EXPECT_FALSE(Posted().empty());
    player.Close();
    After(500);
    EXPECT_TRUE(Posted().empty());
}

// Pictures that all come at once (a million a second) are decoded a few at every step: the window
// thread is never held for the whole movie, and it still plays to its end.
TEST_P(VideoPlayerTest, PicturesDueAtOnceAreDecodedAFewAtEveryStep)
{
    constexpr int kPictures = 40;
    std::string error;
    const datagen::PictureMovieSpec spec{64, 48, 1000000,
                                         std::vector<std::vector<std::uint8_t>>(kPictures, SmallPng(dir.path()))};
    ASSERT_TRUE(datagen::WritePictureMovie(dir / "test.avi", spec, &error)) << error;
    ASSERT_EQ(player.Open(*window, *display, "test.avi", kFrameWidth, kFrameHeight), 1);
    ASSERT_EQ(player.Play(), 1);
    int steps = 0;
    while (Posted().empty() && steps < 100) {
        After(CVideoPlayer::kTimerIntervalMs);
        ++steps;
    }
    EXPECT_GE(steps, kPictures / 4 - 1) << "at most four pictures a step";
    EXPECT_LT(steps, 100) << "the movie ends";
    EXPECT_GE(window->HeadlessDisplayBackend()->PresentCount(), kPictures / 4);
}

TEST_P(VideoPlayerTest, ThePictureIsScaledAndCentred)
{
    ASSERT_EQ(player.Open(*window, *display, "test.avi", 320, 240), 1);
    ASSERT_EQ(player.Play(), 1);
    EXPECT_TRUE(Near(Shown(100, 100), kBlack)) << Shown(100, 100);
    EXPECT_TRUE(Near(Shown(600, 400), kBlack)) << Shown(600, 400);
    EXPECT_TRUE(Near(Shown(170, 130), kRed)) << Shown(170, 130);
    EXPECT_TRUE(Near(Shown(470, 350), kBlue)) << Shown(470, 350);
}

TEST_P(VideoPlayerTest, TheSoundTrackPlaysOnTheSoundBackEndUntilClosed)
{
    ASSERT_EQ(player.Open(*window, *display, "test.avi", kFrameWidth, kFrameHeight), 1);
    ASSERT_EQ(player.Play(), 1);
    const auto& calls = window->NullSoundBackend().Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, SoundCall::Kind::CreateWave);
    // A second of 16-bit stereo at 44.1 kHz.
    EXPECT_NEAR(static_cast<double>(calls[0].bytes), kMovieSampleRate * kMovieSampleBytes, 8000.0);
    EXPECT_EQ(calls[1].kind, SoundCall::Kind::PlayWave);
    EXPECT_FALSE(calls[1].loop);
    const WaveHandle wave = calls[1].wave;
    player.Close();
    EXPECT_EQ(player.m_nDevice, 0);
    EXPECT_EQ(calls.back().kind, SoundCall::Kind::DestroyWave);
    EXPECT_EQ(calls.back().wave, wave);
    After(2000);
    EXPECT_TRUE(Posted().empty()) << "a closed player reports nothing";
}

TEST_P(VideoPlayerTest, AMovieThatCannotBeOpenedHasNoDevice)
{
    EXPECT_EQ(player.Open(*window, *display, "missing.avi", kFrameWidth, kFrameHeight), 0);
    EXPECT_EQ(player.m_nDevice, 0);
    EXPECT_EQ(player.Play(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoPlayerTest,
                         testing::Values(OutputCase{"565", false, PixelFormat::Rgb565},
                                         OutputCase{"555", false, PixelFormat::Rgb555},
                                         OutputCase{"24bit", true, PixelFormat::Rgb888},
                                         OutputCase{"32bit", true, PixelFormat::Xrgb8888}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
