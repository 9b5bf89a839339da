/*
 * Generates fonts, pictures and resource packages as byte vectors and writes them where the
 * input-method code looks for them. Each font glyph carries its own number as dots, and the two
 * Read functions turn drawn pixels back into that number, so a test can tell which glyph was
 * drawn. WorkingDir then makes the folder current, since the data is found by relative path.
 */
#include "tests/support/ime_fixture.h"

#include "tests/support/test_support.h"

namespace imefixture {

namespace {

constexpr std::size_t kNameBytes = 256;
// 32 bytes for each 16x16 glyph gives 32768 glyphs, one for each code from 0x8000 to 0xFFFF.
constexpr std::size_t kBig5Bytes = 1048576;
constexpr std::size_t kLatinBytes = 2032;

// Writes lowest byte first over bytes that must already exist; it does not grow the vector.
void PutI32(Bytes& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

// Offsets count from the start of the package. With two entries the directory takes 4 + 2 * 264 =
// 532 bytes, so the first block starts at 532 and the second right after it.
Bytes Package(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    const std::size_t dirBytes = 4 + entries.size() * (kNameBytes + 8);
    Bytes out(dirBytes, 0);
    PutI32(out, 0, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t at = 4 + i * (kNameBytes + 8);
        const auto& [name, data] = entries[i];
        // The name is copied without a length check, so it must stay below 256 bytes to keep a
        // closing zero and not run into the offset field.
        std::copy(name.begin(), name.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        // Must come before the insert: the current size of `out` is where this block will begin.
        PutI32(out, at + kNameBytes, static_cast<std::uint32_t>(out.size()));
        PutI32(out, at + kNameBytes + 4, static_cast<std::uint32_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

Bytes DotBig5Font()
{
    Bytes font(kBig5Bytes, 0);
    // Row 0 is a little-endian word whose bit 15 is the leftmost column.
    for (std::size_t glyph = 0; glyph < kBig5Bytes; glyph += 32) {
        const std::size_t number = glyph / 32;
        // The left eight columns are the high byte of each row word, hence the odd indices. Code
        // 0xA440 is glyph 0x2440, so row 1 gets 0x24 and row 2 gets 0x40.
        font[glyph + 1] = 0x80;
        font[glyph + 3] = static_cast<std::uint8_t>(number >> 8);     // row 1, left eight columns
        font[glyph + 5] = static_cast<std::uint8_t>(number & 0xFF);   // row 2, left eight columns
    }
    return font;
}

Bytes DotLatinFont()
{
    Bytes font(kLatinBytes, 0);
    for (std::size_t glyph = 0; glyph < kLatinBytes; glyph += 16) {
        font[glyph] = 0x80;
        // The shift moves six bits to the leftmost columns: glyph 65 gives 1, stored as 0x04.
        font[glyph + 1] = static_cast<std::uint8_t>(((glyph / 16) & 0x3F) << 2);
    }
    return font;
}

int ReadBig5Code(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink)
{
    int number = 0;
    for (int row = 1; row <= 2; ++row) {
        for (int c = 0; c < 8; ++c) number = number << 1 | (buffer[(y + row) * stride + x + c] == ink ? 1 : 0);
    }
    return 0x8000 + number;
}

// Only six bits survive, so an 'A' (65) comes back as character 1; expected text must be masked
// with 0x3F too.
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

Bytes Bitmap(int width, int height, std::uint8_t value)
{
    // Rows are padded to a multiple of four bytes: width 9 gets 3 more, width 76 none. The palette
    // stays all zero, so only the pixel values carry meaning.
    const int fill = (4 - width % 4) % 4;
    const std::size_t pixels = static_cast<std::size_t>(width + fill) * height;
    const std::size_t offset = 14 + 40 + 1024;
    Bytes out(offset + pixels, 0);
    out[0] = 'B';
    out[1] = 'M';
    PutI32(out, 2, static_cast<std::uint32_t>(out.size()));
    PutI32(out, 10, static_cast<std::uint32_t>(offset));
    PutI32(out, 14, 40);
    PutI32(out, 18, static_cast<std::uint32_t>(width));
    PutI32(out, 22, static_cast<std::uint32_t>(height));
    out[26] = 1;
    out[28] = 8;
    PutI32(out, 34, static_cast<std::uint32_t>(pixels));
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(offset), out.end(), value);
    return out;
}

void WriteImeData(const std::filesystem::path& dir, bool withPictures)
{
    std::filesystem::create_directories(dir / "wenlex");
    testsupport::WriteFile(dir / "wenlex" / "ime.fnt",
                           Package({{"wenlex\\taiwan-12-12.fnt", DotBig5Font()}, {"wenlex\\eng-8-16.fnt", DotLatinFont()}}));
    // An ime.img already in the folder is left in place.
    if (!withPictures) return;
    // Backgrounds in value 2, arrows and icons in value 3, so each shows as its own colour.
    testsupport::WriteFile(dir / "wenlex" / "ime.img",
                           Package({{"wenlex\\ime1.img", Bitmap(76, 129, 2)},
                                    {"wenlex\\ime2.img", Bitmap(16, 129, 2)},
                                    {"wenlex\\ime3.img", Bitmap(9, 9, 3)},
                                    {"wenlex\\ime4.img", Bitmap(9, 9, 3)},
                                    {"wenlex\\ime5.img", Bitmap(17, 17, 0)},
                                    {"wenlex\\ime6.img", Bitmap(17, 17, 1)},
                                    {"wenlex\\ime7.img", Bitmap(17, 17, 2)},
                                    {"wenlex\\ime8.img", Bitmap(17, 17, 3)},
                                    {"wenlex\\tav.img", Bitmap(52, 16, 2)},
                                    {"wenlex\\ru.img", Bitmap(64, 16, 2)}}));
}

// The old folder is saved before the change. The working folder belongs to the whole process, so
// nested objects must end in reverse order.
WorkingDir::WorkingDir(const std::filesystem::path& dir) : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

WorkingDir::~WorkingDir()
{
    // The error code form keeps the destructor from throwing if the old folder is gone.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

}  // namespace imefixture
