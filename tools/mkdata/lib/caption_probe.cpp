/*
 * Finds captions and arrows in a finished frame by comparing pixels for equality, so no particular
 * ink or ground colour is expected. ShowsCaption tries CaptionAt at each place and scale, and
 * CaptionAt checks the pixels against the label font's bits. ArrowIn splits its area into patches
 * of one colour, measures them with Profile and lets TriangleWay judge the lengths. Both searches
 * first clip their area to the frame with Within.
 */
#include "tools/mkdata/lib/caption_probe.h"

#include <algorithm>

#include "tools/mkdata/lib/label_font.h"

namespace datagen {

namespace {

bool GlyphBit(char c, int col, int row)
{
    if (col < 0 || row < 0 || col >= kLabelGlyphWidth || row >= kLabelGlyphHeight) return false;
    // Bit 0x10 is the leftmost column. Columns past the glyph were answered above as blank, which
    // covers the gap between letters.
    return (LabelGlyph(c)[static_cast<std::size_t>(row)] & (0x10 >> col)) != 0;
}

ProbeArea Within(const ProbeFrame& frame, ProbeArea area)
{
    if (area.width == 0) area = {0, 0, frame.width, frame.height};
    // The far edges are taken before x and y are raised to 0: x -5 with width 20 ends at 15 and
    // becomes 0 with width 15. An area outside the frame ends up empty.
    const int right = std::min(area.x + area.width, frame.width), bottom = std::min(area.y + area.height, frame.height);
    area.x = std::max(area.x, 0);
    area.y = std::max(area.y, 0);
    return {area.x, area.y, std::max(right - area.x, 0), std::max(bottom - area.y, 0)};
}

// The length of a patch's lines across the arrow's way at each step along it; empty when a line has a
// gap.
std::vector<int> Profile(const std::vector<std::uint8_t>& mask, int width, int left, int top, int right, int bottom,
                         bool alongX)
{
    std::vector<int> lengths;
    const int steps = alongX ? right - left + 1 : bottom - top + 1;
    for (int s = 0; s < steps; ++s) {
        int first = -1, last = -1, count = 0;
        const int across = alongX ? bottom - top + 1 : right - left + 1;
        for (int a = 0; a < across; ++a) {
            const int x = alongX ? left + s : left + a, y = alongX ? top + a : top + s;
            if (!mask[static_cast<std::size_t>(y * width + x)]) continue;
            if (first < 0) first = a;
            last = a;
            ++count;
        }
        // Pixels at places 1 and 3 alone span 3 but count 2, so the line has a gap. The empty
        // result makes TriangleWay answer 0.
        if (count == 0 || last - first + 1 != count) return {};
        lengths.push_back(count);
    }
    return lengths;
}

// +1 when the lengths grow 1, 3, 5, ... from the start, -1 when from the end, 0 otherwise.
int TriangleWay(const std::vector<int>& lengths)
{
    const int n = static_cast<int>(lengths.size());
    // A single pixel would pass as both growing and shrinking, and so would an empty profile, so
    // short patches are turned away first.
    if (n < 3) return 0;
    bool growing = true, shrinking = true;
    for (int i = 0; i < n; ++i) {
        growing = growing && lengths[static_cast<std::size_t>(i)] == 2 * i + 1;
        shrinking = shrinking && lengths[static_cast<std::size_t>(i)] == 2 * (n - 1 - i) + 1;
    }
    return growing ? 1 : shrinking ? -1 : 0;
}

}  // namespace

bool CaptionAt(const ProbeFrame& frame, std::string_view caption, int x, int y, int scale)
{
    const int width = (static_cast<int>(caption.size()) * kLabelAdvance - 1) * scale;
    const int height = kLabelGlyphHeight * scale;
    if (caption.empty() || x < 0 || y < 0 || x + width > frame.width || y + height > frame.height) return false;
    const auto bit = [&](int dx, int dy) {
        const int cell = dx / (kLabelAdvance * scale), col = dx % (kLabelAdvance * scale) / scale;
        return GlyphBit(caption[static_cast<std::size_t>(cell)], col, dy / scale);
    };
    // The first font pixel in reading order tells the ink's colour in the frame; a caption without
    // one is never found.
    int inkX = -1, inkY = -1;
    for (int dy = 0; dy < height && inkX < 0; ++dy)
        for (int dx = 0; dx < width && inkX < 0; ++dx)
            if (bit(dx, dy)) inkX = dx, inkY = dy;
    if (inkX < 0) return false;
    const std::uint32_t ink = frame.At(x + inkX, y + inkY);
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
            if ((frame.At(x + dx, y + dy) == ink) != bit(dx, dy)) return false;
    return true;
}

bool ShowsCaption(const ProbeFrame& frame, std::string_view caption, ProbeArea area, int maxScale)
{
    area = Within(frame, area);
    // Only the top left has to lie in the area; the text itself may run on past it.
    for (int scale = 1; scale <= maxScale; ++scale)
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                if (CaptionAt(frame, caption, x, y, scale)) return true;
    return false;
}

std::optional<Arrow> ArrowIn(const ProbeFrame& frame, ProbeArea area)
{
    area = Within(frame, area);
    // Masks are kept relative to the area.
    const auto index = [&](int x, int y) { return static_cast<std::size_t>((y - area.y) * area.width + (x - area.x)); };
    const std::size_t size = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
    std::vector<std::uint8_t> seen(size, 0);
    std::optional<Arrow> found;
    for (int y0 = area.y; y0 < area.y + area.height; ++y0) {
        for (int x0 = area.x; x0 < area.x + area.width; ++x0) {
            if (seen[index(x0, y0)]) continue;
            // The patch of one colour around (x0, y0), four ways connected, inside the area.
            const std::uint32_t colour = frame.At(x0, y0);
            // The mask is new for each patch, while `seen` is kept for all of them so that no
            // pixel starts or joins a second patch.
            std::vector<std::uint8_t> mask(size, 0);
            std::vector<std::pair<int, int>> todo = {{x0, y0}};
            int left = x0, right = x0, top = y0, bottom = y0;
            seen[index(x0, y0)] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                mask[index(x, y)] = 1;
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < area.x || ny < area.y || nx >= area.x + area.width || ny >= area.y + area.height) continue;
                    if (seen[index(nx, ny)] || frame.At(nx, ny) != colour) continue;
                    // Marked when queued, not when taken out, so a pixel with several neighbours
                    // in the patch is queued once.
                    seen[index(nx, ny)] = 1;
                    todo.push_back({nx, ny});
                }
            }
            const int l = left - area.x, r = right - area.x, t = top - area.y, b = bottom - area.y;
            std::optional<Arrow> way;
            // Column lengths are tried first: a left arrow of length 3 has columns of 1, 3, 5 but
            // rows of 1, 2, 3, 2, 1, which are no triangle.
            if (const int w = TriangleWay(Profile(mask, area.width, l, t, r, b, true)); w != 0)
                way = w > 0 ? Arrow::Left : Arrow::Right;
            else if (const int h = TriangleWay(Profile(mask, area.width, l, t, r, b, false)); h != 0)
                way = h > 0 ? Arrow::Up : Arrow::Down;
            if (!way) continue;
            // Several arrows may agree; the first that disagrees ends the search without an
            // answer.
            if (found && *found != *way) return std::nullopt;
            found = way;
        }
    }
    return found;
}

}  // namespace datagen
