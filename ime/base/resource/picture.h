// An 8-bit picture of the input-method libraries (an entry of wenlex\ime.img in the bitmap format),
// drawn with four colours: pixel values 0-3 become the colours c0-c3, other values are transparent.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ime/base/resource/surface8.h"

class CPicture {
public:
    static constexpr int kFileHeaderSize = 14;
    static constexpr int kInfoHeaderSize = 40;
    static constexpr int kPaletteSize = 256 * 4;
    static constexpr int kIconSize = 17;   // the icon buffer is 17 x 17

    // Reads the entry `entryName` of wenlex\ime.img; 1 when loaded, 0 when the picture stays empty.
    int Load(std::string_view entryName);
    // The same from the bytes of a bitmap file.
    int LoadFromBytes(std::span<const std::uint8_t> bmp);
    void Free();

    // Four-colour blit with its top-left corner at (x, y).
    void Draw(const Surface8& target, int x, int y, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
              std::uint8_t c3) const;
    // The same blit into the 17 x 17 icon buffer.
    void DrawIcon(std::uint8_t* icon, int x, int y, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
                  std::uint8_t c3) const;

    bool Loaded() const { return !m_abPixels.empty(); }
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    int RowFill() const { return m_iFill; }

private:
    std::uint8_t m_abFileHeader[kFileHeaderSize] = {};
    std::uint8_t m_abInfoHeader[kInfoHeaderSize] = {};
    std::uint8_t m_abPalette[kPaletteSize] = {};
    std::vector<std::uint8_t> m_abPixels;   // rows bottom-up, each width + fill bytes
    int m_iFill = 0;
    int m_iWidth = 0;
    int m_iHeight = 0;
};
