// A 5 x 7 pixel font of capitals, digits and a little punctuation, for the labels that placeholder
// pictures carry (lower case is drawn as capitals, unknown characters as a box).
#pragma once

#include <array>
#include <cstdint>

namespace datagen {

inline constexpr int kLabelGlyphWidth = 5;
inline constexpr int kLabelGlyphHeight = 7;
inline constexpr int kLabelAdvance = 6;

// Seven rows, top first; bit 4 is the leftmost pixel.
const std::array<std::uint8_t, kLabelGlyphHeight>& LabelGlyph(char c);

}  // namespace datagen
