/*
 * Builds in memory the fonts, pictures and dictionary entries the input-method tests run on, and
 * writes them below a wenlex folder. WriteWenlex draws on the builders as its options ask and
 * throws at the first write that fails. ReadWideCode and ReadLatinText undo the bit layout that
 * ReadableFont lays down, so both sides must change together. WorkingFolder changes the current
 * folder of the whole process, so nested scopes have to end in reverse order.
 */
#include "tests/ime/support/ime_files.h"

#include <stdexcept>

#include "tools/mkdata/lib/ime_picture.h"

namespace imetest {

// The high byte is mixed in so that codes with the same low byte still differ. For code 0xA440,
// byte 0 is 0xC0 ^ 0xA4 = 0x64 and byte 1 is 0xCD ^ 0xA4 = 0x69.
std::uint8_t WideGlyphByte(unsigned code, int i) { return static_cast<std::uint8_t>((code * 7 + static_cast<unsigned>(i) * 13) ^ (code >> 8)); }
std::uint8_t LatinGlyphByte(unsigned byte, int i) { return static_cast<std::uint8_t>(byte * 5 + static_cast<unsigned>(i) * 3 + 1); }

ImeFont SyntheticFont()
{
    ImeFont font;
    for (unsigned code = 0x8000; code <= 0xFFFF; ++code)
        for (int i = 0; i < 32; ++i) font.wide[(code - 0x8000) * 32 + static_cast<unsigned>(i)] = WideGlyphByte(code, i);
    for (unsigned b = 0; b < 127; ++b)
        for (int i = 0; i < 16; ++i) font.latin[b * 16 + static_cast<unsigned>(i)] = LatinGlyphByte(b, i);
    return font;
}

std::vector<ImeDictEntry> RadicalEntries()
{
    return {{"zz", {"\xA4\x40", "\xA4\x41"}},                                     // record 0 never learns
            {"a", {"\xA4\xE9", "\xA4\xEA", "\xA9\xFA"}},
            {"ab", {"\xA9\xFA"}},
            {"d", {"\xA4\xEC", "\xAA\x4C", "\xB4\xCB"}},
            {"nil", {}},
            {"nil", {"\xA5\xBC"}}};
}

std::vector<ImeDictEntry> PhoneticEntries()
{
    return {{"xx", {"\xA4\x40"}}, {"su3", {"\xA7\x41", "\xA9\x70"}}, {"ji3", {"\xA7\xDA"}}};
}

std::vector<ImeDictEntry> PhraseEntries()
{
    return {{"\xA4\xA4", {"\xB0\xEA", "\xA4\xE5", "\xB6\xA1"}}, {"\xA7\xDA", {"\xAD\xCC"}}};
}

ImeFont ReadableFont()
{
    ImeFont font;
    for (std::size_t glyph = 0; glyph < font.wide.size(); glyph += 32) {
        const std::size_t number = glyph / 32;
        // Each row is two bytes, and the odd one holds the left eight columns, hence offsets 1, 3
        // and 5. Code 0xA440 is glyph number 0x2440, so row 1 gets 0x24 and row 2 gets 0x40.
        font.wide[glyph + 1] = 0x80;                                        // row 0: the dot
        font.wide[glyph + 3] = static_cast<std::uint8_t>(number >> 8);     // row 1, left eight columns
        font.wide[glyph + 5] = static_cast<std::uint8_t>(number & 0xFF);   // row 2, left eight columns
    }
    for (std::size_t glyph = 0; glyph < font.latin.size(); glyph += 16) {
        font.latin[glyph] = 0x80;
        // The shift by two puts the six bits in columns 0 to 5, leftmost bit first: '5' is 0x35
        // and is stored as 0xD4.
        font.latin[glyph + 1] = static_cast<std::uint8_t>(((glyph / 16) & 0x3F) << 2);
    }
    return font;
}

int ReadWideCode(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink)
{
    int number = 0;
    // Starts at row 1 because row 0 holds only the dot. Where no pixel has the ink colour the
    // result is 0x8000, the same as for the first glyph.
    for (int row = 1; row <= 2; ++row)
        for (int c = 0; c < 8; ++c) number = number << 1 | (buffer[(y + row) * stride + x + c] == ink ? 1 : 0);
    return 0x8000 + number;
}

std::string ReadLatinText(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        int bits = 0;
        for (int c = 0; c < 6; ++c) bits = bits << 1 | (buffer[(y + 1) * stride + x + 6 * i + c] == ink ? 1 : 0);
        text += static_cast<char>(bits);
    }
    return text;
}

std::vector<ImePackageEntry> PlainPictures()
{
    const auto plain = [](const char* name, int width, int height, std::uint8_t value) {
        ImePicture picture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), value)};
        return ImePackageEntry{name, BuildImeBmp(picture)};
    };
    return {plain("wenlex\\ime1.img", 76, 129, 2), plain("wenlex\\ime2.img", 16, 129, 2),
            plain("wenlex\\ime3.img", 9, 9, 3),    plain("wenlex\\ime4.img", 9, 9, 3),
            plain("wenlex\\ime5.img", 17, 17, 0),  plain("wenlex\\ime6.img", 17, 17, 1),
            plain("wenlex\\ime7.img", 17, 17, 2),  plain("wenlex\\ime8.img", 17, 17, 3),
            plain("wenlex\\tav.img", 52, 16, 2),   plain("wenlex\\ru.img", 64, 16, 2)};
}

void WriteWenlex(const std::filesystem::path& dir, const WenlexOptions& options)
{
    const std::filesystem::path wenlex = dir / "wenlex";
    std::string error;
    // Captures error by reference: the write runs as the argument, before this body, so the
    // exception carries the text as the write left it.
    auto check = [&](bool ok) {
        if (!ok) throw std::runtime_error(error);
    };
    if (options.font) {
        std::vector<ImePackageEntry> entries = ImeFontEntries(options.readable ? ReadableFont() : SyntheticFont());
        // Relies on ImeFontEntries putting the Latin font last.
        if (!options.latinFont) entries.pop_back();
        check(WriteImeFile(wenlex / "ime.fnt", BuildImePackage(entries), error));
    }
    if (options.pictures) {
        check(WriteImeFile(wenlex / "ime.img",
                           BuildImePackage(options.readable ? PlainPictures() : DefaultImePictures()), error));
    }
    if (options.dictionaries) {
        check(WriteImeDictionary(wenlex, "ru", RadicalEntries(), error));
        check(WriteImeDictionary(wenlex, "tav", PhoneticEntries(), error));
        check(WriteImeDictionary(wenlex, "rusk", PhraseEntries(), error));
    }
}

WorkingFolder::WorkingFolder(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

WorkingFolder::~WorkingFolder()
{
    std::error_code ec;
    // The error_code form does not throw on a file system error, which would end the program if it
    // left a destructor.
    std::filesystem::current_path(m_previous, ec);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

}  // namespace imetest
