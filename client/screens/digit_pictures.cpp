/*
 * Prints the number as text first and lets printf do the aligning. A minus sign is drawn like a
 * digit, as base + '-'.
 */
#include "client/screens/digit_pictures.h"

#include <algorithm>
#include <cstdio>

#include "client/render/graphics_manager.h"

void DrawDigitPictures(CGraphicsManager& graphics, int value, int columns, int basePicture, int x, int step, int y,
                       std::uint16_t depth)
{
    char text[16];
    const int printed = std::snprintf(text, sizeof text, "%*d", columns, value);
    // snprintf returns the length it wanted, so the count is also held to the 15 characters the
    // buffer can store.
    const int shown = std::min({columns, printed, static_cast<int>(sizeof text) - 1});
    for (int k = 0; k < shown; ++k) {
        if (text[k] == ' ') continue;
        graphics.DrawPicture(basePicture + static_cast<unsigned char>(text[k]), x + step * k, y, depth, 0, nullptr);
    }
}
