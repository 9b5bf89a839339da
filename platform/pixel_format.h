// The pixel formats a frame can be composed in, as the display reports them (little-endian words):
// 5-6-5 and 5-5-5 in 16 bits, 24-bit B,G,R bytes, and 32-bit B,G,R,unused bytes. A `Frame` is one
// image in such a format with its row pitch.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

enum class PixelFormat { Rgb565, Rgb555, Rgb888, Xrgb8888 };

struct PixelMasks {
    std::uint32_t red, green, blue;
};

int BytesPerPixel(PixelFormat format);
// Colour depth as a desktop reports it: 16, 15, 24 or 32.
int BitsPerPixel(PixelFormat format);
PixelMasks MasksOf(PixelFormat format);
const char* FormatName(PixelFormat format);

// Encodes an 8-bit-per-channel colour into the format (low bits dropped) and writes it at `pixel`.
void StorePixel(PixelFormat format, std::uint8_t* pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Decodes the pixel at `pixel`, widening 5- and 6-bit channels to 8 bits (top bits repeated).
void LoadPixel(PixelFormat format, const std::uint8_t* pixel, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);

struct Frame {
    int width = 0;
    int height = 0;
    int pitch = 0;                     // bytes from one row to the next (at least width x bytes per pixel)
    PixelFormat format = PixelFormat::Rgb565;
    std::vector<std::uint8_t> bytes;   // height x pitch

    bool Empty() const { return width == 0 || height == 0; }
    const std::uint8_t* Row(int y) const { return bytes.data() + static_cast<std::size_t>(y) * pitch; }
    std::uint8_t* Row(int y) { return bytes.data() + static_cast<std::size_t>(y) * pitch; }
    // The image as rows of R,G,B bytes without padding.
    std::vector<std::uint8_t> ToRgb() const;
};

}  // namespace platform
