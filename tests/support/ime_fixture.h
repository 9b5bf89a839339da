// Small input-method data sets for tests: resource packages holding fonts and pictures whose glyphs and
// pixels are easy to recognise in the drawn buffers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace imefixture {

using Bytes = std::vector<std::uint8_t>;

// A resource package: the count, the directory of names, offsets and lengths, then the data blocks.
Bytes Package(const std::vector<std::pair<std::string, Bytes>>& entries);

// Fonts whose glyphs say what they are: row 0 holds one dot in the leftmost column; the left columns
// below it hold the glyph's number (two-byte glyphs: the code less 0x8000, high byte in row 1 and low
// byte in row 2 over eight columns; Latin glyphs: the low six bits of the byte in row 1 over six
// columns), so that neighbours drawn 12 or 6 pixels on do not overlap there.
Bytes DotBig5Font();
Bytes DotLatinFont();

// Reads back what those fonts drew: the code of the two-byte glyph, or the text of Latin glyphs, whose
// top-left corner is at (x, y) of an 8-bit buffer, from the pixels of colour `ink`.
int ReadBig5Code(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink);
std::string ReadLatinText(const std::uint8_t* buffer, int stride, int x, int y, std::uint8_t ink, int count);

// An 8-bit bitmap file of the given size whose every pixel is `value`.
Bytes Bitmap(int width, int height, std::uint8_t value);

// Writes wenlex/ime.fnt (the two dot fonts) and, unless `withPictures` is false, wenlex/ime.img with
// ime1..ime8 and the reading-window pictures tav.img and ru.img below `dir`.
void WriteImeData(const std::filesystem::path& dir, bool withPictures = true);

// Makes `dir` the working folder for as long as the object lives (the libraries read wenlex/ from it).
class WorkingDir {
public:
    explicit WorkingDir(const std::filesystem::path& dir);
    ~WorkingDir();
    WorkingDir(const WorkingDir&) = delete;
    WorkingDir& operator=(const WorkingDir&) = delete;

private:
    std::filesystem::path m_previous;
};

}  // namespace imefixture
