/*
 * Unpacks an 8-bit BMP from the picture package and paints it into a caller's buffer. Load keeps
 * the size, the row fill and the pixel rows; the file's palette is skipped, since Draw supplies
 * the four colours. A failed Load leaves the picture empty, and drawing it then does nothing.
 */
#include "ime/core/resource/picture.h"

#include <algorithm>
#include <cstring>

#include "ime/core/resource/resource_package.h"

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kPaletteBytes = 1024;
constexpr const char* kPicturePackage = "wenlex\\ime.img";

std::int32_t ReadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

}  // namespace

int CPicture::Load(const char* entry)
{
    m_abyPixels.clear();
    CResourcePackage package;
    std::int32_t length = 0;
    const std::uint8_t* data = package.ReadEntry(kPicturePackage, entry, &length);
    // The headers and palette take 14 + 40 + 1024 = 1078 bytes; a shorter entry is refused before
    // its fields are read.
    if (!data || length < kFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes) return 0;
    if (data[0] != 'B' || data[1] != 'M') return 0;
    const std::uint8_t* info = data + kFileHeaderBytes;
    const int bits = info[14] | info[15] << 8;
    if (bits != 8) return 0;
    const std::int32_t width = ReadI32(info + 4);
    const std::int32_t height = ReadI32(info + 8);
    const std::int32_t pixelOffset = ReadI32(data + 10);
    // BMP marks top-down rows by a negative height; refusing it lets Blit count on bottom-up rows.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || pixelOffset < 0 || pixelOffset > length) {
        return 0;
    }
    m_iWidth = width;
    m_iHeight = height;
    // BMP rows end on a multiple of 4 bytes: width 10 gives fill 2, width 12 gives 0.
    m_iFill = (4 - width % 4) % 4;
    const std::size_t size = static_cast<std::size_t>(width + m_iFill) * static_cast<std::size_t>(height);
    m_abyPixels.assign(size, 0);
    // Pixel data cut short leaves the remaining pixels 0, which Draw paints in c0.
    std::memcpy(m_abyPixels.data(), data + pixelOffset, std::min<std::size_t>(size, length - pixelOffset));
    return 1;
}

void CPicture::Draw(std::uint8_t* buffer, int rows, int x, int y, std::uint8_t c0, std::uint8_t c1,
                    std::uint8_t c2, std::uint8_t c3) const
{
    const std::uint8_t colours[4] = {c0, c1, c2, c3};
    Blit(buffer, IME_ROW_STRIDE, rows, x, y, colours);
}

void CPicture::Blit(std::uint8_t* buffer, int stride, int rows, int x, int y, const std::uint8_t* colours) const
{
    if (m_abyPixels.empty()) return;
    const int rowBytes = m_iWidth + m_iFill;
    for (int i = 0; i < m_iHeight; ++i) {
        const int ty = y + i;
        if (ty < 0 || ty >= rows) continue;
        // The top row is stored last: with height 16, i = 0 reads stored row 15.
        const std::uint8_t* src = m_abyPixels.data() + static_cast<std::size_t>(m_iHeight - 1 - i) * rowBytes;
        for (int j = 0; j < m_iWidth; ++j) {
            const int tx = x + j;
            if (tx < 0 || tx >= stride || src[j] > 3) continue;
            buffer[ty * stride + tx] = colours[src[j]];
        }
    }
}
