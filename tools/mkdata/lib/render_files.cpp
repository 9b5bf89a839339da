/*
 * Builds the renderer's fonts, rotation tables and rotation test picture as bytes in memory;
 * writing them to disk is left to the caller. One set of functions makes glyphs, from the label
 * font, a wide font or a drawn box, and another packs them into the font layouts. The rotation
 * test reads finished table bytes, so the tables have to be built before it.
 */
#include "tools/mkdata/lib/render_files.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <numbers>

#include "client/render/picture_frame.h"
#include "client/render/picture_rotation.h"
#include "tools/mkdata/lib/label_font.h"

namespace datagen {

namespace {

// 128 lead bytes (0x80-0xFF) times 256 trail bytes.
constexpr int kIndexEntries = 32768;
constexpr std::uint16_t kNoGlyph = 0xFFFF;

}  // namespace

Bytes BuildLatinFont(const LatinFont& glyphs)
{
    Bytes out;
    for (const LatinGlyph8& glyph : glyphs) PutBytes(out, glyph);
    return out;
}

LatinFont LabelLatinFont()
{
    LatinFont font{};
    for (int c = 0x21; c < 0x7F; ++c) {
        const auto& label = LabelGlyph(static_cast<char>(std::toupper(c)));
        LatinGlyph8& glyph = font[static_cast<std::size_t>(c)];
        // The label font's five columns (bit 4 leftmost) moved to bits 7-3, one row down.
        for (int row = 0; row < kLabelGlyphHeight; ++row) {
            // Row 0 stays blank. A label row of 0x11, its two outer columns, becomes 0x88.
            glyph[static_cast<std::size_t>(row + 1)] = static_cast<std::uint8_t>(label[static_cast<std::size_t>(row)] << 3);
        }
    }
    return font;
}

Bytes BuildChFont(const std::vector<ChFontGlyph>& glyphs)
{
    std::vector<std::uint16_t> index(kIndexEntries, kNoGlyph);
    for (std::size_t n = 0; n < glyphs.size(); ++n) {
        const ChFontGlyph& g = glyphs[n];
        // Lead 0x81 with trail 0x41 gives entry 0x0141. A lead below 0x80 would fall outside the
        // table. When two glyphs share a code the later one takes the entry, though both are still
        // written.
        index[static_cast<std::size_t>(((g.lead - 0x80) << 8) | g.trail)] = static_cast<std::uint16_t>(n);
    }
    Bytes out;
    for (const std::uint16_t entry : index) PutU16(out, entry);
    PutU16(out, static_cast<std::uint16_t>(glyphs.size()));
    for (const ChFontGlyph& g : glyphs) {
        // Two bytes a row: columns 0-7 in the first, columns 8-11 in the top four bits of the second.
        for (const std::uint16_t row : g.rows) {
            // Row 0xABC is stored as 0xAB, 0xC0.
            PutU8(out, static_cast<std::uint8_t>(row >> 4));
            PutU8(out, static_cast<std::uint8_t>((row & 0x0F) << 4));
        }
        PutBytes(out, Bytes(8, 0));   // rows 12-15 of the 32-byte record are unused
    }
    return out;
}

ChFontGlyph BoxGlyph(std::uint8_t lead, std::uint8_t trail)
{
    ChFontGlyph g{lead, trail, {}};
    g.rows[0] = g.rows[11] = 0x0FFF;
    for (int r = 1; r <= 10; ++r) {
        // Rows 2-9 show trail bits 0-7, each dot two pixels wide in columns 5 and 6; 0x0801 is the
        // box's left and right edge. Trail 0x41 has dots in rows 2 and 8.
        const bool dot = r >= 2 && r <= 9 && ((trail >> (r - 2)) & 1);
        g.rows[static_cast<std::size_t>(r)] = static_cast<std::uint16_t>(0x0801 | (dot ? 0x0060 : 0));
    }
    return g;
}

std::vector<ChFontGlyph> ChFontFromWide(const std::vector<std::uint8_t>& wideGlyphs)
{
    constexpr std::size_t kWideGlyphBytes = 32;
    constexpr int kMaxGlyphs = 0xFFFF;   // the count is 16-bit and 0xFFFF means "no glyph"
    std::vector<ChFontGlyph> out;
    // An incomplete glyph at the end of the input is ignored.
    for (std::size_t n = 0; n * kWideGlyphBytes + kWideGlyphBytes <= wideGlyphs.size() && out.size() < kMaxGlyphs; ++n) {
        ChFontGlyph g;
        // The reverse of the index sum in BuildChFont: glyph 321 (0x0141) gets lead 0x81 and trail
        // 0x41.
        g.lead = static_cast<std::uint8_t>(0x80 + (n >> 8));
        g.trail = static_cast<std::uint8_t>(n & 0xFF);
        bool inked = false;
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            // A wide row is a little-endian word, bit 15 the leftmost column; keep columns 0-11.
            const std::size_t at = n * kWideGlyphBytes + 2 * r;
            const auto word = static_cast<std::uint16_t>(wideGlyphs[at] | (wideGlyphs[at + 1] << 8));
            g.rows[r] = static_cast<std::uint16_t>(word >> 4);
            // Only the kept columns and rows count, so a glyph inked solely outside them is
            // dropped as blank.
            inked = inked || g.rows[r] != 0;
        }
        if (inked) out.push_back(g);
    }
    return out;
}

Bytes BuildRotationTables()
{
    Bytes out;
    for (const bool cosine : {false, true}) {
        for (int n = 0; n < kRotationSteps; ++n) {
            const double radians = (n + kRotationStepOffsetDegrees) * std::numbers::pi / 180.0;
            const auto value = static_cast<float>(cosine ? std::cos(radians) : std::sin(radians));
            // The float's bit pattern is written, not its value converted to an integer.
            PutU32(out, std::bit_cast<std::uint32_t>(value));
        }
    }
    return out;
}

Bytes BuildRotationTest(const PictureFrame& frame, const Bytes& rotationTables)
{
    const auto tables = ParseRotationTables(rotationTables);
    if (!frame.raw || !tables) return {};
    CPictureFrame picture(0);
    picture.m_bRaw = 1;
    picture.m_iWidth = frame.image.width;
    picture.m_iHeight = frame.image.height;
    picture.m_sOffsetX = frame.offsetX;
    picture.m_sOffsetY = frame.offsetY;
    picture.m_iPlaneWords = static_cast<int>(frame.image.pixels.size());
    picture.m_pPlane = std::make_unique<std::uint16_t[]>(frame.image.pixels.size());
    // The picture owns its own copy of the pixels, so the caller's frame stays untouched.
    std::copy(frame.image.pixels.begin(), frame.image.pixels.end(), picture.m_pPlane.get());
    return RotationTestBytes(RenderRotationTest(picture, *tables));
}

}  // namespace datagen
