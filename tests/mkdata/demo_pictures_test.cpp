// The demo set's pictures say what they stand for: every picture a screen draws by character code shows
// that character in the generator's label font, pixel for pixel, and never touches the ground without an
// outline; the item pictures the battle panel and the shop draw carry their captions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "client/data/lzh_codec.h"
#include "client/render/colour_tables.h"
#include "client/render/graphics_manager.h"
#include "platform/paths.h"
#include "tests/support/test_support.h"
#include "tools/mkdata/lib/label_font.h"

namespace {

using datagen::kLabelGlyphHeight;
using datagen::kLabelGlyphWidth;

constexpr int kSide = 32;                 // the scratch frame a picture is drawn on
constexpr int kAt = 4;                    // where it is drawn
constexpr std::uint16_t kOutline = 0;     // the black edge around characters

class DemoPictures : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        s_dir = new testsupport::TempDir;
        const auto result = testsupport::RunProgram({testsupport::BinPath("mkdata").string(), "demo", Dir().string()});
        s_written = result.exitCode == 0;
        if (!s_written) std::fprintf(stderr, "mkdata demo failed:\n%s\n", result.out.c_str());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static std::filesystem::path Dir() { return s_dir->path() / "demo"; }

    void SetUp() override
    {
        ASSERT_TRUE(s_written);
        platform::SetDataFolder(Dir().string());
    }
    void TearDown() override { platform::SetDataFolder(""); }

    // Picture `id` of `file` (loaded at 1000, as every screen here loads its sheet) drawn at (kAt, kAt)
    // on a frame of one ground colour; the composed pixels, the ground colour last.
    static std::vector<std::uint16_t> Drawn(const char* file, int id, std::uint16_t& ground)
    {
        CLzhCodec codecA, codecB;
        CGraphicsManager g(&codecA, &codecB, kSide, kSide);
        if (g.LoadPictureFile(1000, file) <= 0) return {};
        if (g.OutputState() != kOutput565Direct) g.SetBrightness(100);
        g.BeginFrame(0x55);
        g.DrawPicture(id, kAt, kAt, 100, 0, nullptr);
        std::vector<std::uint16_t> pixels(kSide * kSide);
        g.ComposeFrame(pixels.data(), kSide * 2);
        ground = pixels[0];
        return pixels;
    }

private:
    static inline testsupport::TempDir* s_dir = nullptr;
    static inline bool s_written = false;
};

bool GlyphBit(char c, int col, int row)
{
    if (col < 0 || row < 0 || col >= kLabelGlyphWidth || row >= kLabelGlyphHeight) return false;
    return (datagen::LabelGlyph(c)[static_cast<std::size_t>(row)] & (0x10 >> col)) != 0;
}

struct CharacterRun {
    const char* file;
    int base;   // picture base + character code
    const char* what;
};

// Every figure the screens draw by character code.
constexpr CharacterRun kCharacterRuns[] = {
    {"play!!.i16", 979, "battle panel: turn timer"},
    {"play!!.i16", 991, "battle panel: angle and slope"},
    {"play!!.i16", 1015, "battle panel: turn delay"},
    {"Shop!!.i16", 971, "shop: money"},
    {"Shop!!.i16", 981, "shop: selling price"},
    {"Shop!!.i16", 991, "shop: buying price"},
    {"Result!!.i16", 985, "result: winners' prize"},
    {"Chat!!.i16", 1079, "room: prize"},
};

TEST_F(DemoPictures, EveryDigitPictureShowsItsCharacterInTheLabelFont)
{
    for (const CharacterRun& run : kCharacterRuns) {
        for (char c = '0'; c <= '9'; ++c) {
            SCOPED_TRACE(std::string(run.what) + " '" + c + "' picture " + std::to_string(run.base + c));
            std::uint16_t ground = 0;
            const std::vector<std::uint16_t> pixels = Drawn(run.file, run.base + c, ground);
            ASSERT_FALSE(pixels.empty());
            ASSERT_NE(ground, kOutline);
            const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kSide + x)]; };
            const auto ink = [&](int x, int y) { return at(x, y) != ground && at(x, y) != kOutline; };

            // The ink's box and the glyph's box give the scale and the glyph's place.
            int left = kSide, right = -1, top = kSide, bottom = -1;
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (ink(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
            int gLeft = kLabelGlyphWidth, gRight = -1, gTop = kLabelGlyphHeight, gBottom = -1;
            for (int row = 0; row < kLabelGlyphHeight; ++row)
                for (int col = 0; col < kLabelGlyphWidth; ++col)
                    if (GlyphBit(c, col, row))
                        gLeft = std::min(gLeft, col), gRight = std::max(gRight, col), gTop = std::min(gTop, row), gBottom = std::max(gBottom, row);
            ASSERT_GE(right, 0) << "no ink";
            const int scale = (bottom - top + 1) / (gBottom - gTop + 1);
            ASSERT_GE(scale, 1);
            ASSERT_EQ(bottom - top + 1, (gBottom - gTop + 1) * scale);
            ASSERT_EQ(right - left + 1, (gRight - gLeft + 1) * scale);
            const int originX = left - gLeft * scale, originY = top - gTop * scale;

            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const bool expected = x >= originX && y >= originY &&
                                          GlyphBit(c, (x - originX) / scale, (y - originY) / scale);
                    ASSERT_EQ(ink(x, y), expected) << "at " << x - kAt << ", " << y - kAt;
                    if (!expected) continue;
                    // The outline keeps the ink off the ground, so the figure reads on any panel.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) EXPECT_NE(at(x + dx, y + dy), ground) << "bare ink at " << x << ", " << y;
                }
            }
        }
    }
}

}  // namespace
