// Rotated drawing of raw picture frames: the sine and cosine tables of tfdata.dat, the rasteriser that
// both the drawing and the start-up self-test use, and the self-test's picture.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "client/base/colours.h"

class CPictureFrame;

inline constexpr int kRotationSteps = 360;

struct RotationTables {
    std::array<float, kRotationSteps> afSin{};   // m_pAngleS
    std::array<float, kRotationSteps> afCos{};   // m_pAngleC
};

// tfdata.dat: the 360 sines, then the 360 cosines, little-endian single-precision floats. Nothing when
// the bytes are fewer than the two tables.
std::optional<RotationTables> ParseRotationTables(const std::vector<std::uint8_t>& bytes);

// The step index of an angle: 0..359, negative angles counting back from 359.
constexpr int NormaliseAngle(int angle)
{
    return (angle % kRotationSteps + kRotationSteps) % kRotationSteps;
}

// The self-test: frame 0 of bullet01.i16 drawn at angle 50 with its anchor at (50, 50) into a zeroed
// 100 x 100 picture, each sample stored at its position clamped into the picture.
inline constexpr int kRotationTestSize = 100;
inline constexpr int kRotationTestAngle = 50;
std::vector<std::uint16_t> RenderRotationTest(const CPictureFrame& frame, const RotationTables& tables);
// prtest.dat holds that picture as little-endian 16-bit pixels.
std::vector<std::uint8_t> RotationTestBytes(const std::vector<std::uint16_t>& picture);

namespace rotation_detail {

struct Point {
    int x;
    int y;
};

// Corners of a float mapping further out than this are not drawn (their int conversion would overflow).
inline constexpr float kCoordinateLimit = 16777216.0f;

// Fills a triangle line by line from its top corner to its bottom corner, both edge x values interpolated
// and truncated, calling line(y, x0, x1) with x0 <= x1 inclusive. A triangle of zero height draws nothing.
template <typename Line>
void FillTriangle(Point a, Point b, Point c, Line line)
{
    if (b.y < a.y) std::swap(a, b);
    if (c.y < a.y) std::swap(a, c);
    if (c.y < b.y) std::swap(b, c);
    if (c.y == a.y) return;
    auto edge = [](Point p, Point q, int y) {
        return static_cast<int>(static_cast<float>(p.x) +
                                static_cast<float>(q.x - p.x) * static_cast<float>(y - p.y) /
                                    static_cast<float>(q.y - p.y));
    };
    for (int y = a.y; y <= c.y; ++y) {
        int x0 = edge(a, c, y);
        int x1 = y < b.y ? edge(a, b, y) : (c.y != b.y ? edge(b, c, y) : b.x);
        if (x0 > x1) std::swap(x0, x1);
        line(y, x0, x1);
    }
}

}  // namespace rotation_detail

// Draws a raw plane of width x height pixels, anchored at (x, y) with the frame's offsets, turned by
// `angle` steps: the quadrilateral of the turned frame is filled as two triangles sharing the diagonal
// from the (offsetX, offsetY) corner, and each covered point samples the frame by the inverse turn (step
// 359 - n), clamped into the frame. plot(sx, sy, pixel) is called for every sample that is not the key
// colour.
template <typename Plot>
void RasterizeRotated(const std::uint16_t* pixels, int width, int height, int offsetX, int offsetY, int x, int y,
                      int angle, const RotationTables& tables, Plot plot)
{
    using rotation_detail::Point;
    if (!pixels || width <= 0 || height <= 0) return;
    const auto n = static_cast<std::size_t>(NormaliseAngle(angle));
    const auto m = static_cast<std::size_t>(kRotationSteps - 1) - n;
    const float s = tables.afSin[n], c = tables.afCos[n];
    const float si = tables.afSin[m], ci = tables.afCos[m];
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);

    Point corner[4];
    const int frameX[4] = {offsetX, offsetX + width, offsetX + width, offsetX};
    const int frameY[4] = {offsetY, offsetY, offsetY + height, offsetY + height};
    for (int k = 0; k < 4; ++k) {
        const float X = static_cast<float>(frameX[k]), Y = static_cast<float>(frameY[k]);
        const float sx = fx + X * c + Y * s;
        const float sy = fy + Y * c - X * s;
        if (!(sx > -rotation_detail::kCoordinateLimit && sx < rotation_detail::kCoordinateLimit &&
              sy > -rotation_detail::kCoordinateLimit && sy < rotation_detail::kCoordinateLimit)) {
            return;
        }
        corner[k] = {static_cast<int>(sx), static_cast<int>(sy)};
    }

    auto line = [&](int sy, int x0, int x1) {
        const float dy = static_cast<float>(sy - y);
        for (int sx = x0; sx <= x1; ++sx) {
            const float dx = static_cast<float>(sx - x);
            const int X = std::clamp(static_cast<int>(ci * dx + si * dy - static_cast<float>(offsetX)), 0, width - 1);
            const int Y = std::clamp(static_cast<int>(ci * dy - si * dx - static_cast<float>(offsetY)), 0, height - 1);
            const std::uint16_t pixel = pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(width) +
                                               static_cast<std::size_t>(X)];
            if (pixel != kKeyColour) plot(sx, sy, pixel);
        }
    };
    rotation_detail::FillTriangle(corner[0], corner[1], corner[2], line);
    rotation_detail::FillTriangle(corner[0], corner[2], corner[3], line);
}
