// Numbers drawn as digit pictures: a number printed right-aligned in a fixed number of columns, each
// printed character c shown as the picture base + c (so a screen's digit pictures sit at base + '0' ..
// base + '9'), blanks left out.
#pragma once

#include <cstdint>

class CGraphicsManager;

// Column k (0 .. columns - 1) of `value` printed as "%*d" goes to (x + step * k, y). A number wider than
// the columns shows its first `columns` characters.
void DrawDigitPictures(CGraphicsManager& graphics, int value, int columns, int basePicture, int x, int step, int y,
                       std::uint16_t depth);
