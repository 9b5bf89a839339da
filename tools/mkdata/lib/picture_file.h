// Writer of .i16 picture files: frames of 16-bit 5-6-5 pixels stored as a raw plane (rows of pixels)
// or a span plane (visible runs only; 0xF81F is transparent), each plane packed with the LZH codec,
// with an optional alternate plane (a second look of the same frame).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "client/base/make_color.h"
#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr std::uint16_t kKeyColour = 0xF81F;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;   // rows top to bottom

    static Image Filled(int width, int height, std::uint16_t colour);
    std::uint16_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::uint16_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Drawing helpers; everything is clipped to the image.
void FillRect(Image& image, int x, int y, int width, int height, std::uint16_t colour);
void DrawBorder(Image& image, std::uint16_t colour);
void FillDisc(Image& image, int cx, int cy, int radius, std::uint16_t colour);
// Text in the 5 x 7 label font, `scale` pixels per font pixel, top left at (x, y).
void DrawLabel(Image& image, std::string_view text, int x, int y, std::uint16_t colour, int scale = 1);
void DrawLabelCentred(Image& image, std::string_view text, std::uint16_t colour);
// Width and height in pixels of `text` in the label font at `scale`.
int LabelWidth(std::string_view text, int scale = 1);
int LabelHeight(int scale = 1);
// The image flipped left to right.
Image Mirrored(const Image& image);
// A placeholder: a filled box with a darker border and its label centred in black or white.
Image PlaceholderImage(int width, int height, std::uint16_t colour, std::string_view label);
// The same box with `caption` centred at the font's own size.
Image CaptionBox(int width, int height, std::uint16_t colour, std::string_view caption);
// The ink that reads on a ground of `colour`: black on light colours, white on dark ones.
std::uint16_t InkOn(std::uint16_t colour);

struct AlternatePlane {
    Image image;              // must have the frame's size (it is cut or padded with the key colour)
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
};

struct PictureFrame {
    bool raw = true;          // raw plane; false: span plane
    Image image;
    std::int16_t offsetX = 0;
    std::int16_t offsetY = 0;
    std::optional<AlternatePlane> alternate;
};

// The plane as stored before packing: raw pixels (little-endian) or span rows.
Bytes PlaneBytes(const Image& image, bool raw);
Bytes BuildPictureFile(const std::vector<PictureFrame>& frames);

}  // namespace datagen
