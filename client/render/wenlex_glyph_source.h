// The glyph source the clients draw with: the input-method library's glyph exports, whose glyphs are
// valid once the library is initialised.
#pragma once

#include "client/render/glyph_source.h"

class CWenlexGlyphSource : public CGlyphSource {
public:
    const std::uint8_t* Glyph8x16(const char* p) const override;
    const std::uint8_t* Glyph16x16(const char* p) const override;
};
