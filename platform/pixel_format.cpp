/*
 * Translates between 8-bit R, G, B values and the bytes of one pixel in each supported layout, and
 * answers size, depth, mask and name questions by a switch on the format. StorePixel packs and
 * LoadPixel unpacks with matching shifts, so a new format needs a case in both as well as in the
 * query functions. Frame::ToRgb steps through its rows by BytesPerPixel and decodes each pixel
 * with LoadPixel.
 */
#include "platform/pixel_format.h"

namespace platform {
namespace {

// Repeating the top bits in the freed low bits makes full scale map to full scale: 31 gives 248 |
// 7 = 255, where a plain shift would stop at 248; 0 stays 0.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

}  // namespace

int BytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Rgb565:
    case PixelFormat::Rgb555: return 2;
    case PixelFormat::Rgb888: return 3;
    case PixelFormat::Xrgb8888: return 4;
    }
    // Reached only by a value outside the enumerators.
    return 2;
}

int BitsPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Rgb565: return 16;
    case PixelFormat::Rgb555: return 15;
    case PixelFormat::Rgb888: return 24;
    case PixelFormat::Xrgb8888: return 32;
    }
    return 16;
}

PixelMasks MasksOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Rgb565: return {0xF800, 0x07E0, 0x001F};
    case PixelFormat::Rgb555: return {0x7C00, 0x03E0, 0x001F};
    case PixelFormat::Rgb888:
    // Both share these masks because the unused fourth byte is the top byte of the little-endian
    // word.
    case PixelFormat::Xrgb8888: return {0xFF0000, 0x00FF00, 0x0000FF};
    }
    return {0, 0, 0};
}

const char* FormatName(PixelFormat format)
{
    switch (format) {
    case PixelFormat::Rgb565: return "5-6-5";
    case PixelFormat::Rgb555: return "5-5-5";
    case PixelFormat::Rgb888: return "24-bit";
    case PixelFormat::Xrgb8888: return "32-bit";
    }
    return "?";
}

void StorePixel(PixelFormat format, std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    switch (format) {
    case PixelFormat::Rgb565: {
        // For r = 255, g = 128, b = 8 this is 31 << 11 | 32 << 5 | 1 = 0xFC01, stored as 0x01,
        // 0xFC.
        const unsigned v = ((r >> 3u) << 11) | ((g >> 2u) << 5) | (b >> 3u);
        pixel[0] = static_cast<std::uint8_t>(v);
        pixel[1] = static_cast<std::uint8_t>(v >> 8);
        return;
    }
    case PixelFormat::Rgb555: {
        const unsigned v = ((r >> 3u) << 10) | ((g >> 3u) << 5) | (b >> 3u);
        pixel[0] = static_cast<std::uint8_t>(v);
        pixel[1] = static_cast<std::uint8_t>(v >> 8);
        return;
    }
    case PixelFormat::Rgb888:
        pixel[0] = b;
        pixel[1] = g;
        pixel[2] = r;
        return;
    case PixelFormat::Xrgb8888:
        pixel[0] = b;
        pixel[1] = g;
        pixel[2] = r;
        pixel[3] = 0;
        return;
    }
}

void LoadPixel(PixelFormat format, const std::uint8_t* pixel, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b)
{
    switch (format) {
    case PixelFormat::Rgb565: {
        const unsigned v = pixel[0] | (pixel[1] << 8u);
        r = Widen5((v >> 11) & 0x1F);
        g = Widen6((v >> 5) & 0x3F);
        b = Widen5(v & 0x1F);
        return;
    }
    case PixelFormat::Rgb555: {
        const unsigned v = pixel[0] | (pixel[1] << 8u);
        r = Widen5((v >> 10) & 0x1F);
        g = Widen5((v >> 5) & 0x1F);
        b = Widen5(v & 0x1F);
        return;
    }
    case PixelFormat::Rgb888:
    case PixelFormat::Xrgb8888:
        b = pixel[0];
        g = pixel[1];
        r = pixel[2];
        return;
    }
}

std::vector<std::uint8_t> Frame::ToRgb() const
{
    // Widening the first factor makes the whole product std::size_t, so a large frame does not
    // overflow int.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    const int bpp = BytesPerPixel(format);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        // Each row starts from the pitch, not from where the last one ended, which skips any
        // padding.
        const std::uint8_t* in = Row(y);
        for (int x = 0; x < width; ++x, in += bpp, out += 3) LoadPixel(format, in, out[0], out[1], out[2]);
    }
    return rgb;
}

}  // namespace platform
