// Where the 640 x 480 frame sits in a window of any size: scaled to the largest size that keeps its
// 4:3 proportion and centred, with black bars beside it (or above and below); the way back from a
// window point to the frame pixel under it; and the size a new window starts at.
#pragma once

namespace platform {

struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FrameRect&) const = default;
};

struct FramePoint {
    int x = 0;
    int y = 0;
    bool operator==(const FramePoint&) const = default;
};

// The frame's place in an area of `width` x `height` (window points or output pixels). An empty
// area gives an empty rectangle.
FrameRect FitFrame(int width, int height);

// The frame pixel under the point (x, y) of the area `fit` was made for. A point in a bar (or outside
// the area) counts as the nearest frame pixel, so the frame's edges stay reachable.
FramePoint AreaToFrame(const FrameRect& fit, int x, int y);

// The area point where frame pixel (x, y) begins (its top-left corner).
FramePoint FrameToArea(const FrameRect& fit, int x, int y);

// The whole factor a window starts at: `setting` when it is 1 to 3; otherwise (0) the largest factor up
// to 3 whose window fits the desktop's usable area, at least 1.
int FirstWindowScale(int setting, int desktopWidth, int desktopHeight);

inline constexpr int kMaxWindowScale = 3;

}  // namespace platform
