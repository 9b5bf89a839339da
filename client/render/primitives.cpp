// Drawing primitives of CGraphicsManager: every one becomes solid runs of one colour.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "client/render/graphics_manager.h"

namespace {

constexpr std::uint8_t kShadeNone = 0;
constexpr std::uint8_t kShadeOpaque = 4;

}  // namespace

// Needs no bounds check: InsertSolid drops a run that lies outside the clip rectangle.
void CGraphicsManager::DrawPixel(int x, int y, std::uint16_t colour, std::uint16_t depth, CDrawObject* owner)
{
    InsertSolid(x, y, 1, colour, depth, owner);
}

void CGraphicsManager::DrawHLine(int x, int y, int length, std::uint16_t colour, std::uint16_t depth,
                                 CDrawObject* owner)
{
    InsertSolid(x, y, length, colour, depth, owner);
}

void CGraphicsManager::DrawVLine(int x, int y, int length, std::uint16_t colour, std::uint16_t depth,
                                 CDrawObject* owner)
{
    // Only the lines of the frame can show anything.
    const long long first = std::max<long long>(y, 0);
    // The sum is taken in 64 bits so a large y plus length cannot overflow. With y = -5 and length
    // 10 the lines are 0 to 4; a length of zero or less leaves none.
    const long long end = std::min<long long>(static_cast<long long>(y) + length, Height());
    for (long long line = first; line < end; ++line) InsertSolid(x, static_cast<int>(line), 1, colour, depth, owner);
}

void CGraphicsManager::DrawLine(int x0, int y0, int x1, int y1, std::uint16_t colour, std::uint16_t depth,
                                CDrawObject* owner)
{
    if (y0 == y1) {
        // Both end points belong to the line, hence the + 1: x from 3 to 7 is a run of 5, and two
        // equal points give one pixel.
        DrawHLine(std::min(x0, x1), y0, std::abs(x1 - x0) + 1, colour, depth, owner);
        return;
    }
    if (x0 == x1) {
        DrawVLine(x0, std::min(y0, y1), std::abs(y1 - y0) + 1, colour, depth, owner);
        return;
    }
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    if (dy > dx) {
        // Steep: one pixel per line, from the top end.
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const int stepX = x1 > x0 ? 1 : -1;
        int error = 2 * dx - dy;
        for (int x = x0, y = y0; y <= y1; ++y) {
            InsertSolid(x, y, 1, colour, depth, owner);
            if (error > 0) {
                x += stepX;
                error -= 2 * dy;
            }
            error += 2 * dx;
        }
        return;
    }
    // Shallow: from the left end, the pixels that fall on one line go in as one run.
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int stepY = y1 > y0 ? 1 : -1;
    int error = 2 * dy - dx;
    int runStart = x0;
    for (int x = x0, y = y0; x <= x1; ++x) {
        // The last column closes the open run whatever error says; without this the final run
        // would be lost.
        if (x == x1) {
            InsertSolid(runStart, y, x - runStart + 1, colour, depth, owner);
            break;
        }
        if (error > 0) {
            InsertSolid(runStart, y, x - runStart + 1, colour, depth, owner);
            runStart = x + 1;
            y += stepY;
            error -= 2 * dx;
        }
        error += 2 * dy;
    }
}

void CGraphicsManager::FillBox(int x, int y, int width, int height, std::uint16_t colour, std::uint16_t depth,
                               CDrawObject* owner)
{
    const long long first = std::max<long long>(y, 0);
    const long long end = std::min<long long>(static_cast<long long>(y) + height, Height());
    for (long long line = first; line < end; ++line) InsertSolid(x, static_cast<int>(line), width, colour, depth, owner);
}

// Widths are even: r = 2 covers columns cx - 2 to cx + 1 on five lines, 2, 4, 4, 4 and 2 pixels
// wide. A line may be inserted twice, which is harmless at equal depth and colour. A negative r
// draws nothing.
void CGraphicsManager::FillCircle(int cx, int cy, int r, std::uint16_t colour, std::uint16_t depth,
                                  CDrawObject* owner)
{
    if (r == 0) {
        InsertSolid(cx, cy, 1, colour, depth, owner);
        return;
    }
    int i = 0;
    int d = 1 - r;
    int e = 5 - 2 * r;
    int left = cx - r;
    int w = 2 * r;
    InsertSolid(left, cy, w, colour, depth, owner);
    while (r >= i) {
        // s is 1 when the outline moves inwards on this pass; left and w then shrink together to
        // stay centred.
        const int s = d >= 0 ? 1 : 0;
        InsertSolid(cx - i - 1, cy + r - s, 2 * i + 2, colour, depth, owner);
        left += s;
        InsertSolid(cx - i - 1, cy - r + s, 2 * i + 2, colour, depth, owner);
        if (s) w -= 2;
        InsertSolid(left, cy + i + 1, w, colour, depth, owner);
        InsertSolid(left, cy - i - 1, w, colour, depth, owner);
        r -= s;
        // e equals 2 * (i - r) + 5 for the values the pass began with, so d must take it before e
        // is advanced.
        d += s ? e : 2 * i + 3;
        e += s ? 4 : 2;
        ++i;
    }
}

// Shading alters the spans already on each line, whatever their depth, so it must follow the
// drawing it is to cover. A second shade replaces the first.
void CGraphicsManager::ShadeBox(int x, int y, int width, int height, std::uint16_t colour, std::uint8_t level,
                                CDrawObject* owner)
{
    // Level 0 must stop here, as level - 1 would be negative; levels 1 to 3 go on as 0 to 2.
    if (level == kShadeNone || level == kShadeOpaque) return;
    const long long first = std::max<long long>(y, 0);
    const long long end = std::min<long long>(static_cast<long long>(y) + height, Height());
    for (long long line = first; line < end; ++line) {
        ShadeSpans(x, static_cast<int>(line), width, colour, level - 1, owner);
    }
}
