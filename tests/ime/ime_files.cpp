/*
 * Builds the input files of the input-method tests from formulas and small tables, so that a test
 * can work out the byte it should find without reading the files. WriteWenlex turns these data
 * into packages and dictionaries under one folder, leaving out what its options switch off.
 * WorkingFolder then makes such a folder current for code that looks for its files relative to it,
 * and puts the former one back at the end of the scope.
 */
#include "tests/ime/ime_files.h"

#include <stdexcept>

#include "tools/mkdata/lib/ime_picture.h"

namespace imetest {

// The low byte of code * 7 repeats every 256 codes, so the lead byte is mixed in to tell such
// codes apart. Code A440, byte 0: the product ends in C0, and C0 ^ A4 gives 64.
std::uint8_t WideGlyphByte(unsigned code, int i) { return static_cast<std::uint8_t>((code * 7 + static_cast<unsigned>(i) * 13) ^ (code >> 8)); }
std::uint8_t LatinGlyphByte(unsigned byte, int i) { return static_cast<std::uint8_t>(byte * 5 + static_cast<unsigned>(i) * 3 + 1); }

ImeFont SyntheticFont()
{
    ImeFont font;
    // Glyphs are stored from code 8000 on, 32 bytes each, so A440 starts at 0x2440 * 32 = 296960.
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

void WriteWenlex(const std::filesystem::path& dir, const WenlexOptions& options)
{
    const std::filesystem::path wenlex = dir / "wenlex";
    std::string error;
    // The write call is the argument, so it has already filled in error by the time the lambda
    // reads it.
    auto check = [&](bool ok) {
        if (!ok) throw std::runtime_error(error);
    };
    if (options.font) {
        std::vector<ImePackageEntry> entries = ImeFontEntries(SyntheticFont());
        // Relies on ImeFontEntries putting the Latin font last.
        if (!options.latinFont) entries.pop_back();
        check(WriteImeFile(wenlex / "ime.fnt", BuildImePackage(entries), error));
    }
    if (options.pictures) check(WriteImeFile(wenlex / "ime.img", BuildImePackage(DefaultImePictures()), error));
    if (options.dictionaries) {
        check(WriteImeDictionary(wenlex, "ru", RadicalEntries(), error));
        check(WriteImeDictionary(wenlex, "tav", PhoneticEntries(), error));
        check(WriteImeDictionary(wenlex, "rusk", PhraseEntries(), error));
    }
}

// The former folder is saved before the change; if the change throws, the destructor does not run.
WorkingFolder::WorkingFolder(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

WorkingFolder::~WorkingFolder()
{
    // The error_code overload keeps a failed restore from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

}  // namespace imetest
