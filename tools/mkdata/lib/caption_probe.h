// Reading the generator's drawings back from a frame: where a caption in the label font stands, and
// which way a drawn arrow points. For tests that look at generated pictures as a screen draws them, and
// at the programs' snapshots.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/mkdata/lib/caption_pictures.h"

namespace datagen {

// A frame as colour values (16-bit 5-6-5 words, or 24-bit RGB as 0xRRGGBB), rows top to bottom.
struct ProbeFrame {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

struct ProbeArea {
    int x = 0, y = 0, width = 0, height = 0;   // width 0: the whole frame
};

// Whether `caption` stands in the label font at `scale` with its cell's top left at (x, y): every font
// pixel of it in one colour, no other pixel of its cells in that colour.
bool CaptionAt(const ProbeFrame& frame, std::string_view caption, int x, int y, int scale);
// Whether the caption stands at scale 1 to `maxScale` with its top left inside `area`.
bool ShowsCaption(const ProbeFrame& frame, std::string_view caption, ProbeArea area = {}, int maxScale = 3);

// The way of an arrow drawn inside `area`: a patch of one colour whose rows (left and right) or
// columns (up and down) are 1, 3, 5, ... pixels long from its tip, at least three of them. Nothing
// when there is none, or when arrows point more than one way.
std::optional<Arrow> ArrowIn(const ProbeFrame& frame, ProbeArea area = {});

}  // namespace datagen
