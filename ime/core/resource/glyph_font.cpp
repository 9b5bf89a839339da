/*
 * Fills one glyph table from two package entries and hands out pointers into it. Loading copies
 * over a table that starts zeroed, so glyphs an entry lacks stay as they were, blank at first, and
 * lookups work before any load. The table is not resized after construction, so a returned pointer
 * lasts as long as the object.
 */
#include "ime/core/resource/glyph_font.h"

#include <algorithm>
#include <cstring>

#include "ime/core/resource/resource_package.h"

namespace {

constexpr const char* kFontPackage = "wenlex\\ime.fnt";
constexpr std::size_t kBlankBytes = 32;

}  // namespace

CGlyphFont::CGlyphFont() : m_abyGlyphs(kBig5Bytes + kLatinBytes + kBlankBytes, 0) {}

int CGlyphFont::LoadBig5(const char* entry)
{
    CResourcePackage package;
    std::int32_t length = 0;
    const std::uint8_t* data = package.ReadEntry(kFontPackage, entry, &length);
    if (!data) return 0;
    std::memcpy(m_abyGlyphs.data(), data, std::min<std::size_t>(kBig5Bytes, length));
    return 1;
}

int CGlyphFont::LoadLatin(const char* entry)
{
    CResourcePackage package;
    std::int32_t length = 0;
    const std::uint8_t* data = package.ReadEntry(kFontPackage, entry, &length);
    if (!data) return 0;
    std::memcpy(m_abyGlyphs.data() + kBig5Bytes, data, std::min<std::size_t>(kLatinBytes, length));
    return 1;
}

const std::uint8_t* CGlyphFont::GetFont32(const char* p) const
{
    const unsigned lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x80) return m_abyGlyphs.data() + kBig5Bytes + kLatinBytes;
    const unsigned trail = static_cast<unsigned char>(p[1]);
    // Codes count from 0x8000 and a glyph takes 32 bytes: A4 40 gives 0x2440 * 32 = 296960.
    return m_abyGlyphs.data() + ((lead << 8 | trail) - 0x8000u) * 32u;
}

const std::uint8_t* CGlyphFont::GetFont16(const char* p) const
{
    const unsigned byte = static_cast<unsigned char>(p[0]);
    if (byte > 0x7E) return m_abyGlyphs.data() + kBig5Bytes + kLatinBytes;
    return m_abyGlyphs.data() + kBig5Bytes + byte * 16u;
}
