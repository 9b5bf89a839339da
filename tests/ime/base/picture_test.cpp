/*
 * Checks which BMP files CPicture accepts and which pixels it writes when drawing. Most tests
 * start from one small picture turned into a BMP in memory; the loading cases then change a single
 * header field or cut bytes off. The drawing tests fill their memory with 0xEE first, so a pixel
 * left alone can be told from a drawn one. The last test loads pictures by name from a package on
 * disk.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ime/base/resource/picture.h"
#include "tests/ime/support/ime_files.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/ime_picture.h"

namespace {

// 5 x 3: rows of 8 bytes in the file (fill 3); top row 0 1 2 3 4, middle all 3, bottom 255 ...
ImePicture FiveByThree()
{
    // The values are listed top row first. The top and bottom rows differ, so a picture drawn
    // upside down is noticed, and 4 and 255 lie outside the four values that have a colour.
    return ImePicture{5, 3, {0, 1, 2, 3, 4, 3, 3, 3, 3, 3, 255, 255, 255, 255, 1}};
}

// Writes a header field in the little-endian order BMP uses; at() throws if the field would run
// past the end.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offsets from the start of the file: the file header takes 14 bytes, and the image size stands 20
// bytes into the info header that follows.
constexpr std::size_t kImageSizeField = 14 + 20;
constexpr std::size_t kBitsField = 14 + 14;

struct BmpCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool loads;
};

std::vector<BmpCase> Cases()
{
    const std::vector<std::uint8_t> good = BuildImeBmp(FiveByThree());
    std::vector<BmpCase> cases;
    cases.push_back({"valid", good, true});

    auto noMagic = good;
    noMagic[0] = 'X';
    cases.push_back({"without BM", noMagic, false});

    auto deep = good;
    deep[kBitsField] = 24;
    cases.push_back({"24 bits a pixel", deep, false});

    // The headers and a palette of 256 entries of 4 bytes take 14 + 40 + 1024 bytes; this file
    // stops one byte short of that.
    cases.push_back({"shorter than the headers and palette",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + 14 + 40 + 1023), false});

    auto zeroSize = good;
    PutU32(zeroSize, kImageSizeField, 0);
    cases.push_back({"image size field missing: recomputed", zeroSize, true});

    auto smallSize = good;
    PutU32(smallSize, kImageSizeField, 3);
    cases.push_back({"image size field too small: recomputed", smallSize, true});

    auto hugeSize = good;
    PutU32(hugeSize, kImageSizeField, 0x7FFFFFFF);
    cases.push_back({"image size field larger than the rows: only the rows are kept", hugeSize, true});

    // The byte cut off is only fill at the end of the last stored row, yet the picture is refused:
    // all 3 * 8 = 24 bytes must be there.
    cases.push_back({"rows cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), false});

    auto farOffset = good;
    // Added in 32 bits, this offset and the 24 bytes of rows would wrap round to 8, which looks
    // like a place inside the file.
    PutU32(farOffset, 10, 0xFFFFFFF0);
    cases.push_back({"pixel offset past the end", farOffset, false});

    auto wide = good;
    PutU32(wide, 14 + 4, 0x7FFFFFFF);
    cases.push_back({"width far beyond the data", wide, false});

    auto negative = good;
    PutU32(negative, 14 + 8, static_cast<std::uint32_t>(-3));
    cases.push_back({"top-down (negative height)", negative, false});
    return cases;
}

TEST(PictureTest, LoadsOnlyEightBitPicturesWhoseRowsArePresent)
{
    for (const BmpCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        CPicture picture;
        EXPECT_EQ(picture.LoadFromBytes(c.bytes), c.loads ? 1 : 0);
        EXPECT_EQ(picture.Loaded(), c.loads);
    }
}

TEST(PictureTest, DrawsBottomUpRowsWithFourColoursAndSkipsOtherValues)
{
    CPicture picture;
    ASSERT_EQ(picture.LoadFromBytes(BuildImeBmp(FiveByThree())), 1);
    EXPECT_EQ(picture.RowFill(), 3);

    std::vector<std::uint8_t> pixels(640 * 4, 0xEE);
    picture.Draw(Surface8{pixels.data(), 640, 4}, 1, 1, 10, 11, 12, 13);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 640 + x]; };
    // The picture's top row (stored last in the file) lands on row 1.
    const std::uint8_t top[] = {10, 11, 12, 13, 0xEE};   // value 4 is transparent
    // The value 255 has no colour and leaves the background, while the final 1 takes the second
    // colour, 11.
    const std::uint8_t bottom[] = {0xEE, 0xEE, 0xEE, 0xEE, 11};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(at(1 + x, 1), top[x]) << x;
        EXPECT_EQ(at(1 + x, 2), 13) << x;
        EXPECT_EQ(at(1 + x, 3), bottom[x]) << x;
    }
    EXPECT_EQ(at(0, 1), 0xEE);
    EXPECT_EQ(at(6, 1), 0xEE);
    EXPECT_EQ(at(1, 0), 0xEE);
}

TEST(PictureTest, PixelsOutsideTheTargetAreNotWritten)
{
    CPicture picture;
    ASSERT_EQ(picture.LoadFromBytes(BuildImeBmp(FiveByThree())), 1);
    // Guard bytes around a 4 x 2 target catch writes outside it.
    std::vector<std::uint8_t> memory(64, 0xEE);
    std::uint8_t* target = memory.data() + 16;
    const Surface8 surface{target, 4, 2};
    // These positions put the picture partly or wholly outside on different sides. With INT32_MAX,
    // adding even one column to x no longer fits in an int.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-3, -2}, {2, 1}, {-10, 0}, {3, -2}, {0, 5}, {INT32_MAX, 0}}) {
        picture.Draw(surface, x, y, 1, 2, 3, 4);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(memory[i], 0xEE) << i;
    for (int i = 24; i < 64; ++i) EXPECT_EQ(memory[i], 0xEE) << i;

    std::uint8_t icon[17 * 17 + 8];
    std::memset(icon, 0xEE, sizeof icon);
    // At (14, 15) only three columns and two rows fit in the 17 x 17 icon. The middle row's fourth
    // pixel would land at 16 * 17 + 17 = 289, the first guard byte.
    picture.DrawIcon(icon, 14, 15, 1, 2, 3, 4);
    EXPECT_EQ(icon[15 * 17 + 14], 1);
    EXPECT_EQ(icon[16 * 17 + 16], 4);
    for (int i = 17 * 17; i < static_cast<int>(sizeof icon); ++i) EXPECT_EQ(icon[i], 0xEE) << i;
}

TEST(PictureTest, LoadsNamedEntriesOfThePicturePackage)
{
    testsupport::TempDir dir;
    imetest::WriteWenlex(dir.path(), {.font = false, .dictionaries = false});
    imetest::WorkingFolder here(dir.path());
    CPicture picture;
    EXPECT_EQ(picture.Load("wenlex\\IME7.img"), 1);
    EXPECT_EQ(picture.Width(), 17);
    EXPECT_EQ(picture.Load("wenlex\\tav.img"), 1);
    EXPECT_EQ(picture.Width(), 52);
    EXPECT_EQ(picture.Load("wenlex\\ime9.img"), 0);
    // A failed load also drops the picture loaded before it, so the 52-wide one is gone.
    EXPECT_FALSE(picture.Loaded());
}

}  // namespace
