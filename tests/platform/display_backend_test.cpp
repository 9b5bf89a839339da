// The headless display: formats, padded pitch, presented frames, faults, PNG snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backends/headless_display.h"
#include "platform/png_file.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;

// The colours are in memory order, low byte first: red in Rgb565 is 0xF800, stored as 0x00, 0xF8.
// Each vector needs at least as many bytes as the format's pixel, because the test copies that
// many from it.
struct FormatCase {
    PixelFormat format;
    int padding;
    // Encoded red, green, blue and white as the display holds them.
    std::vector<std::uint8_t> red, green, blue, white;
};

class DisplayFormatTest : public testing::TestWithParam<FormatCase> {};

constexpr int kWidth = 8;
constexpr int kHeight = 4;

// Both modes get the same format, so the last argument of CreateSurfaces does not change what a
// test sees.
HeadlessDisplayOptions WindowFormat(PixelFormat format, int padding)
{
    HeadlessDisplayOptions options;
    options.desktopFormat = format;
    options.fullScreenFormat = format;
    options.pitchPadding = padding;
    return options;
}

// Writes raw pixels through a lock, presents them, and checks the kept frame first as bytes, then
// as colours, so a fault in storing can be told from one in converting.
TEST_P(DisplayFormatTest, KnownFrameGivesExpectedBytesAndColours)
{
    const FormatCase& c = GetParam();
    HeadlessDisplay display(WindowFormat(c.format, c.padding));
    ASSERT_TRUE(display.CreateSurfaces(kWidth, kHeight, false));
    SurfaceLock lock;
    ASSERT_EQ(display.Lock(lock), SurfaceResult::Ok);
    const int bpp = BytesPerPixel(c.format);
    EXPECT_EQ(lock.format, c.format);
    // The pitch counts bytes, not pixels: Rgb888 with 5 bytes of padding gives 8 x 3 + 5 = 29.
    EXPECT_EQ(lock.pitch, kWidth * bpp + c.padding);
    // Row y has red at x 0, green at x 1, blue at x 2, white at the last column, black elsewhere.
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = lock.pixels + y * lock.pitch;
        // Clears the visible part of the row only. Writing into the padding behind it would be
        // counted as a pitch fault.
        std::memset(row, 0, static_cast<std::size_t>(kWidth) * bpp);
        std::memcpy(row + 0 * bpp, c.red.data(), bpp);
        std::memcpy(row + 1 * bpp, c.green.data(), bpp);
        std::memcpy(row + 2 * bpp, c.blue.data(), bpp);
        std::memcpy(row + (kWidth - 1) * bpp, c.white.data(), bpp);
    }
    display.Unlock();
    ASSERT_EQ(display.Present(), SurfaceResult::Ok);
    EXPECT_EQ(display.PitchFaults(), 0);

    const Frame& frame = display.LastPresented();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.pitch, kWidth * bpp + c.padding);
    // The last row is the one to check: an error in the pitch adds up row by row and is largest
    // here.
    EXPECT_EQ(std::vector<std::uint8_t>(frame.Row(3), frame.Row(3) + bpp), c.red);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.Row(3) + (kWidth - 1) * bpp, frame.Row(3) + kWidth * bpp), c.white);

    const std::vector<std::uint8_t> rgb = frame.ToRgb();
    // The converted picture has no padding and 3 bytes a pixel, so x 2, y 1 starts at (8 + 2) x 3
    // = 30.
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 3;
        return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(at(0, y), (std::vector<int>{255, 0, 0}));
        EXPECT_EQ(at(1, y), (std::vector<int>{0, 255, 0}));
        EXPECT_EQ(at(2, y), (std::vector<int>{0, 0, 255}));
        EXPECT_EQ(at(3, y), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(at(kWidth - 1, y), (std::vector<int>{255, 255, 255}));
    }
    // StorePixel encodes the same bytes the table gives.
    std::vector<std::uint8_t> encoded(4, 0);
    // Green is the telling colour for the 16-bit formats, as its bits lie across both bytes. The
    // buffer fits the widest format, and only the bytes of one pixel are compared.
    StorePixel(c.format, encoded.data(), 0, 255, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(encoded.begin(), encoded.begin() + bpp), c.green);
}

// Rgb565 runs with and without padding, so a failure in the second case alone points to the pitch.
// White in Rgb555 is 0x7FFF because its top bit is unused, and the fourth byte of Xrgb8888 is
// expected to be 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, DisplayFormatTest,
    testing::Values(
        FormatCase{PixelFormat::Rgb565, 0, {0x00, 0xF8}, {0xE0, 0x07}, {0x1F, 0x00}, {0xFF, 0xFF}},
        FormatCase{PixelFormat::Rgb565, 24, {0x00, 0xF8}, {0xE0, 0x07}, {0x1F, 0x00}, {0xFF, 0xFF}},
        FormatCase{PixelFormat::Rgb555, 6, {0x00, 0x7C}, {0xE0, 0x03}, {0x1F, 0x00}, {0xFF, 0x7F}},
        FormatCase{PixelFormat::Rgb888, 5, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0xFF, 0x00, 0x00},
                   {0xFF, 0xFF, 0xFF}},
        FormatCase{PixelFormat::Xrgb8888, 12, {0x00, 0x00, 0xFF, 0x00}, {0x00, 0xFF, 0x00, 0x00},
                   {0xFF, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0x00}}));

TEST(HeadlessDisplayTest, AWriterThatIgnoresThePitchIsCaught)
{
    HeadlessDisplay display(WindowFormat(PixelFormat::Rgb565, 16));
    ASSERT_TRUE(display.CreateSurfaces(kWidth, kHeight, true));
    SurfaceLock lock;
    ASSERT_EQ(display.Lock(lock), SurfaceResult::Ok);
    // Rows packed at width x 2 bytes: the later rows run into the padding.
    std::memset(lock.pixels, 0x11, static_cast<std::size_t>(kWidth) * 2 * kHeight);
    display.Unlock();
    ASSERT_EQ(display.Present(), SurfaceResult::Ok);
    // The pitch is 16 + 16 = 32, so the 64 packed bytes cover rows 0 and 1 with their padding. Two
    // damaged rows still count as one fault: the count goes by presented frame.
    EXPECT_EQ(display.PitchFaults(), 1);
    // The padding is renewed: a correct frame afterwards is not counted.
    ASSERT_EQ(display.Lock(lock), SurfaceResult::Ok);
    for (int y = 0; y < kHeight; ++y) std::memset(lock.pixels + y * lock.pitch, 0x22, kWidth * 2);
    display.Unlock();
    ASSERT_EQ(display.Present(), SurfaceResult::Ok);
    // The count is a running total, so a correct frame leaves it at 1 and does not reset it.
    EXPECT_EQ(display.PitchFaults(), 1);
}

// The phases share one display and build on each other: each fault is used up or repaired before
// the next is set, and the counts at the end cover all of them.
TEST(HeadlessDisplayTest, InjectedFaults)
{
    HeadlessDisplay display(HeadlessDisplayOptions{});
    ASSERT_TRUE(display.CreateSurfaces(kWidth, kHeight, true));
    SurfaceLock lock;
    display.FailNextLocks(2);
    EXPECT_EQ(display.Lock(lock), SurfaceResult::Failed);
    // A failed lock leaves no pixel pointer that a caller could write through.
    EXPECT_EQ(lock.pixels, nullptr);
    EXPECT_EQ(display.Lock(lock), SurfaceResult::Failed);
    ASSERT_EQ(display.Lock(lock), SurfaceResult::Ok);
    EXPECT_EQ(display.Present(), SurfaceResult::Failed) << "a locked surface cannot be shown";
    display.Unlock();

    // Unlike a failed lock, a loss does not pass by itself: locks and presents report Lost until a
    // restore succeeds, and a failed restore changes nothing.
    display.LoseSurfaces();
    EXPECT_EQ(display.Lock(lock), SurfaceResult::Lost);
    EXPECT_EQ(display.Present(), SurfaceResult::Lost);
    display.FailNextRestores(1);
    EXPECT_FALSE(display.Restore());
    EXPECT_EQ(display.Lock(lock), SurfaceResult::Lost);
    EXPECT_TRUE(display.Restore());
    ASSERT_EQ(display.Lock(lock), SurfaceResult::Ok);
    display.Unlock();

    display.FailNextPresents(1);
    EXPECT_EQ(display.Present(), SurfaceResult::Failed);
    // Three presents have been refused by now (locked, lost and injected), and none of them
    // counted.
    EXPECT_EQ(display.PresentCount(), 0);
    EXPECT_TRUE(display.LastPresented().Empty()) << "a failed present keeps nothing";
    EXPECT_EQ(display.Present(), SurfaceResult::Ok);
    EXPECT_EQ(display.PresentCount(), 1);

    // Creation that fails also takes away the surfaces that were there before, and a lock then
    // gives Failed, not Lost, since there is nothing to restore.
    display.FailSurfaceCreation(true);
    EXPECT_FALSE(display.CreateSurfaces(kWidth, kHeight, true));
    EXPECT_FALSE(display.HasSurfaces());
    EXPECT_EQ(display.Lock(lock), SurfaceResult::Failed);
}

TEST(HeadlessDisplayTest, FormatFollowsTheMode)
{
    HeadlessDisplayOptions options;
    options.fullScreenFormat = PixelFormat::Rgb555;
    options.desktopFormat = PixelFormat::Rgb888;
    HeadlessDisplay display(options);
    ASSERT_TRUE(display.CreateSurfaces(kWidth, kHeight, true));
    EXPECT_EQ(display.Format(), PixelFormat::Rgb555);
    // Surfaces may be created again on the same display; the format is chosen anew each time, true
    // taking the full screen one and false the desktop one.
    ASSERT_TRUE(display.CreateSurfaces(kWidth, kHeight, false));
    EXPECT_EQ(display.Format(), PixelFormat::Rgb888);
    EXPECT_EQ(display.DesktopBits(), 24);
}

TEST(PngFileTest, SnapshotOfAFrameReadsBackAsItsColours)
{
    testsupport::TempDir dir;
    Frame frame;
    frame.width = 3;
    frame.height = 2;
    frame.format = PixelFormat::Rgb565;
    // 3 pixels of 2 bytes and 4 bytes of padding make a pitch of 10. The 0xEE filler would show up
    // as wrong colours if the padding were read as pixels.
    frame.pitch = 3 * 2 + 4;
    frame.bytes.assign(static_cast<std::size_t>(frame.pitch) * frame.height, 0xEE);
    // The last colour is the smallest step Rgb565 can hold: 8 is 1 in five bits and 4 is 1 in six
    // bits, so it survives the round trip unchanged.
    const std::uint8_t colours[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {8, 4, 8}};
    // Pixel 4 goes to row 4 / 3 = 1, column 4 % 3 = 1, which is byte 2 of that row.
    for (int i = 0; i < 6; ++i) StorePixel(frame.format, frame.Row(i / 3) + (i % 3) * 2, colours[i][0], colours[i][1], colours[i][2]);

    const std::string path = (dir / "frame.png").string();
    std::string error;
    ASSERT_TRUE(WritePng(path, frame, &error)) << error;
    RgbImage image;
    ASSERT_TRUE(ReadPng(path, image, &error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.rgb, frame.ToRgb());
    // The sixth pixel starts at byte 5 x 3 = 15.
    EXPECT_EQ(image.rgb[15], 8);
    EXPECT_EQ(image.rgb[16], 4);

    // The folder does not exist and is not created for the caller; the failure comes with a
    // message.
    EXPECT_FALSE(WritePng((dir / "missing" / "x.png").string(), frame, &error));
    EXPECT_FALSE(error.empty());
    testsupport::WriteFile(dir / "bad.png", "not a png");
    EXPECT_FALSE(ReadPng((dir / "bad.png").string(), image, &error));
}

}  // namespace
