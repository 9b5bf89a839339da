// Pictures that say what they stand for: the characters a screen draws by character code (digit
// pictures), text with a dark outline that reads on any background, and small captions at their own
// size on panels and fields. Everything is drawn in the 5 x 7 label font.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

inline constexpr std::uint16_t kOutlineColour = MakeColor565(0, 0, 0);
inline constexpr std::uint16_t kDemoButtonColour = MakeColor565(70, 110, 170);

// A dark colour of its own for each of the eight teams, behind white captions.
std::uint16_t TeamColour(int team);

// A small mark over a tank or a slot: `caption` in white on `colour`, centred and moved down `bob`
// pixels from two above the middle (an animation's frames step it).
Image BobbingCaption(std::string_view caption, std::uint16_t colour, int bob, int width, int height);
// The steps of a four-frame bob: down and up again.
inline constexpr int kBobSteps[] = {0, 2, 4, 2};

// Text in `ink` with a one-pixel black outline around every ink pixel, top left of the ink at (x, y).
void DrawOutlinedLabel(Image& image, std::string_view text, int x, int y, std::uint16_t ink, int scale = 1);

// The picture of one character as a screen draws it by its code: the glyph in `ink`, `scale` pixels a
// font pixel, outlined, centred in a width x height frame that is transparent around it.
Image CharacterImage(char c, int width, int height, std::uint16_t ink, int scale = 1);

// The grounds of a push button's four looks: `colour`, then pressed or latched, hovered and disabled.
std::array<std::uint16_t, 4> ButtonLookColours(std::uint16_t colour);
// The four looks of a push button (normal, pressed or latched, hovered, disabled), each captioned.
std::array<Image, 4> ButtonLooks(int width, int height, std::uint16_t colour, std::string_view caption);

// A solid triangle pointing `direction`, `length` pixels from its base to its tip (its base 2 x length
// - 1 pixels wide), centred on (cx, cy).
enum class Arrow { Left, Right, Up, Down };
void FillArrow(Image& image, int cx, int cy, int length, Arrow direction, std::uint16_t colour);
// The four looks of an arrow button: the arrow drawn on the side it points to, beside `caption` (left
// and right) or over or under it (up and down); the arrow alone when the caption is empty.
std::array<Image, 4> ArrowButtonLooks(int width, int height, Arrow direction, std::string_view caption);

// A box with two centred lines of the label font (a caption too wide for one line of a small button).
Image TwoLineCaptionBox(int width, int height, std::uint16_t colour, std::string_view first, std::string_view second);

// A window or screen ground: a filled box with a lighter border and `title` at its top left at twice
// the label size (nothing when the title is empty).
Image TitledPanel(int width, int height, std::uint16_t colour, std::string_view title);

// One piece of an entry panel, drawn as the picture of one of its text fields (whose white text needs
// a dark field): the panel's ground from `left` pixels left of the field's text and `above` pixels above
// it, the field with `caption` on its left, on the first piece (a title) the panel's title, on the last
// the keys that end the entry. The frame's offset puts the field's text at the drawing position.
// A `hole` (width > 0) stays transparent, for buttons that sit on the panel.
struct EntryPiece {
    int width, height, left, above;
    int fieldWidth, fieldHeight;
    const char* caption;
    const char* title = nullptr;
    bool last = false;
    std::uint16_t ground = MakeColor565(28, 56, 40);
    int holeX = 0, holeY = 0, holeWidth = 0, holeHeight = 0;   // in the picture
    const char* holeCaption = nullptr;                        // left of the hole
};
PictureFrame EntryPanelPiece(const EntryPiece& piece);

}  // namespace datagen
