/*
 * Keeps one material per world pixel and turns the grid into pictures at the end. The drawing
 * methods overwrite what is there, so the order of calls decides what shows, and they go through
 * Set or Rect, which clip to the canvas. FrontFrame and MaskFrame only read the grid; both crop it
 * at FirstGroundRow, so that the colours and the mask line up pixel for pixel.
 */
#include "tools/mkdata/lib/stage_canvas.h"

#include <algorithm>

namespace datagen {

namespace {

constexpr int kStrataRows = 24;     // soil darkens every other band of this many rows
constexpr int kStrataPercent = 88;
constexpr int kRivetStep = 16;      // metal shows a rivet every this many pixels

}  // namespace

Rgb Rgb::Scaled(int percent) const
{
    // The product is worked out as int and clamped before the cast: 200 at 140 percent is 280 and
    // becomes 255 instead of wrapping to 24.
    auto scale = [percent](std::uint8_t c) { return static_cast<std::uint8_t>(std::clamp(c * percent / 100, 0, 255)); };
    return {scale(r), scale(g), scale(b)};
}

// The limits leave at least one column and one row. m_cells is sized from m_width and m_top, so
// those two must stay declared before it.
StageCanvas::StageCanvas(int width, int topRow)
    : m_width(std::max(width, 1)), m_top(std::clamp(topRow, 0, kRows - 1)),
      m_cells(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(kRows - m_top), Material::Air)
{
}

Material StageCanvas::At(int x, int y) const
{
    // Outside reads as air, so soil in the top row of the canvas counts as open to the sky when
    // FrontFrame looks above it.
    if (x < 0 || x >= m_width || y < m_top || y >= kRows) return Material::Air;
    return m_cells[static_cast<std::size_t>(y - m_top) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void StageCanvas::Set(int x, int y, Material m)
{
    if (x < 0 || x >= m_width || y < m_top || y >= kRows) return;
    m_cells[static_cast<std::size_t>(y - m_top) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] = m;
}

void StageCanvas::Rect(int x, int y, int width, int height, Material m)
{
    for (int row = std::max(y, m_top); row < std::min(y + height, kRows); ++row)
        for (int col = std::max(x, 0); col < std::min(x + width, m_width); ++col) Set(col, row, m);
}

void StageCanvas::Ellipse(int cx, int cy, int rx, int ry, Material m)
{
    if (rx <= 0 || ry <= 0) return;
    // The ellipse test is multiplied out to avoid division. The terms grow as the fourth power of
    // the radii: 300 by 160 already exceeds 32 bits, hence long long.
    const long long rx2 = static_cast<long long>(rx) * rx, ry2 = static_cast<long long>(ry) * ry;
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x) {
            const long long dx = x - cx, dy = y - cy;
            if (dx * dx * ry2 + dy * dy * rx2 <= rx2 * ry2) Set(x, y, m);
        }
}

void StageCanvas::Triangle(int cx, int baseY, int halfWidth, int height, Material m)
{
    if (height <= 0) return;
    for (int row = 0; row < height; ++row) {
        // With halfWidth 40 and height 120, row 0 is one pixel and row 119 is 81 pixels wide. That
        // last row lies at baseY - 1, so the shape rests on whatever starts at baseY.
        const int half = halfWidth * (row + 1) / height;   // row 0 is the apex
        Rect(cx - half, baseY - height + row, 2 * half + 1, 1, m);
    }
}

void StageCanvas::Below(int x, int surface, Material m)
{
    for (int y = std::max(surface, m_top); y < kRows; ++y) Set(x, y, m);
}

void StageCanvas::Hills(int base, const std::vector<Bump>& bumps, Material m)
{
    for (int x = 0; x < m_width; ++x) {
        long long lift = 0;
        for (const Bump& b : bumps) {
            // A bump gives its full height at the centre and three quarters of it halfway out:
            // height 120 and half width 100 give 90 at distance 50. Overlapping bumps add up. A
            // half width below 1 counts as 1, which avoids dividing by zero.
            const long long d = x - b.centre, w = std::max(b.halfWidth, 1);
            if (d * d < w * w) lift += b.height * (w * w - d * d) / (w * w);
        }
        Below(x, base - static_cast<int>(lift), m);
    }
}

void StageCanvas::Bedrock(int rows)
{
    // Columns of pure air are left open to the bottom. Call this after the last shape, since a
    // later one could overwrite the bedrock.
    for (int x = 0; x < m_width; ++x) {
        bool ground = false;
        for (int y = m_top; y < kRows && !ground; ++y) ground = At(x, y) != Material::Air;
        if (ground) Rect(x, kRows - rows, 1, rows, Material::Bedrock);
    }
}

int StageCanvas::FirstGroundRow() const
{
    for (int y = m_top; y < kRows; ++y)
        for (int x = 0; x < m_width; ++x)
            if (At(x, y) != Material::Air) return y;
    return kRows - 1;
}

PictureFrame StageCanvas::FrontFrame(const GroundColours& colours) const
{
    const int top = FirstGroundRow();
    PictureFrame frame;
    frame.raw = true;
    frame.image = Image::Filled(m_width, kRows - top, kKeyColour);
    frame.offsetY = static_cast<std::int16_t>(top);
    const std::uint16_t rivet = colours.metal.Scaled(140).Colour();
    const std::uint16_t bedrock = colours.rock.Scaled(45).Colour();
    for (int y = top; y < kRows; ++y) {
        // Bands follow world rows, not picture rows, so they don't shift with the crop: rows
        // 720..743 are light and 744..767 dark.
        const bool darkBand = (y / kStrataRows) % 2 != 0;
        const std::uint16_t soil = darkBand ? colours.soil.Scaled(kStrataPercent).Colour() : colours.soil.Colour();
        const std::uint16_t rock = darkBand ? colours.rock.Scaled(kStrataPercent).Colour() : colours.rock.Colour();
        for (int x = 0; x < m_width; ++x) {
            std::uint16_t& pixel = frame.image.At(x, y - top);
            switch (At(x, y)) {
            case Material::Air: break;
            case Material::Soil: {
                bool underAir = false;
                // Looks up to five rows above. Soil that starts at row 700 under air gets the
                // surface colour in rows 700..704; row 705 sees only soil.
                for (int up = 1; up <= kSurfaceRows && !underAir; ++up) underAir = At(x, y - up) == Material::Air;
                pixel = underAir ? colours.surface.Colour() : soil;
                break;
            }
            case Material::Rock: pixel = rock; break;
            case Material::Metal:
                pixel = x % kRivetStep == 0 && y % kRivetStep == 0 ? rivet : colours.metal.Colour();
                break;
            case Material::Bedrock: pixel = bedrock; break;
            }
        }
    }
    return frame;
}

PictureFrame StageCanvas::MaskFrame() const
{
    const int top = FirstGroundRow();
    PictureFrame frame;
    frame.raw = true;
    frame.image = Image::Filled(m_width, kRows - top, kKeyColour);
    frame.offsetY = static_cast<std::int16_t>(top);
    for (int y = top; y < kRows; ++y)
        for (int x = 0; x < m_width; ++x) {
            // Soil and rock keep the key colour just as air does, so only metal and bedrock mark
            // the mask.
            const Material m = At(x, y);
            if (m == Material::Metal || m == Material::Bedrock) frame.image.At(x, y - top) = kPermanentMask;
        }
    return frame;
}

}  // namespace datagen
