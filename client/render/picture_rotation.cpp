/*
 * Loads the sine and cosine tables and renders one fixed rotation of a frame into a square
 * picture, which RotationTestBytes turns into bytes. The rasteriser finds the positions and a
 * callback stores each pixel.
 */
#include "client/render/picture_rotation.h"

#include <bit>

#include "client/render/picture_frame.h"
#include "platform/le_reader.h"

namespace {

// Takes the 32 bits as a float without converting the number: 0x3F800000 reads as 1.0.
float ReadFloat(platform::LeReader& in) { return std::bit_cast<float>(in.U32()); }

}  // namespace

std::optional<RotationTables> ParseRotationTables(const std::vector<std::uint8_t>& bytes)
{
    platform::LeReader in(bytes);
    RotationTables tables;
    for (float& value : tables.afSin) value = ReadFloat(in);
    for (float& value : tables.afCos) value = ReadFloat(in);
    // Input too short for both tables gives nothing; bytes after them are not looked at.
    if (in.Failed()) return std::nullopt;
    return tables;
}

std::vector<std::uint16_t> RenderRotationTest(const CPictureFrame& frame, const RotationTables& tables)
{
    constexpr int kCentre = kRotationTestSize / 2;
    std::vector<std::uint16_t> picture(kRotationTestSize * kRotationTestSize, 0);
    if (!frame.m_bRaw) return picture;
    RasterizeRotated(frame.m_pPlane.get(), frame.m_iWidth, frame.m_iHeight, frame.m_sOffsetX, frame.m_sOffsetY,
                     kCentre, kCentre, kRotationTestAngle, tables, [&](int sx, int sy, std::uint16_t pixel) {
                         // Positions outside the square are moved to its border, not dropped, so
                         // the index stays in range and a later pixel can overwrite an earlier one
                         // there.
                         const int px = std::clamp(sx, 0, kRotationTestSize - 1);
                         const int py = std::clamp(sy, 0, kRotationTestSize - 1);
                         picture[static_cast<std::size_t>(py * kRotationTestSize + px)] = pixel;
                     });
    return picture;
}

std::vector<std::uint8_t> RotationTestBytes(const std::vector<std::uint16_t>& picture)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(picture.size() * 2);
    for (const std::uint16_t pixel : picture) {
        // Low byte first on any machine: 0x1234 becomes 0x34, 0x12.
        bytes.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(pixel >> 8));
    }
    return bytes;
}
