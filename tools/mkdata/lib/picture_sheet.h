// A screen's picture sheet of labelled placeholders: ranges of picture ids with the size the screen
// draws them at, a colour and a label, so that the screen's buttons, lists and marks can be seen and
// clicked. Ids of the sheet that no range names get a small grey box.
#pragma once

#include <cstdint>
#include <span>

#include "tools/mkdata/lib/data_file.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

enum class SheetLook {
    Box,     // a labelled box
    Frame,   // a hollow border: what lies under it shows through
};

// Pictures first..last (ids as the screen draws them). Labels: "#" is the picture's number within its
// range (or id - digitBase when that is set), "#4" that number for buttons of four looks each, "'" the character the id stands for among
// digit pictures (id - digitBase, drawn in the colour on a transparent ground), "item" the item id - digitBase
// stands for, with its caption; anything else stands as it is. Later ranges win where they overlap.
struct SheetRange {
    int first, last;
    int width, height;
    std::uint8_t r, g, b;
    const char* label;
    SheetLook look = SheetLook::Box;
    int digitBase = 0;
    Image (*draw)() = nullptr;   // when set, draws the pictures in place of the labelled boxes
    Image (*drawEach)(const SheetRange& range, int id) = nullptr;   // the same, picture by picture
};

// The picture file of `frames` pictures from firstId on.
Bytes BuildPictureSheet(int firstId, int frames, std::span<const SheetRange> ranges);

}  // namespace datagen
