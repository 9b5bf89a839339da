/*
 * Maps between a window area and the fixed-size frame inside it. FitFrame computes the rectangle
 * that both point conversions take, so they agree only when given the same one. FirstWindowScale
 * stands apart and picks a starting size.
 */
#include "platform/frame_fit.h"

#include <algorithm>
#include <cstdint>

#include "platform/window.h"

namespace platform {

FrameRect FitFrame(int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    FrameRect fit;
    // Compared in 64 bits: a wide area is wider than 4:3 when width * 480 > height * 640.
    if (static_cast<std::int64_t>(width) * kFrameHeight >= static_cast<std::int64_t>(height) * kFrameWidth) {
        // The height limits here: 1920 x 1080 gives a 1440 x 1080 frame at x = 240. An exact 4:3
        // area also lands here and is filled completely.
        fit.height = height;
        fit.width = static_cast<int>(static_cast<std::int64_t>(height) * kFrameWidth / kFrameHeight);
    } else {
        fit.width = width;
        fit.height = static_cast<int>(static_cast<std::int64_t>(width) * kFrameHeight / kFrameWidth);
    }
    fit.x = (width - fit.width) / 2;
    fit.y = (height - fit.height) / 2;
    return fit;
}

FramePoint AreaToFrame(const FrameRect& fit, int x, int y)
{
    if (fit.width <= 0 || fit.height <= 0) return {};
    const auto axis = [](int point, int origin, int size, int frame) {
        const std::int64_t offset = static_cast<std::int64_t>(point) - origin;
        if (offset < 0) return 0;
        // The cap at frame - 1 sends points in the right or lower bar to the last pixel. With that
        // fit, x = 1000 gives 760 * 640 / 1440 = 337, and x = 1900 gives 639.
        return static_cast<int>(std::min<std::int64_t>(offset * frame / size, frame - 1));
    };
    return {axis(x, fit.x, fit.width, kFrameWidth), axis(y, fit.y, fit.height, kFrameHeight)};
}

FramePoint FrameToArea(const FrameRect& fit, int x, int y)
{
    // The first area point whose pixel is (x, y): the ceiling of x * size / frame.
    const auto axis = [](int point, int origin, int size, int frame) {
        // Rounding down could land on the pixel before: for pixel 337 the exact offset is 758.25,
        // so 759 is used, giving x = 999.
        return origin + static_cast<int>((static_cast<std::int64_t>(point) * size + frame - 1) / frame);
    };
    return {axis(x, fit.x, fit.width, kFrameWidth), axis(y, fit.y, fit.height, kFrameHeight)};
}

int FirstWindowScale(int setting, int desktopWidth, int desktopHeight)
{
    if (setting >= 1 && setting <= kMaxWindowScale) return setting;
    // Tries the largest first: on 1920 x 1080, factor 3 needs 1440 rows and fails, while 2 needs
    // 1280 x 960 and fits. The loop stops at 1 even if that does not fit.
    int scale = kMaxWindowScale;
    while (scale > 1 && (kFrameWidth * scale > desktopWidth || kFrameHeight * scale > desktopHeight)) --scale;
    return scale;
}

}  // namespace platform
