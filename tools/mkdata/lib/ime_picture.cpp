/*
 * Draws small indexed pictures in memory and encodes them as 8-bit bitmap files held in package
 * entries. Pictures come either from a text description or from the built-in frames, arrows and
 * icons; both start from a filled canvas, are plotted through one bounds-checked setter and end in
 * the same encoder. The merge step then lets one list of entries override another by name. Pixel
 * values are palette indices throughout, and rows stay top-down until the encoder reverses them.
 */
#include "tools/mkdata/lib/ime_picture.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPaletteEntries = 256;
constexpr int kPixelsPerMetre = 2835;

// Bitmap headers are little-endian; bytes are pushed one at a time so the result does not depend
// on the host's byte order or on structure padding.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

ImePicture Filled(int width, int height, std::uint8_t value)
{
    // The width is widened before the multiplication, so the product is computed as size_t and not
    // as int.
    return ImePicture{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, value)};
}

void Set(ImePicture& p, int x, int y, std::uint8_t v)
{
    // Points outside the picture are dropped, so the drawing helpers need no clipping of their
    // own.
    if (x >= 0 && x < p.width && y >= 0 && y < p.height) p.pixels[static_cast<std::size_t>(y) * p.width + x] = v;
}

// A frame of value `border` around a field of value `fill`.
ImePicture Framed(int width, int height, std::uint8_t fill, std::uint8_t border)
{
    ImePicture p = Filled(width, height, fill);
    for (int x = 0; x < width; ++x) {
        Set(p, x, 0, border);
        Set(p, x, height - 1, border);
    }
    for (int y = 0; y < height; ++y) {
        Set(p, 0, y, border);
        Set(p, width - 1, y, border);
    }
    return p;
}

ImePicture Arrow(bool down)
{
    constexpr int kWidth = 11, kHeight = 12;
    ImePicture p = Filled(kWidth, kHeight, kImeTransparent);
    // Each row loses one pixel at both ends: row 0 spans 11 pixels and row 5 just the middle one.
    // Pointing down, the rows run from y = 3 to 8; pointing up, the widest is at 12 - 4 - 0 = 8
    // and the tip at 3, so both arrows fill the same band.
    for (int row = 0; row < 6; ++row) {
        const int y = down ? 3 + row : kHeight - 4 - row;
        for (int x = row; x < kWidth - row; ++x) Set(p, x, y, 1);
    }
    return p;
}

// A mode icon: a framed square with a 5 x 7 mark.
ImePicture Icon(const char* const mark[7])
{
    ImePicture p = Framed(17, 17, 2, 1);
    // The offsets centre the mark: (17 - 5) / 2 = 6 columns and (17 - 7) / 2 = 5 rows. Unmarked
    // cells keep the field value 2.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            if (mark[y][x] != '.') Set(p, 6 + x, 5 + y, 0);
    return p;
}

constexpr const char* kMarkCapital[7] = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
constexpr const char* kMarkSmall[7] = {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"};
constexpr const char* kMarkRadical[7] = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
constexpr const char* kMarkPhonetic[7] = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};

bool SameName(const std::string& a, const std::string& b)
{
    // The sizes must agree before std::equal runs, as it reads as many characters from b as a
    // holds.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::vector<std::uint8_t> BuildImeBmp(const ImePicture& picture)
{
    // The outer remainder turns a fill of 4 into 0: width 17 gets 3 bytes, width 16 gets none.
    const int fill = (4 - picture.width % 4) % 4;
    const std::uint32_t imageSize = static_cast<std::uint32_t>((picture.width + fill) * picture.height);
    // The pixels start after 14 + 40 + 256 * 4 = 1078 bytes. This offset and the file size are
    // written into the header before any pixel, so both are worked out up front.
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteEntries * 4;
    std::vector<std::uint8_t> out;
    out.reserve(pixelOffset + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixelOffset + imageSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(picture.width));
    // A positive height declares the rows bottom-up, which the descending row loop below must
    // match or the picture would appear upside down.
    Put32(out, static_cast<std::uint32_t>(picture.height));
    Put16(out, 1);   // planes
    Put16(out, 8);   // bits a pixel
    Put32(out, 0);   // no compression
    Put32(out, imageSize);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPaletteEntries);
    Put32(out, 0);
    // A grey ramp: the libraries map the values 0-3 to colours of their own and never read the palette.
    for (int i = 0; i < kPaletteEntries; ++i) {
        // A palette entry is blue, green, red and a reserved zero byte; three equal values give a
        // grey.
        for (int c = 0; c < 3; ++c) out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(0);
    }
    for (int y = picture.height - 1; y >= 0; --y) {
        const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        out.insert(out.end(), row, row + picture.width);
        out.insert(out.end(), static_cast<std::size_t>(fill), 0);
    }
    return out;
}

bool ParseImePictures(std::string_view text, std::vector<ImePackageEntry>& entries, std::string& error)
{
    // Rows are kept as text until the whole description is read, because the width is known only
    // once the longest row has been seen.
    struct Pending {
        std::string name;
        std::vector<std::string> rows;
    };
    std::vector<Pending> pictures;
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Text with CR LF line ends leaves a '\r' after getline, which would otherwise fail the
        // pixel check or become part of a name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("picture ", 0) == 0) {
            pictures.push_back({line.substr(8), {}});
            continue;
        }
        if (pictures.empty()) {
            error = "line " + std::to_string(lineNumber) + ": a row before the first \"picture NAME\"";
            return false;
        }
        for (char c : line) {
            if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) {
                error = "line " + std::to_string(lineNumber) + ": pixels are '0'-'9' or '.'";
                return false;
            }
        }
        pictures.back().rows.push_back(line);
    }
    // Errors in the lines above leave the caller's list untouched. From here on it is rebuilt, so
    // a picture without rows leaves the entries made before it.
    entries.clear();
    for (const auto& p : pictures) {
        if (p.rows.empty()) {
            error = "picture " + p.name + " has no rows";
            return false;
        }
        int width = 0;
        for (const auto& row : p.rows) width = std::max(width, static_cast<int>(row.size()));
        // The canvas starts transparent, so short rows need no filling: after rows "123" and "1",
        // the last two pixels of the second row are still 255.
        ImePicture picture = Filled(width, static_cast<int>(p.rows.size()), kImeTransparent);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < static_cast<int>(p.rows[y].size()); ++x)
                if (p.rows[y][x] != '.') Set(picture, x, y, static_cast<std::uint8_t>(p.rows[y][x] - '0'));
        entries.push_back({p.name, BuildImeBmp(picture)});
    }
    return true;
}

std::vector<ImePackageEntry> DefaultImePictures()
{
    // The candidate window is at most 6 x 16 + 16 pixels wide before its right edge.
    return {
        {"wenlex\\ime1.img", BuildImeBmp(Framed(128, 129, 2, 3))},
        {"wenlex\\ime2.img", BuildImeBmp(Framed(16, 129, 2, 3))},
        {"wenlex\\ime3.img", BuildImeBmp(Arrow(true))},
        {"wenlex\\ime4.img", BuildImeBmp(Arrow(false))},
        {"wenlex\\ime5.img", BuildImeBmp(Icon(kMarkCapital))},
        {"wenlex\\ime6.img", BuildImeBmp(Icon(kMarkSmall))},
        {"wenlex\\ime7.img", BuildImeBmp(Icon(kMarkRadical))},
        {"wenlex\\ime8.img", BuildImeBmp(Icon(kMarkPhonetic))},
        {"wenlex\\tav.img", BuildImeBmp(Framed(52, 16, 2, 3))},
        {"wenlex\\ru.img", BuildImeBmp(Framed(64, 16, 2, 3))},
    };
}

void MergeImeEntries(std::vector<ImePackageEntry>& base, const std::vector<ImePackageEntry>& extra)
{
    for (const auto& e : extra) {
        // The search covers entries already appended from extra, so of two equal names there the
        // later wins. A replacement keeps its place in the list but takes the spelling of the new
        // name.
        auto same = std::find_if(base.begin(), base.end(), [&](const ImePackageEntry& b) { return SameName(b.name, e.name); });
        if (same != base.end()) *same = e;
        else base.push_back(e);
    }
}
