#include "client/framework/wenlex_glyph_source.h"

// Exports of the input-method library: the address of a glyph in its own fonts, valid from its Init until
// it is unloaded.
extern "C" const char* Wenlex_Get_Font_16(const char* p);
extern "C" const char* Wenlex_Get_Font_32(const char* p);

const std::uint8_t* CWenlexGlyphSource::Glyph8x16(const char* p) const
{
    return reinterpret_cast<const std::uint8_t*>(Wenlex_Get_Font_16(p));
}

const std::uint8_t* CWenlexGlyphSource::Glyph16x16(const char* p) const
{
    return reinterpret_cast<const std::uint8_t*>(Wenlex_Get_Font_32(p));
}
