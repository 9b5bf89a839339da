// The SDL window on an X server: a presented frame is what the screen shows, and the program runs in
// it with a script.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/backends/sdl_window.h"
#include "platform/clipboard.h"
#include "platform/display_backend.h"
#include "platform/png_file.h"
#include "tests/support/test_support.h"

// Last: the X headers define macros (None, Status, ...) that would clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

// Whether the X server has caught up is asked again until this passes (a busy machine can be slow).
bool Within(std::chrono::steady_clock::time_point start) { return std::chrono::steady_clock::now() - start < 60s; }

constexpr std::array<std::array<std::uint8_t, 3>, 4> kQuadrants = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};

// 5- and 6-bit channels come back from the graphics stack a little off full strength.
bool Near(int value, int expected) { return value >= expected - 4 && value <= expected + 4; }

// Pixels of the whole X screen that have each quadrant's colour.
std::array<int, 4> CountScreenColours()
{
    std::array<int, 4> counts{};
    Display* x = XOpenDisplay(nullptr);
    if (!x) return counts;
    const Window root = DefaultRootWindow(x);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, root, &attributes);
    XImage* image = XGetImage(x, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image) {
        for (int y = 0; y < attributes.height; ++y)
            for (int x0 = 0; x0 < attributes.width; ++x0) {
                const unsigned long p = XGetPixel(image, x0, y);
                const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                          b = static_cast<int>(p & 0xFF);
                for (std::size_t i = 0; i < kQuadrants.size(); ++i)
                    if (Near(r, kQuadrants[i][0]) && Near(g, kQuadrants[i][1]) && Near(b, kQuadrants[i][2])) ++counts[i];
            }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return counts;
}

// Presents a frame of four coloured quadrants (16-bit pixels) until the screen shows each at least on
// 95 % of `quadrantPixels` (or a hundred tries have passed); the screen's counts of the four colours.
std::array<int, 4> PresentQuadrants(platform::Window& window, platform::DisplayBackend& display, int quadrantPixels)
{
    std::array<int, 4> counts{};
    constexpr int kWidth = platform::kFrameWidth;
    constexpr int kHeight = platform::kFrameHeight;
    for (const auto start = std::chrono::steady_clock::now(); Within(start);) {
        window.PumpEvents();
        platform::SurfaceLock lock;
        if (display.Lock(lock) != platform::SurfaceResult::Ok) return counts;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const auto& c = kQuadrants[(y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0)];
                platform::StorePixel(lock.format, lock.pixels + y * lock.pitch + x * 2, c[0], c[1], c[2]);
            }
        display.Unlock();
        if (display.Present() != platform::SurfaceResult::Ok) return counts;
        counts = CountScreenColours();
        bool all = true;
        for (const int n : counts) all = all && n >= quadrantPixels * 95 / 100;
        if (all) break;
        std::this_thread::sleep_for(20ms);
    }
    return counts;
}

// The top-level X window with this title (no window manager runs on the virtual server: the program's
// windows are the root's children).
Window FindXWindow(Display* x, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

class XvfbTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (run through run_under_xvfb.sh)";
    }
};

TEST_F(XvfbTest, PresentedFrameIsWhatTheScreenShows)
{
    platform::WindowOptions options;
    options.windowClass = "XvfbTest";
    options.title = "Xvfb test";
    options.fullScreen = false;
    std::string error;
    auto window = platform::SdlWindow::Open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    platform::DisplayBackend* display = window->Display();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->CreateSurfaces(platform::kFrameWidth, platform::kFrameHeight, true));
    EXPECT_EQ(display->Format(), platform::PixelFormat::Rgb565);

    constexpr int kQuadrantPixels = (platform::kFrameWidth / 2) * (platform::kFrameHeight / 2);
    const std::array<int, 4> counts = PresentQuadrants(*window, *display, kQuadrantPixels);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_GE(counts[i], kQuadrantPixels * 95 / 100) << "quadrant " << i;
        EXPECT_LE(counts[i], kQuadrantPixels * 105 / 100) << "quadrant " << i;
    }
    EXPECT_FALSE(window->IsSystemCursorShown()) << "the game draws its own cursor";
}

TEST_F(XvfbTest, ClipboardIsTheDesktops)
{
    platform::WindowOptions options;
    options.fullScreen = false;
    std::string error;
    auto window = platform::SdlWindow::Open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    ASSERT_TRUE(platform::SetClipboardText("\xd6\xd0\xce\xc4", platform::CodePage::Gbk));   // GBK
    EXPECT_EQ(platform::ClipboardText(platform::CodePage::Utf8), "\xe4\xb8\xad\xe6\x96\x87");
    EXPECT_EQ(platform::ClipboardText(platform::CodePage::Big5), "\xa4\xa4\xa4\xe5");
}

TEST_F(XvfbTest, ProgramRunsInAWindowWithAScript)
{
    testsupport::TempDir dir;
    // A folder with which the program starts (no broker: it shows the error screen).
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "startup", dir.path().string(),
                                       "--port", "1", "--no-ime"})
                  .exitCode,
              0);
    testsupport::WriteFile(dir / "s.txt", "wait 3\nsnapshot " + (dir / "shot.png").string() + "\nquit\n");
    const std::string line = "'" + testsupport::BinPath("halcyra").string() + "' --window --fast --data '" +
                             dir.path().string() + "' --script '" + (dir / "s.txt").string() + "' 2>&1";
    const auto result = testsupport::RunProgram({"/bin/sh", "-c", line});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out.find("running headless"), std::string::npos) << result.out;
    platform::RgbImage image;
    std::string error;
    ASSERT_TRUE(platform::ReadPng((dir / "shot.png").string(), image, &error)) << error;
    EXPECT_EQ(image.width, 640);
}

// Without an audio device (ALSA asked for a card that does not exist) the program says once that sound
// is off; the audio library's own error lines stay off the terminal.
TEST_F(XvfbTest, NoAudioDeviceIsOneLine)
{
    testsupport::TempDir dir;
    ASSERT_EQ(testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "startup", dir.path().string(),
                                       "--port", "1", "--no-ime"})
                  .exitCode,
              0);
    testsupport::WriteFile(dir / "s.txt", "wait 3\nquit\n");
    const std::string line = "SDL_AUDIODRIVER=alsa AUDIODEV=hw:99 '" + testsupport::BinPath("halcyra").string() +
                             "' --window --fast --data '" + dir.path().string() + "' --script '" +
                             (dir / "s.txt").string() + "' 2>&1";
    const auto result = testsupport::RunProgram({"/bin/sh", "-c", line});
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out.find("ALSA lib"), std::string::npos) << result.out;
    const std::size_t first = result.out.find("sound is off");
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("sound is off", first + 1), std::string::npos) << result.out;
}

// A window the user made larger: the picture keeps 4:3 with bars beside it, and the pointer maps back to
// the frame pixel under it (in a bar, to the nearest one).
TEST_F(XvfbTest, AResizedWindowMapsThePointerToFramePixels)
{
    platform::WindowOptions options;
    options.title = "Xvfb resize test";
    options.fullScreen = false;
    std::string error;
    auto window = platform::SdlWindow::Open(options, &error);
    ASSERT_NE(window, nullptr) << error;
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Window xWindow = 0;
    for (const auto start = std::chrono::steady_clock::now(); Within(start) && !xWindow;) {
        window->PumpEvents();
        xWindow = FindXWindow(x, options.title);
        if (!xWindow) std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(xWindow, 0u);
    XWindowAttributes attributes;
    XGetWindowAttributes(x, xWindow, &attributes);
    EXPECT_EQ(attributes.width, 640) << "a 1024 x 768 desktop has room for scale 1 only";
    EXPECT_EQ(attributes.height, 480);
    // The size hints leave the window manager free to resize it (a fixed window has its minimum size
    // equal to its maximum).
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(x, xWindow, &hints, &supplied) && (hints.flags & PMinSize) && (hints.flags & PMaxSize)) {
        EXPECT_FALSE(hints.min_width == hints.max_width && hints.min_height == hints.max_height) << "a fixed size";
    }

    // 960 x 540 in the corner of the 1024 x 768 screen: the picture is 720 x 540 from x 120.
    XMoveResizeWindow(x, xWindow, 0, 0, 960, 540);
    XSync(x, False);
    // The picture fills the largest 4:3 rectangle: each quadrant 360 x 270 on the screen.
    platform::DisplayBackend* display = window->Display();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->CreateSurfaces(platform::kFrameWidth, platform::kFrameHeight, true));
    constexpr int kScaledQuadrant = 360 * 270;
    const std::array<int, 4> counts = PresentQuadrants(*window, *display, kScaledQuadrant);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        EXPECT_GE(counts[i], kScaledQuadrant * 95 / 100) << "quadrant " << i;
        EXPECT_LE(counts[i], kScaledQuadrant * 105 / 100) << "quadrant " << i;
    }
    struct Case {
        int x, y, frameX, frameY;
    };
    for (const Case& c : {Case{120 + 360, 270, 320, 240}, Case{839, 539, 639, 479}, Case{129, 9, 8, 8},
                          Case{50, 500, 0, 444}, Case{950, 10, 639, 8}}) {
        bool mapped = false;
        for (const auto start = std::chrono::steady_clock::now(); Within(start) && !mapped;) {
            XWarpPointer(x, 0, xWindow, 0, 0, 0, 0, c.x, c.y);
            XSync(x, False);
            std::this_thread::sleep_for(10ms);
            window->PumpEvents();
            mapped = window->MouseX() == c.frameX && window->MouseY() == c.frameY;
        }
        EXPECT_TRUE(mapped) << c.x << ", " << c.y << " gave " << window->MouseX() << ", " << window->MouseY();
    }
    XCloseDisplay(x);
}

}  // namespace
