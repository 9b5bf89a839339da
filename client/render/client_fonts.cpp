#include "client/render/client_fonts.h"

#include <algorithm>

#include "client/base/local_file.h"

namespace {

constexpr const char* kLatinFontFile = "Eng.fnt";
constexpr const char* kChFontFile = "chFont.dat";
constexpr std::size_t kIndexBytes = CClientFonts::kIndexEntries * 2;

std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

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
    if (bytes.size() < kIndexBytes + 2) return false;
    const std::uint16_t count = ReadU16(&bytes[kIndexBytes]);
    const std::size_t glyphBytes = static_cast<std::size_t>(count) * kGlyphBytes;
    if (bytes.size() < kIndexBytes + 2 + glyphBytes) return false;
    for (int i = 0; i < kIndexEntries; ++i) {
        m_pwGlyphIndex[static_cast<std::size_t>(i)] = ReadU16(&bytes[static_cast<std::size_t>(i) * 2]);
    }
    m_wGlyphCount = count;
    const auto glyphs = bytes.begin() + static_cast<std::ptrdiff_t>(kIndexBytes + 2);
    m_pbyGlyphs.assign(glyphs, glyphs + static_cast<std::ptrdiff_t>(glyphBytes));
    return true;
}

const std::uint8_t* CClientFonts::Glyph12(std::uint8_t lead, std::uint8_t trail) const
{
    if (lead < 0x80) return nullptr;
    const std::uint16_t glyph = m_pwGlyphIndex[static_cast<std::size_t>(((lead - 0x80) << 8) | trail)];
    if (glyph == kNoGlyph || glyph >= m_wGlyphCount) return nullptr;
    return &m_pbyGlyphs[static_cast<std::size_t>(glyph) * kGlyphBytes];
}
