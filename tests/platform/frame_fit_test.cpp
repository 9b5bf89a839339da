// The frame in a window of any size: the largest 4:3 picture, centred with bars beside it; a window point
// maps back to the frame pixel under it (a point in a bar to the nearest one); the first window scale.
#include <gtest/gtest.h>

#include <tuple>

#include "platform/frame_fit.h"
#include "platform/window.h"

namespace {

using platform::AreaToFrame;
using platform::FitFrame;
using platform::FramePoint;
using platform::FrameRect;
using platform::FrameToArea;

TEST(FrameFit, TheLargestFourByThreePictureCentred)
{
    for (const auto& [width, height, fit] : {
             std::tuple{640, 480, FrameRect{0, 0, 640, 480}},
             std::tuple{1280, 960, FrameRect{0, 0, 1280, 960}},
             std::tuple{1920, 1080, FrameRect{240, 0, 1440, 1080}},   // full screen on a wide desktop
             std::tuple{1366, 768, FrameRect{171, 0, 1024, 768}},
             std::tuple{1000, 1000, FrameRect{0, 125, 1000, 750}},    // a tall window: bars above and below
             std::tuple{0, 480, FrameRect{}},
             std::tuple{640, -1, FrameRect{}},
         })
        EXPECT_EQ(FitFrame(width, height), fit) << width << " x " << height;
}

struct PointCase {
    int width, height;   // the window
    int x, y;            // a window point
    FramePoint frame;    // the frame pixel it means
};

TEST(FrameFit, APointMapsToTheFramePixelUnderIt)
{
    for (const PointCase& c : {
             // scale 1
             PointCase{640, 480, 0, 0, {0, 0}}, PointCase{640, 480, 320, 240, {320, 240}},
             PointCase{640, 480, 639, 479, {639, 479}},
             // scale 2: each frame pixel is 2 x 2 window points
             PointCase{1280, 960, 1, 1, {0, 0}}, PointCase{1280, 960, 2, 3, {1, 1}},
             PointCase{1280, 960, 1279, 959, {639, 479}},
             // scale 3
             PointCase{1920, 1440, 5, 5, {1, 1}}, PointCase{1920, 1440, 960, 720, {320, 240}},
             PointCase{1920, 1440, 1919, 1439, {639, 479}},
             // letterboxed full screen 1920 x 1080: the picture is 1440 x 1080 from x 240
             PointCase{1920, 1080, 240, 0, {0, 0}}, PointCase{1920, 1080, 960, 540, {320, 240}},
             PointCase{1920, 1080, 1679, 1079, {639, 479}},
             // in the bars: the nearest frame pixel, so the edges scroll the battle's view
             PointCase{1920, 1080, 100, 540, {0, 240}}, PointCase{1920, 1080, 1900, 0, {639, 0}},
             PointCase{1000, 1000, 500, 10, {320, 0}}, PointCase{1000, 1000, 999, 990, {639, 479}},
             // outside the window (a drag that left it)
             PointCase{640, 480, -30, 900, {0, 479}},
         })
        EXPECT_EQ(AreaToFrame(FitFrame(c.width, c.height), c.x, c.y), c.frame)
            << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
    EXPECT_EQ(AreaToFrame(FrameRect{}, 10, 10), (FramePoint{0, 0})) << "an empty window maps nowhere else";
}

TEST(FrameFit, EveryFramePixelComesBackFromWhereItIsDrawn)
{
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1920, 1440}, std::pair{1920, 1080},
                                        std::pair{1366, 768}, std::pair{700, 1000}}) {
        const FrameRect fit = FitFrame(width, height);
        for (int y = 0; y < platform::kFrameHeight; ++y)
            for (int x = 0; x < platform::kFrameWidth; ++x) {
                const FramePoint at = FrameToArea(fit, x, y);
                ASSERT_EQ(AreaToFrame(fit, at.x, at.y), (FramePoint{x, y})) << width << " x " << height << " " << x << ", " << y;
            }
    }
}

TEST(FrameFit, FirstWindowScale)
{
    for (const auto& [setting, desktopWidth, desktopHeight, scale] : {
             std::tuple{0, 1920, 1080, 2}, std::tuple{0, 2560, 1440, 3}, std::tuple{0, 3840, 2160, 3},
             std::tuple{0, 1280, 960, 2}, std::tuple{0, 1279, 1000, 1}, std::tuple{0, 800, 600, 1},
             std::tuple{0, 320, 200, 1},   // never below 1
             std::tuple{2, 800, 600, 2}, std::tuple{3, 640, 480, 3}, std::tuple{1, 3840, 2160, 1},
         })
        EXPECT_EQ(platform::FirstWindowScale(setting, desktopWidth, desktopHeight), scale)
            << setting << " on " << desktopWidth << " x " << desktopHeight;
}

}  // namespace
