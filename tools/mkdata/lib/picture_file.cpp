/*
 * Draws simple 16-bit images and serialises them as picture files. The drawing functions change an
 * Image in place and do their clipping before they reach At, which checks no bounds.
 * BuildPictureFile turns each frame into plane bytes through PlaneBytes, packs them and writes
 * them behind their sizes, followed by the alternate plane or a zero in its place.
 */
#include "tools/mkdata/lib/picture_file.h"

#include <algorithm>

#include "client/data/lzh_codec.h"
#include "tools/mkdata/lib/label_font.h"

namespace datagen {
namespace {

constexpr std::uint16_t kBlack = MakeColor565(0, 0, 0);
constexpr std::uint16_t kWhite = MakeColor565(255, 255, 255);

// These expand a 5-6-5 channel to 8 bits with the low bits left at zero, so full red reads as 248
// and full green as 252, not 255.
int Red(std::uint16_t c) { return (c >> 8) & 0xF8; }
int Green(std::uint16_t c) { return (c >> 3) & 0xFC; }
int Blue(std::uint16_t c) { return (c << 3) & 0xF8; }

// Cuts or pads at the right and bottom; the top left corner stays in place, and the added area is
// transparent.
Image Fit(const Image& image, int width, int height)
{
    Image out = Image::Filled(width, height, kKeyColour);
    for (int y = 0; y < std::min(height, image.height); ++y)
        for (int x = 0; x < std::min(width, image.width); ++x) out.At(x, y) = image.At(x, y);
    return out;
}

// The first size counts 16-bit words before packing, the second counts bytes after it.
void PutPlane(Bytes& out, const Bytes& plane)
{
    const Bytes packed = PackBlock(plane);
    PutI32(out, static_cast<std::int32_t>(plane.size() / 2));
    PutI32(out, static_cast<std::int32_t>(packed.size()));
    PutBytes(out, packed);
}

}  // namespace

// A negative size becomes 0, giving an image without pixels.
Image Image::Filled(int width, int height, std::uint16_t colour)
{
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), colour);
    return image;
}

void FillRect(Image& image, int x, int y, int width, int height, std::uint16_t colour)
{
    for (int row = std::max(y, 0); row < std::min(y + height, image.height); ++row)
        for (int col = std::max(x, 0); col < std::min(x + width, image.width); ++col) image.At(col, row) = colour;
}

void DrawBorder(Image& image, std::uint16_t colour)
{
    FillRect(image, 0, 0, image.width, 1, colour);
    FillRect(image, 0, image.height - 1, image.width, 1, colour);
    FillRect(image, 0, 0, 1, image.height, colour);
    FillRect(image, image.width - 1, 0, 1, image.height, colour);
}

// Tests squared distances, so no root is needed; a radius of 0 paints the centre pixel alone.
void FillDisc(Image& image, int cx, int cy, int radius, std::uint16_t colour)
{
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, image.height - 1); ++y)
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, image.width - 1); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) image.At(x, y) = colour;
}

void DrawLabel(Image& image, std::string_view text, int x, int y, std::uint16_t colour, int scale)
{
    scale = std::max(scale, 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = LabelGlyph(text[i]);
        const int left = x + static_cast<int>(i) * kLabelAdvance * scale;
        for (int row = 0; row < kLabelGlyphHeight; ++row)
            for (int col = 0; col < kLabelGlyphWidth; ++col)
                if (glyph[static_cast<std::size_t>(row)] & (0x10 >> col))
                    FillRect(image, left + col * scale, y + row * scale, scale, scale, colour);
    }
}

// The last letter counts one font pixel less than a full advance, so centring is not shifted by
// the gap behind it.
int LabelWidth(std::string_view text, int scale)
{
    return text.empty() ? 0 : (static_cast<int>(text.size()) * kLabelAdvance - 1) * scale;
}

int LabelHeight(int scale) { return kLabelGlyphHeight * scale; }

void DrawLabelCentred(Image& image, std::string_view text, std::uint16_t colour)
{
    if (text.empty()) return;
    const int textWidth = LabelWidth(text);
    // Takes the largest whole scale that fits inside a one-pixel margin, halves it and keeps at
    // least 1. A text 23 wide on a 100 x 40 image gives min(98 / 23, 38 / 7) = 4, so scale 2. At
    // scale 1 a long text may still overrun; DrawLabel then clips it.
    const int scale = std::max(1, std::min((image.width - 2) / std::max(textWidth, 1), (image.height - 2) / kLabelGlyphHeight) / 2);
    DrawLabel(image, text, (image.width - textWidth * scale) / 2, (image.height - kLabelGlyphHeight * scale) / 2, colour, scale);
}

Image Mirrored(const Image& image)
{
    Image out = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.At(x, y) = image.At(image.width - 1 - x, y);
    return out;
}

namespace {

// A box of the colour with a border of half its brightness.
Image BorderedBox(int width, int height, std::uint16_t colour)
{
    Image image = Image::Filled(width, height, colour);
    DrawBorder(image, MakeColor565(Red(colour) / 2, Green(colour) / 2, Blue(colour) / 2));
    return image;
}

}  // namespace

std::uint16_t InkOn(std::uint16_t colour)
{
    // Weighs the channels by perceived brightness, in hundredths, against a middle of 128. Pure
    // green gives 252 * 59 = 14868, above 12800, so black ink; pure red gives 7440, so white.
    return Red(colour) * 30 + Green(colour) * 59 + Blue(colour) * 11 > 128 * 100 ? kBlack : kWhite;
}

Image PlaceholderImage(int width, int height, std::uint16_t colour, std::string_view label)
{
    Image image = BorderedBox(width, height, colour);
    DrawLabelCentred(image, label, InkOn(colour));
    return image;
}

Image CaptionBox(int width, int height, std::uint16_t colour, std::string_view caption)
{
    Image image = BorderedBox(width, height, colour);
    DrawLabel(image, caption, (width - LabelWidth(caption)) / 2, (height - LabelHeight() + 1) / 2, InkOn(colour));
    return image;
}

// An image of zero width gives an empty plane in both forms.
Bytes PlaneBytes(const Image& image, bool raw)
{
    Bytes plane;
    if (raw) {
        plane.reserve(image.pixels.size() * 2);
        for (const std::uint16_t p : image.pixels) PutU16(plane, p);
    } else if (image.width > 0) {
        CLzhCodec::EncodeTransparentSpans(plane, image.pixels.data(), image.width, image.height);
    }
    return plane;
}

// Fields are written in a fixed order with no padding or offsets table, so each frame's start
// depends on the sizes of those before it.
Bytes BuildPictureFile(const std::vector<PictureFrame>& frames)
{
    Bytes out;
    PutI32(out, static_cast<std::int32_t>(frames.size()));
    for (const PictureFrame& frame : frames) {
        PutI32(out, frame.raw ? 1 : 0);
        PutI32(out, frame.image.width);
        PutI32(out, frame.image.height);
        PutI16(out, frame.offsetX);
        PutI16(out, frame.offsetY);
        PutPlane(out, PlaneBytes(frame.image, frame.raw));
        // A lone zero word count means no alternate plane; its offsets and packed size are left
        // out as well.
        if (!frame.alternate) {
            PutI32(out, 0);
            continue;
        }
        // The alternate has no size or raw flag of its own in the file, so it is fitted to the
        // frame and stored in the same form.
        const Bytes alternate = PlaneBytes(Fit(frame.alternate->image, frame.image.width, frame.image.height), frame.raw);
        if (alternate.empty()) {   // a plane of no words reads as "no alternate plane"
            PutI32(out, 0);
            continue;
        }
        const Bytes packed = PackBlock(alternate);
        // The offsets sit between the two sizes, which is why PutPlane is not used here.
        PutI32(out, static_cast<std::int32_t>(alternate.size() / 2));
        PutI16(out, frame.alternate->offsetX);
        PutI16(out, frame.alternate->offsetY);
        PutI32(out, static_cast<std::int32_t>(packed.size()));
        PutBytes(out, packed);
    }
    return out;
}

}  // namespace datagen
