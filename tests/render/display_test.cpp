// CDisplay over the headless display: the format it decides, bounded retries, the palette.
#include <gtest/gtest.h>

#include "client/render/display.h"
#include "platform/backends/headless_window.h"
#include "platform/code_page.h"
#include "platform/message_box.h"

namespace {

using namespace platform;

// CDisplay reports its pixel format through globals, so the fixture resets them before a test;
// otherwise a result could be left over from the test before.
class DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_bWindowed = 0;
        g_bDisplay565 = 1;
        g_iBytesPerPixel = 2;
        ClearRecordedMessageBoxes();
    }
    // The depth tests switch to window mode, and the flag would outlive them.
    void TearDown() override { g_bWindowed = 0; }

    // The padding of 8 bytes makes the pitch differ from width * bytes per pixel, so code that
    // confuses the two fails here.
    static HeadlessOptions Headless(PixelFormat fullScreen = PixelFormat::Rgb565, int desktopBits = 32)
    {
        HeadlessOptions options;
        options.display.fullScreenFormat = fullScreen;
        options.display.desktopBits = desktopBits;
        options.display.pitchPadding = 8;
        return options;
    }

    // Takes messages off the queue until it meets WM_QUIT or the queue is empty. The check
    // therefore consumes what it reads: a second call does not see the same quit message again.
    static bool QuitPosted(Window& window)
    {
        Message m;
        while (window.Queue().Peek(m, true))
            if (m.message == WM_QUIT) return true;
        return false;
    }
};

TEST_F(DisplayTest, FullScreenTakesTheModesPixelFormat)
{
    for (const auto& [format, is565] : {std::pair{PixelFormat::Rgb565, 1}, std::pair{PixelFormat::Rgb555, 0}}) {
        HeadlessWindow window(WindowOptions{}, Headless(format));
        // 7 is a value neither format produces, so the checks below prove that the constructor
        // wrote both globals.
        g_bDisplay565 = 7;
        g_iBytesPerPixel = 7;
        CDisplay display(window, 640, 480);
        EXPECT_EQ(display.m_bCreated, 1);
        EXPECT_EQ(g_bDisplay565, is565) << FormatName(format);
        EXPECT_EQ(g_iBytesPerPixel, 2);
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_TRUE(display.Lock(&pixels, &pitch));
        EXPECT_NE(pixels, nullptr);
        // 640 pixels * 2 bytes + 8 bytes of padding = 1288.
        EXPECT_EQ(pitch, 640 * 2 + 8);
        display.Unlock();
        display.Present();
        EXPECT_EQ(window.HeadlessDisplayBackend()->PresentCount(), 1);
        EXPECT_EQ(window.HeadlessDisplayBackend()->LastPresented().width, 640);
    }
}

// One desktop depth and its expected outcome. A non-null boxUtf8 selects the refusal branch of the
// test, in which bytesPerPixel is not compared.
struct DepthCase {
    int bits;
    int bytesPerPixel;        // expected; 0: a message box and the quit message
    const char* boxUtf8;      // the box's text in UTF-8 (nullptr: no box)
};

class DisplayDepthTest : public DisplayTest, public testing::WithParamInterface<DepthCase> {};

TEST_P(DisplayDepthTest, WindowModeReadsTheDesktopDepth)
{
    const DepthCase& c = GetParam();
    g_bWindowed = 1;
    HeadlessWindow window(WindowOptions{}, Headless(PixelFormat::Rgb565, c.bits));
    // Makes sure the quit message found later comes from the display and was not in the queue
    // beforehand.
    EXPECT_FALSE(QuitPosted(window));
    // Starts from the opposite value, since the constructor is expected to set 1 in window mode
    // even for a depth it refuses.
    g_bDisplay565 = 0;
    CDisplay display(window, 640, 480);
    EXPECT_EQ(display.m_bCreated, 1) << "the display stays created in every case";
    EXPECT_EQ(g_bDisplay565, 1);
    const auto boxes = RecordedMessageBoxes();
    if (!c.boxUtf8) {
        EXPECT_EQ(g_iBytesPerPixel, c.bytesPerPixel);
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(QuitPosted(window));
    } else {
        ASSERT_EQ(boxes.size(), 1u);
        // The box records its text together with a code page, so the text is converted before it
        // is compared with the UTF-8 literal.
        EXPECT_EQ(ToUtf8(boxes[0].text, boxes[0].codePage), c.boxUtf8);
        EXPECT_EQ(boxes[0].caption, "");
        EXPECT_TRUE(QuitPosted(window));
    }
}

// 16, 24 and 32 bits give bits / 8 bytes per pixel. 15 and 8 lie below the minimum and share one
// message; 30 is deep enough but matches none of the accepted layouts, so it gets a different one.
INSTANTIATE_TEST_SUITE_P(
    Depths, DisplayDepthTest,
    testing::Values(DepthCase{16, 2, nullptr}, DepthCase{24, 3, nullptr}, DepthCase{32, 4, nullptr},
                    DepthCase{15, 0, "More than 16 bit color is needed to run Quorvane2 V.600"},
                    DepthCase{8, 0, "More than 16 bit color is needed to run Quorvane2 V.600"},
                    DepthCase{30, 0, "\xec\x98\xac\xeb\xb0\x94\xeb\xa5\xb8 \xed\x94\xbd\xec\x85\x80 "
                                     "\xed\x98\x95\xec\x8b\x9d\xec\x9d\x84 \xec\xb0\xbe\xec\x9d\x84 \xec\x88\x98 "
                                     "\xec\x97\x86\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4."}));

// Creation can fail at two points, with no display at all or with a display whose surfaces can't
// be made. In both cases m_bCreated stays 0, and callers may still call Lock and Present: Lock
// returns false and Present returns.
TEST_F(DisplayTest, NotCreatedWithoutADisplayOrSurfaces)
{
    HeadlessOptions none = Headless();
    none.displayAvailable = false;
    HeadlessWindow noDisplay(WindowOptions{}, none);
    CDisplay a(noDisplay, 640, 480);
    EXPECT_EQ(a.m_bCreated, 0);
    void* pixels = nullptr;
    int pitch = 0;
    EXPECT_FALSE(a.Lock(&pixels, &pitch));
    a.Present();

    HeadlessWindow window(WindowOptions{}, Headless());
    window.HeadlessDisplayBackend()->FailSurfaceCreation(true);
    CDisplay b(window, 640, 480);
    EXPECT_EQ(b.m_bCreated, 0);
    // A failure halfway must not leave the display pointer set, as if there were something to draw
    // on.
    EXPECT_EQ(b.m_pDD, nullptr);
}

TEST_F(DisplayTest, LockFailuresAreRetriedABoundedNumberOfTimes)
{
    HeadlessWindow window(WindowOptions{}, Headless());
    CDisplay display(window, 640, 480);
    HeadlessDisplay& backend = *window.HeadlessDisplayBackend();
    void* pixels = nullptr;
    int pitch = 0;

    // One failure fewer than the limit, so the last permitted attempt succeeds within the same
    // Lock call.
    backend.FailNextLocks(CDisplay::kMaxAttempts - 1);
    ASSERT_TRUE(display.Lock(&pixels, &pitch)) << "fewer failures than attempts: the frame goes on";
    display.Unlock();

    // The first Lock uses up kMaxAttempts of these failures and gives up; the remaining two are
    // absorbed by the retries of the next Lock.
    backend.FailNextLocks(CDisplay::kMaxAttempts + 2);
    EXPECT_FALSE(display.Lock(&pixels, &pitch)) << "the frame is given up";
    EXPECT_EQ(pixels, nullptr);
    // Two failures were left: the next frame still gets its surface.
    ASSERT_TRUE(display.Lock(&pixels, &pitch));
    display.Unlock();
    // The backend counts successful locks: the first and the third call, not the one given up.
    EXPECT_EQ(backend.LockCount(), 2);
}

TEST_F(DisplayTest, LostSurfacesAreRestored)
{
    HeadlessWindow window(WindowOptions{}, Headless());
    CDisplay display(window, 640, 480);
    HeadlessDisplay& backend = *window.HeadlessDisplayBackend();
    void* pixels = nullptr;
    int pitch = 0;

    backend.LoseSurfaces();
    ASSERT_TRUE(display.Lock(&pixels, &pitch));
    display.Unlock();
    // Lock itself restores the lost surface and then tries again, so the caller sees nothing but
    // success.
    EXPECT_EQ(backend.RestoreCount(), 1);

    backend.LoseSurfaces();
    display.Present();
    EXPECT_EQ(backend.PresentCount(), 1) << "restored, then blitted again";

    backend.LoseSurfaces();
    // 100 is meant to exceed the attempts of one Lock, so the restore keeps failing until the
    // retry limit ends the loop.
    backend.FailNextRestores(100);
    EXPECT_FALSE(display.Lock(&pixels, &pitch)) << "a surface that never comes back costs one frame";
    // Failed restores count too: one from the first Lock, one from Present, then one per attempt
    // of the Lock that gave up.
    EXPECT_EQ(backend.RestoreCount(), 2 + CDisplay::kMaxAttempts);
}

TEST_F(DisplayTest, PresentFailuresAreBoundedAndTheFrameSkipped)
{
    HeadlessWindow window(WindowOptions{}, Headless());
    CDisplay display(window, 640, 480);
    HeadlessDisplay& backend = *window.HeadlessDisplayBackend();
    // Exactly as many failures as attempts: this Present shows nothing, but it also uses up all
    // the failures, so the next one succeeds at once.
    backend.FailNextPresents(CDisplay::kMaxAttempts);
    display.Present();
    EXPECT_EQ(backend.PresentCount(), 0);
    display.Present();
    EXPECT_EQ(backend.PresentCount(), 1);
    backend.FailNextPresents(CDisplay::kMaxAttempts - 1);
    display.Present();
    EXPECT_EQ(backend.PresentCount(), 2);
}

TEST_F(DisplayTest, PaletteIsMadeOnceAndThenReplaced)
{
    HeadlessWindow window(WindowOptions{}, Headless());
    CDisplay display(window, 640, 480);
    std::uint8_t entries[256 * 4] = {};
    // Entries are four bytes wide, so byte 4 is the first byte of entry 1. Byte 1023, set later,
    // is the last byte of entry 255 and shows that the update reaches the end of the table.
    entries[4] = 200;
    display.SetPalette(entries);
    entries[4] = 100;
    entries[1023] = 9;
    // The second call must change the existing palette object: the creation count stays at 1 while
    // the new bytes arrive.
    display.SetPalette(entries);
    const HeadlessDisplay& backend = *window.HeadlessDisplayBackend();
    EXPECT_EQ(backend.PaletteCreations(), 1);
    EXPECT_EQ(backend.Palette()[4], 100);
    EXPECT_EQ(backend.Palette()[1023], 9);
}

TEST_F(DisplayTest, ReleaseLeavesNothingToUse)
{
    HeadlessWindow window(WindowOptions{}, Headless());
    CDisplay display(window, 640, 480);
    display.Release();
    EXPECT_EQ(display.m_pDD, nullptr);
    EXPECT_FALSE(window.HeadlessDisplayBackend()->HasSurfaces());
    void* pixels = nullptr;
    int pitch = 0;
    EXPECT_FALSE(display.Lock(&pixels, &pitch));
    // After Release, Present has to return without touching surfaces that are gone. The second
    // Release checks that releasing twice is harmless, with m_pDD already null.
    display.Present();
    display.Release();
}

}  // namespace
