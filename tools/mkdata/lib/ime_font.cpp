/*
 * Fills the two glyph tables of an input-method font, from a hand-drawn text (ParseImeFont) or
 * from a Unifont hex file (BuildImeDemoFont). Both routes store through SetImeWideGlyph and
 * SetImeLatinGlyph, which work out a glyph's place from its code. Rows are held with the leftmost
 * pixel in the highest bit until they are stored. ImeFontEntries then hands the tables over as
 * package entries.
 */
#include "tools/mkdata/lib/ime_font.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "ime/base/resource/glyph_font.h"
#include "platform/code_page.h"
#include "platform/le_reader.h"

namespace {

constexpr int kRows = 16;
constexpr int kCell12 = 12;
constexpr int kLatinRaise = 2;    // Latin glyphs stand two rows higher in the cell
constexpr int kLatinShift = 1;    // and one column further left, for the 6-pixel advance

// Takes digits only, without sign, prefix or blanks. Eight digits are the most a 32-bit value
// holds, so the sum cannot overflow. `value` may have changed even when the result is false.
bool ParseHex(std::string_view text, unsigned& value)
{
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        value = value * 16 + static_cast<unsigned>(d);
    }
    return true;
}

// Squeezes 16 columns and rows into 12, a target pixel set when any source pixel it covers is set.
std::array<std::uint16_t, 16> FitToCell12(const std::array<std::uint16_t, 16>& rows)
{
    std::array<std::uint16_t, 16> out{};
    for (int ty = 0; ty < kCell12; ++ty) {
        // Integer division makes every four source rows into three: target 0 covers row 0, target
        // 1 row 1, and target 2 rows 2 and 3. Columns go the same way. The result stands at the
        // top left, with the last four rows and columns empty.
        for (int sy = ty * kRows / kCell12; sy < (ty + 1) * kRows / kCell12; ++sy) {
            for (int tx = 0; tx < kCell12; ++tx) {
                for (int sx = tx * kRows / kCell12; sx < (tx + 1) * kRows / kCell12; ++sx)
                    if (rows[sy] >> (15 - sx) & 1u) out[ty] |= static_cast<std::uint16_t>(1u << (15 - tx));
            }
        }
    }
    return out;
}

}  // namespace

// Both tables start at full size and blank, so the setters can write at any valid code without
// growing them.
ImeFont::ImeFont() : wide(CGlyphFont::kWideBytes, 0), latin(CGlyphFont::kLatinBytes, 0) {}

// Codes outside the table are ignored without an error. The table begins at kFirstWideCode, so
// that code is glyph 0.
void SetImeWideGlyph(ImeFont& font, unsigned code, const std::array<std::uint16_t, 16>& rows)
{
    if (code < CGlyphFont::kFirstWideCode || code > 0xFFFF) return;
    std::uint8_t* glyph = &font.wide[(code - CGlyphFont::kFirstWideCode) * CGlyphFont::kWideGlyphBytes];
    for (int r = 0; r < kRows; ++r) {
        glyph[2 * r] = static_cast<std::uint8_t>(rows[r] & 0xFF);   // little-endian: right half first
        glyph[2 * r + 1] = static_cast<std::uint8_t>(rows[r] >> 8);
    }
}

void SetImeLatinGlyph(ImeFont& font, unsigned byte, const std::array<std::uint8_t, 16>& rows)
{
    if (byte >= CGlyphFont::kLatinGlyphCount) return;
    for (int r = 0; r < kRows; ++r) font.latin[byte * CGlyphFont::kLatinGlyphBytes + r] = rows[r];
}

// Adds glyphs to the font it is given and leaves the others alone. On an error the glyphs
// completed before that line are already stored.
bool ParseImeFont(std::string_view text, ImeFont& font, std::string& error)
{
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    enum class Kind { None, Wide, Latin } kind = Kind::None;
    unsigned code = 0;
    int row = 0;
    std::array<std::uint16_t, 16> wide{};
    std::array<std::uint8_t, 16> latin{};
    // A glyph has no end mark, so it is stored when the next heading arrives and once more after
    // the last line. One with fewer than 16 rows is blank below them.
    auto flush = [&] {
        if (kind == Kind::Wide) SetImeWideGlyph(font, code, wide);
        if (kind == Kind::Latin) SetImeLatinGlyph(font, code, latin);
        kind = Kind::None;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        const bool isWide = line.rfind("wide ", 0) == 0, isLatin = line.rfind("latin ", 0) == 0;
        if (isWide || isLatin) {
            flush();
            if (!ParseHex(line.substr(isWide ? 5 : 6), code) || (isWide && (code < 0x8000 || code > 0xFFFF)) ||
                (isLatin && code >= CGlyphFont::kLatinGlyphCount)) {
                error = where + "bad glyph code";
                return false;
            }
            kind = isWide ? Kind::Wide : Kind::Latin;
            row = 0;
            // Both buffers are cleared, because rows are only ORed into them and would otherwise
            // keep pixels of the previous glyph.
            wide = {};
            latin = {};
            continue;
        }
        if (kind == Kind::None) {
            // Blank lines and '#' lines are skipped only before the first glyph. Inside a glyph an
            // empty line is an empty row, and '#' is a set pixel.
            if (line.empty() || line[0] == '#') continue;
            error = where + "a row before \"wide CODE\" or \"latin CODE\"";
            return false;
        }
        const std::size_t columns = kind == Kind::Wide ? 16 : 8;
        if (row >= kRows || line.size() > columns) {
            error = where + "a glyph has at most 16 rows of " + std::to_string(columns) + " columns";
            return false;
        }
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (line[c] == '.' || line[c] == ' ') continue;
            // Column 0 goes to the highest bit, so "X.." gives 0x8000 in a wide row and 0x80 in a
            // Latin one. Any character but '.' and blank sets its pixel.
            if (kind == Kind::Wide) wide[row] |= static_cast<std::uint16_t>(1u << (15 - c));
            else latin[row] |= static_cast<std::uint8_t>(1u << (7 - c));
        }
        ++row;
    }
    flush();
    return true;
}

bool BuildImeDemoFont(const std::string& unifontHex, const char* codePage, ImeFont& font, std::string& error)
{
    // Naming the byte order keeps a byte order mark out of the output, so one character is exactly
    // four bytes.
    platform::CodePageConverter toUnicode(codePage, "UTF-32LE");
    if (!toUnicode.Valid()) {
        error = std::string("the system cannot convert code page ") + codePage;
        return false;
    }
    // Which two-byte code stands for which character.
    std::unordered_map<std::uint32_t, std::vector<unsigned>> codesOf;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const auto utf32 = toUnicode.Convert(std::string_view(bytes, 2));
            // Pairs that the code page does not define, or that turn into more than one character,
            // are left out.
            if (!utf32 || utf32->size() != 4) continue;
            const auto* u = reinterpret_cast<const std::uint8_t*>(utf32->data());
            // Several codes may mean the same character, so each character keeps a list. Lead 0xA4
            // and trail 0x40 make code 0xA440.
            codesOf[platform::LeReader(u, utf32->size()).U32()].push_back(lead << 8 | trail);
        }
    }

    std::ifstream in(unifontHex);
    if (!in) {
        error = "cannot read " + unifontHex + " (Debian package unifont)";
        return false;
    }
    std::string line;
    int wideGlyphs = 0;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        unsigned cp = 0;
        if (colon == std::string::npos || !ParseHex(std::string_view(line).substr(0, colon), cp)) continue;
        const std::string hex = line.substr(colon + 1);
        // 32 digits are a glyph 8 pixels wide and 64 one of 16, at two or four digits for each of
        // the 16 rows. Other lines are passed over, not treated as errors.
        if (hex.size() != 32 && hex.size() != 64) continue;
        const std::size_t digitsPerRow = hex.size() / kRows;
        std::array<std::uint16_t, 16> rows{};
        bool ok = true;
        for (int r = 0; r < kRows && ok; ++r) {
            unsigned v = 0;
            ok = ParseHex(std::string_view(hex).substr(r * digitsPerRow, digitsPerRow), v);
            // A narrow row moves to the upper byte, so 0x18 becomes 0x1800 and both widths have
            // their left edge at bit 15.
            rows[r] = static_cast<std::uint16_t>(digitsPerRow == 2 ? v << 8 : v);   // narrow glyphs stand left
        }
        if (!ok) continue;
        if (cp >= 0x20 && cp < CGlyphFont::kLatinGlyphCount && digitsPerRow == 2) {
            std::array<std::uint8_t, 16> latin{};
            // Row r takes source row r + 2, so the top two source rows are lost and the bottom two
            // stay blank. The shift drops the leftmost column: 0x42 becomes 0x84.
            for (int r = 0; r + kLatinRaise < kRows; ++r)
                latin[r] = static_cast<std::uint8_t>((rows[r + kLatinRaise] >> 8) << kLatinShift);
            SetImeLatinGlyph(font, cp, latin);
        }
        // Reached by Latin characters too: a character that also has a two-byte code gets a wide
        // glyph as well.
        const auto codes = codesOf.find(cp);
        if (codes == codesOf.end()) continue;
        const auto fitted = FitToCell12(rows);
        for (unsigned code : codes->second) SetImeWideGlyph(font, code, fitted);
        // Counts characters, not codes. If it is still 0 at the end, the file was readable but had
        // nothing usable, which is reported as an error.
        ++wideGlyphs;
    }
    if (wideGlyphs == 0) {
        error = unifontHex + " holds no glyph of code page " + codePage;
        return false;
    }
    return true;
}

std::vector<ImePackageEntry> ImeFontEntries(const ImeFont& font)
{
    return {{kImeWideFontEntry, font.wide}, {kImeLatinFontEntry, font.latin}};
}
