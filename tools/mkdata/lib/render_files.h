// Writers of the renderer's own data files: the 8 x 8 Latin font Eng.fnt, the 12 x 12 font of two-byte
// characters chFont.dat, the rotation tables tfdata.dat and the rotation self-test's picture prtest.dat.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/mkdata/lib/data_file.h"
#include "tools/mkdata/lib/picture_file.h"

namespace datagen {

// Eight rows, bit 7 leftmost.
using LatinGlyph8 = std::array<std::uint8_t, 8>;
using LatinFont = std::array<LatinGlyph8, 256>;

// Eng.fnt: the 256 glyphs in code order (2048 bytes).
Bytes BuildLatinFont(const LatinFont& glyphs);
// The label font's capitals, digits and punctuation, one row down in an 8 x 8 cell; lower case as
// capitals; other codes blank.
LatinFont LabelLatinFont();

// A 12 x 12 glyph: twelve rows, bit 11 the leftmost column.
using Glyph12Rows = std::array<std::uint16_t, 12>;
struct ChFontGlyph {
    std::uint8_t lead = 0x80;   // 0x80-0xFF
    std::uint8_t trail = 0;
    Glyph12Rows rows{};
};
// chFont.dat: the index of 32 768 entries (glyph number or 0xFFFF), the count and the glyphs in the
// order given.
Bytes BuildChFont(const std::vector<ChFontGlyph>& glyphs);
// A recognisable glyph for a character: a 12 x 12 box with the trail byte's bits as dots inside.
ChFontGlyph BoxGlyph(std::uint8_t lead, std::uint8_t trail);

// chFont.dat glyphs from the input-method font's wide glyphs (fitted into their 12 x 12 top-left part):
// every code whose glyph has a set pixel.
std::vector<ChFontGlyph> ChFontFromWide(const std::vector<std::uint8_t>& wideGlyphs);

// tfdata.dat: the sines, then the cosines, of the 360 steps as single-precision floats. Step n turns
// by n + 0.5 degrees, so step 359 - n turns exactly back from step n.
inline constexpr double kRotationStepOffsetDegrees = 0.5;
Bytes BuildRotationTables();
// prtest.dat: what the client's rotation self-test draws from this frame (frame 0 of bullet01.i16) with
// these tables; empty when the frame is not raw or the tables are short.
Bytes BuildRotationTest(const PictureFrame& frame, const Bytes& rotationTables);

}  // namespace datagen
