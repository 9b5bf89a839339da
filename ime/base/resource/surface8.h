// An 8-bit pixel buffer seen by the blits of the input-method libraries: one palette index a pixel,
// `stride` pixels a row, `rows` rows. Pixels outside it are never written.
#pragma once

#include <cstdint>

struct Surface8 {
    std::uint8_t* pixels = nullptr;
    int stride = 0;
    int rows = 0;

    bool Contains(long x, long y) const { return x >= 0 && x < stride && y >= 0 && y < rows; }
    void Put(long x, long y, std::uint8_t colour) const
    {
        if (Contains(x, y)) pixels[y * stride + x] = colour;
    }
};
