/*
 * Paints a synthetic stage pixel by pixel and writes it as palette, front and background files.
 * WriteStage takes the front and mask pictures from FrontImage and MaskImage, puts both as frames
 * into one picture file and saves it beside the others. The key colour stands for no ground in the
 * front and no cover in the mask, so both images start filled with it and the solid parts are
 * painted over.
 */
#include "tests/battle/stage_fixture.h"

#include <vector>

#include "tools/mkdata/lib/data_file.h"
#include "tools/mkdata/lib/palette_file.h"

namespace stagefixture {

namespace {

using datagen::Image;

constexpr std::uint16_t kOpaqueMask = 0x0001;

// The surface of a column, or -1 for none (the chasm).
int Surface(int x)
{
    // Ranges are half-open, so neighbours such as the pinnacle's left side (560 to 619) and its
    // top (620 to 624) meet without sharing a column.
    if (x >= kChasmX && x < kChasmEnd) return -1;
    if (x >= kStep18X && x < kStep18End) return kStep18Surface;
    if (x >= kStep19X && x < kStep19End) return kStep19Surface;
    if (x >= kPinnacleLeftX && x < kPinnacleX) return kPinnacleLeftSurface;
    if (x >= kPinnacleX && x < kPinnacleEnd) return kPinnacleTop;
    if (x >= kPinnacleEnd && x < kPinnacleRightEnd) return kPinnacleRightSurface;
    if (x >= kColumnX && x < kColumnEnd) return 0;
    return kFlatSurface;
}

}  // namespace

std::uint16_t GroundColour(int x, int y) { return MakeColor565(120 + x % 64, 90 + y % 32, 40); }

Image FrontImage(int width, int height)
{
    Image image = Image::Filled(width, height, datagen::kKeyColour);
    for (int x = 0; x < width; ++x) {
        const int surface = Surface(x);
        if (surface < 0) continue;
        for (int y = surface; y < height; ++y) image.At(x, y) = GroundColour(x, y);
        if (x >= kLedgeX && x < kLedgeEnd)
            for (int y = kLedgeTop; y < kLedgeBottom && y < height; ++y) image.At(x, y) = GroundColour(x, y);
        // Written after the ground fill, because the odd columns must turn back into air. Chasm
        // columns have already been skipped and stay empty in this row too.
        if (kAlternatingRow < height) image.At(x, kAlternatingRow) = x % 2 == 0 ? GroundColour(x, 0) : datagen::kKeyColour;
    }
    // Black is 0 and still ground, unlike the key colour. It goes in last so that the fill cannot
    // cover it.
    if (kBlackX < width && kBlackY < height) image.At(kBlackX, kBlackY) = 0;
    return image;
}

Image MaskImage(int width, int height)
{
    Image mask = Image::Filled(width, height, datagen::kKeyColour);
    datagen::FillRect(mask, kMaskX, kMaskTop, kMaskEnd - kMaskX, kMaskBottom - kMaskTop, kOpaqueMask);
    return mask;
}

void WriteStage(const std::filesystem::path& dir, const std::string& baseName, const StageOptions& options)
{
    datagen::WriteDataFile(dir / (baseName + ".pal"), datagen::BuildPaletteFile(datagen::DemoPalette(0)));
    if (options.frontFile) {
        datagen::PictureFrame front;
        front.raw = !options.spanFront;
        front.image = FrontImage(options.width, options.height);
        front.offsetY = options.offsetY;
        datagen::PictureFrame mask;
        // A negative mask size falls back to the front's, while 0 is kept as a size of its own.
        mask.image = MaskImage(options.maskWidth < 0 ? options.width : options.maskWidth,
                               options.maskHeight < 0 ? options.height : options.maskHeight);
        mask.offsetY = options.offsetY;
        datagen::WriteDataFile(dir / (baseName + "f.i16"), datagen::BuildPictureFile({front, mask}));
    }
    if (options.background) {
        std::vector<datagen::PictureFrame> frames(kBackgroundFrames);
        frames[0].image = Image::Filled(64, 48, MakeColor565(40, 60, 200));
        for (int i = 1; i < kBackgroundFrames; ++i) frames[static_cast<std::size_t>(i)].image = Image::Filled(4, 4, MakeColor565(i, 200, 10));
        datagen::WriteDataFile(dir / (baseName + "b.i16"), datagen::BuildPictureFile(frames));
    }
}

}  // namespace stagefixture
