/*
 * Forwards each glyph lookup to the input-method library, keeping no state.
 */
#include "client/render/wenlex_glyph_source.h"

#include "ime/wenlex.h"

const std::uint8_t* CWenlexGlyphSource::Glyph8x16(const char* p) const
{
    return Wenlex_Get_Font_16(p);
}

const std::uint8_t* CWenlexGlyphSource::Glyph16x16(const char* p) const
{
    // A 16x16 glyph is 16 rows of two bytes, 32 in all.
    return Wenlex_Get_Font_32(p);
}
