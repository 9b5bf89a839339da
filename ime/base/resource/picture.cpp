/*
 * Turns an 8-bit bitmap into pixel rows and blits them in four colours chosen by the caller.
 * Loading drops the old picture first, checks the headers and the room for the rows, and stores
 * the result last, so a refused bitmap leaves nothing to draw. Drawing does nothing until a load
 * has succeeded.
 */
#include "ime/base/resource/picture.h"

#include <cstring>

#include "ime/base/resource/resource_package.h"
#include "platform/le_reader.h"

namespace {

constexpr std::string_view kPicturePackage = "wenlex\\ime.img";
constexpr int kPixelBits = 8;

}  // namespace

int CPicture::Load(std::string_view entryName)
{
    CResourcePackage package;
    const auto entry = package.ReadEntry(kPicturePackage, entryName);
    if (!entry) {
        Free();
        return 0;
    }
    return LoadFromBytes(*entry);
}

int CPicture::LoadFromBytes(std::span<const std::uint8_t> bmp)
{
    Free();
    constexpr std::size_t kHeaders = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
    platform::LeReader in(bmp);
    const std::uint8_t magicB = in.U8();
    const std::uint8_t magicM = in.U8();
    in.Skip(8);   // file size, reserved
    const std::uint64_t pixelOffset = in.U32();
    in.Skip(4);   // info header size
    const std::int32_t width = in.I32();
    const std::int32_t height = in.I32();
    in.Skip(2);   // planes
    const std::uint16_t bits = in.U16();
    // The fields were read before the length was checked, so a short input is caught here, before
    // the header copies below.
    if (bmp.size() < kHeaders || in.Failed() || magicB != 'B' || magicM != 'M' || bits != kPixelBits) return 0;
    // A negative height, which marks a top-down bitmap, is refused as well; drawing relies on rows
    // stored bottom-up.
    if (width <= 0 || height <= 0) return 0;
    const std::uint8_t* info = bmp.data() + kFileHeaderSize;

    // The image size field is only trusted when it covers every row; a missing or short one is
    // recomputed from the dimensions, and the rows must then be present in the entry.
    const int fill = (4 - width % 4) % 4;
    // Rows are padded to a multiple of four bytes: width 5 gets fill 3 and takes 8 bytes, width 8
    // gets fill 0. In 64 bits the product with the height cannot overflow.
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) + static_cast<std::uint64_t>(fill);
    const std::uint64_t needed = rowBytes * static_cast<std::uint64_t>(height);
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    if (pixelOffset > bmp.size() || bmp.size() - pixelOffset < needed) return 0;

    std::memcpy(m_abFileHeader, bmp.data(), kFileHeaderSize);
    std::memcpy(m_abInfoHeader, info, kInfoHeaderSize);
    std::memcpy(m_abPalette, info + kInfoHeaderSize, kPaletteSize);
    m_abPixels.assign(bmp.begin() + static_cast<std::ptrdiff_t>(pixelOffset),
                      bmp.begin() + static_cast<std::ptrdiff_t>(pixelOffset + needed));
    m_iFill = fill;
    m_iWidth = width;
    m_iHeight = height;
    return 1;
}

void CPicture::Free()
{
    // The empty vector is what marks the picture as not loaded.
    m_abPixels.clear();
    m_abPixels.shrink_to_fit();
    m_iFill = m_iWidth = m_iHeight = 0;
}

void CPicture::Draw(const Surface8& target, int x, int y, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
                    std::uint8_t c3) const
{
    if (!Loaded()) return;
    const std::uint8_t colours[4] = {c0, c1, c2, c3};
    const std::size_t rowBytes = static_cast<std::size_t>(m_iWidth) + static_cast<std::size_t>(m_iFill);
    for (int i = 0; i < m_iHeight; ++i) {
        // Flips the stored order: with height 10, screen row 0 reads stored row 9.
        const std::uint8_t* row = m_abPixels.data() + static_cast<std::size_t>(m_iHeight - 1 - i) * rowBytes;
        const long ty = static_cast<long>(y) + i;
        for (int j = 0; j < m_iWidth; ++j) {
            const std::uint8_t v = row[j];
            const long tx = static_cast<long>(x) + j;
            if (v < 4) target.Put(tx, ty, colours[v]);
        }
    }
}

void CPicture::DrawIcon(std::uint8_t* icon, int x, int y, std::uint8_t c0, std::uint8_t c1, std::uint8_t c2,
                        std::uint8_t c3) const
{
    Draw(Surface8{icon, kIconSize, kIconSize}, x, y, c0, c1, c2, c3);
}
