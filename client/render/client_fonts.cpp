/*
 * Loads the two fonts from local files and finds glyphs in them. SetLatinFont and SetChFont check
 * a whole file before they store any of it, so a rejected file leaves the font in memory as it
 * was. Glyph12 goes from character code to index entry to glyph bytes.
 */
#include "client/render/client_fonts.h"

#include <algorithm>

#include "client/base/local_file.h"
#include "platform/le_reader.h"

namespace {

constexpr const char* kLatinFontFile = "Eng.fnt";
constexpr const char* kChFontFile = "chFont.dat";
constexpr std::size_t kIndexBytes = CClientFonts::kIndexEntries * 2;

}  // namespace

CClientFonts::CClientFonts() : m_pwGlyphIndex(kIndexEntries, kNoGlyph) {}

void CClientFonts::LoadFonts()
{
    std::fill(m_pwGlyphIndex.begin(), m_pwGlyphIndex.end(), kNoGlyph);
    m_wGlyphCount = 0;
    m_pbyGlyphs.clear();
    if (const auto bytes = ReadLocalFile(kLatinFontFile)) SetLatinFont(*bytes);
    if (const auto bytes = ReadLocalFile(kChFontFile)) SetChFont(*bytes);
}

bool CClientFonts::SetLatinFont(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() != kLatinFontBytes) return false;
    std::copy(bytes.begin(), bytes.end(), m_abyLatinFont.begin());
    return true;
}

bool CClientFonts::SetChFont(const std::vector<std::uint8_t>& bytes)
{
    // The index, the glyph count, then the glyphs; nothing is taken from a file too short for them.
    platform::LeReader in(bytes);
    in.Skip(kIndexBytes);
    const std::uint16_t count = in.U16();
    // With a count of 2, the file needs at least 65536 + 2 + 64 = 65602 bytes.
    const auto glyphs = in.Bytes(static_cast<std::size_t>(count) * kGlyphBytes);
    if (in.Failed()) return false;
    // A second reader starts again at the index, which was only skipped until the length was known
    // to suffice.
    platform::LeReader index(bytes);
    for (std::uint16_t& entry : m_pwGlyphIndex) entry = index.U16();
    m_wGlyphCount = count;
    m_pbyGlyphs.assign(glyphs.begin(), glyphs.end());
    return true;
}

const std::uint8_t* CClientFonts::Glyph12(std::uint8_t lead, std::uint8_t trail) const
{
    // A smaller lead byte would make the index negative. Lead 0xB0 with trail 0xA1 gives 0x30A1,
    // and the largest pair gives 32767, the last entry.
    if (lead < 0x80) return nullptr;
    const std::uint16_t glyph = m_pwGlyphIndex[static_cast<std::size_t>(((lead - 0x80) << 8) | trail)];
    // Index entries come unchecked from the file, so the count keeps them inside m_pbyGlyphs. The
    // pointer returned is valid until the font is loaded again.
    if (glyph == kNoGlyph || glyph >= m_wGlyphCount) return nullptr;
    return &m_pbyGlyphs[static_cast<std::size_t>(glyph) * kGlyphBytes];
}
