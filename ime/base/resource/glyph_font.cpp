/*
 * Draws text of one- and two-byte characters into 8-bit buffers, from bitmaps held in one table.
 * The loaders copy package entries into the table's wide and Latin parts. Both text calls pass a
 * pair of callbacks to one walker, which places each character; the callbacks look up its glyph
 * and write the pixels through the surface, which drops those outside it.
 */
#include "ime/base/resource/glyph_font.h"

#include <algorithm>
#include <cstring>

#include "ime/base/resource/resource_package.h"

namespace {

constexpr std::string_view kFontPackage = "wenlex\\ime.fnt";
constexpr int kGlyphRows = 16;
constexpr int kOpaqueWideRows = 12;       // rows 0-11 of a wide glyph's cell
constexpr int kOpaqueLatinFirstRow = 1;   // rows 1-11 of a Latin glyph's cell
constexpr int kOpaqueLatinLastRow = 11;
constexpr int kLatinRaise = 2;            // Latin glyphs stand two rows higher than the text's y

unsigned Byte(const char* p) { return static_cast<unsigned char>(*p); }

// A row is a 16-bit word stored low byte first, with the leftmost pixel in bit 15, so columns 0-7
// come from the second byte of the pair and columns 8-15 from the first.
bool WideBit(const std::uint8_t* glyph, int row, int column)
{
    const unsigned word = glyph[row * 2] | glyph[row * 2 + 1] << 8;
    return (word >> (15 - column)) & 1u;
}

bool LatinBit(const std::uint8_t* glyph, int row, int column) { return (glyph[row] >> (7 - column)) & 1u; }

}  // namespace

int CGlyphFont::LoadBig5(std::string_view entryName)
{
    CResourcePackage package;
    const auto entry = package.ReadEntry(kFontPackage, entryName);
    // The bytes belong to the local package, so they are copied before it goes away. A missing
    // entry leaves the earlier glyphs in place.
    if (entry) SetBig5(*entry);
    return entry ? 1 : 0;
}

int CGlyphFont::LoadLatin(std::string_view entryName)
{
    CResourcePackage package;
    const auto entry = package.ReadEntry(kFontPackage, entryName);
    if (entry) SetLatin(*entry);
    return entry ? 1 : 0;
}

void CGlyphFont::SetBig5(std::span<const std::uint8_t> bytes)
{
    // The cap keeps a longer entry out of the Latin glyphs that follow; a shorter one replaces
    // just the first glyphs.
    std::memcpy(m_abGlyphs, bytes.data(), std::min(bytes.size(), kWideBytes));
}

void CGlyphFont::SetLatin(std::span<const std::uint8_t> bytes)
{
    std::memcpy(m_abGlyphs + kWideBytes, bytes.data(), std::min(bytes.size(), kLatinBytes));
}

const std::uint8_t* CGlyphFont::GetFont32(const char* p) const
{
    const unsigned lead = Byte(p);
    if (lead < 0x80) return m_abGlyphs + kWideBytes + kLatinBytes;
    const unsigned code = lead << 8 | Byte(p + 1);
    // Lead bytes from 0x80 up keep the index within the 32768 glyphs: bytes A4 40 give 0xA440 -
    // 0x8000 = 9280, at byte 296960.
    return m_abGlyphs + static_cast<std::size_t>(code - kFirstWideCode) * kWideGlyphBytes;
}

const std::uint8_t* CGlyphFont::GetFont16(const char* p) const
{
    const unsigned c = Byte(p);
    // The blank glyph has 32 bytes, enough for either glyph size.
    if (c >= kLatinGlyphCount) return m_abGlyphs + kWideBytes + kLatinBytes;
    return m_abGlyphs + kWideBytes + c * kLatinGlyphBytes;
}

void CGlyphFont::DrawGlyph32(const Surface8& target, int x, int y, const char* p, std::uint8_t colour) const
{
    const std::uint8_t* glyph = GetFont32(p);
    for (int r = 0; r < kGlyphRows; ++r)
        for (int c = 0; c < 16; ++c)
            if (WideBit(glyph, r, c)) target.Put(static_cast<long>(x) + c, static_cast<long>(y) + r, colour);
}

void CGlyphFont::DrawGlyph16(const Surface8& target, int x, int y, const char* p, std::uint8_t colour) const
{
    const std::uint8_t* glyph = GetFont16(p);
    for (int r = 0; r < kGlyphRows; ++r)
        for (int c = 0; c < 8; ++c)
            if (LatinBit(glyph, r, c)) target.Put(static_cast<long>(x) + c, static_cast<long>(y) + r, colour);
}

// Walks the characters of `text`: the advance grows by 16 per two-byte character and 8 per byte, the
// narrowing by 4 and 2, and each character stands at x + advance - narrowing. Stops at the terminator,
// also right after a lone lead byte.
template <class DrawWide, class DrawLatin>
int CGlyphFont::WalkText(int x, const char* text, DrawWide drawWide, DrawLatin drawLatin) const
{
    if (!text) return 0;
    long advance = 0;
    int narrowing = 0;
    for (const char* p = text; *p != '\0';) {
        const long cx = static_cast<long>(x) + advance - narrowing;
        if (Byte(p) & 0x80) {
            // Stepping two bytes here would jump over the terminator and read on past the text.
            if (p[1] == '\0') break;
            if (cx < kTextRightLimit) drawWide(cx, p);
            advance += 16;
            narrowing += 4;
            p += 2;
        } else {
            if (cx < kTextRightLimit) drawLatin(cx, p);
            advance += 8;
            narrowing += 2;
            p += 1;
        }
    }
    // From x = 100, a Latin, a wide and a Latin character stand at 100, 106 and 118, and the sum
    // is 2 + 4 + 2 = 8.
    return narrowing;
}

int CGlyphFont::DrawText(const Surface8& target, int x, int y, const char* text, std::uint8_t colour) const
{
    return WalkText(
        x, text, [&](long cx, const char* p) { DrawGlyph32(target, static_cast<int>(cx), y, p, colour); },
        [&](long cx, const char* p) { DrawGlyph16(target, static_cast<int>(cx), y - kLatinRaise, p, colour); });
}

int CGlyphFont::DrawTextOpaque(const Surface8& target, int x, int y, const char* text, std::uint8_t foreground,
                               std::uint8_t background) const
{
    const long ly = static_cast<long>(y) - kLatinRaise;
    // Cells are wider than the advance, so going left to right each cell paints over the last 4
    // columns of a wide neighbour, or 2 of a Latin one, in the rows they share.
    return WalkText(
        x, text,
        [&](long cx, const char* p) {
            const std::uint8_t* glyph = GetFont32(p);
            for (int r = 0; r < kOpaqueWideRows; ++r)
                for (int c = 0; c < 16; ++c) target.Put(cx + c, static_cast<long>(y) + r, WideBit(glyph, r, c) ? foreground : background);
        },
        [&](long cx, const char* p) {
            const std::uint8_t* glyph = GetFont16(p);
            for (int r = kOpaqueLatinFirstRow; r <= kOpaqueLatinLastRow; ++r)
                for (int c = 0; c < 8; ++c) target.Put(cx + c, ly + r, LatinBit(glyph, r, c) ? foreground : background);
        });
}
