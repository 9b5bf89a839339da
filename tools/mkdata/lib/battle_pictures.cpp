/*
 * Draws the battle's pictures from plain shapes and writes them into one folder, a file at a time.
 * WriteBattlePictures drives it all: each row of the effect table becomes a strip through
 * EffectFrame, which the tank explosions share with a row made up on the spot, while tanks and
 * shells have builders of their own whose frame number alone decides tilt, direction and weapon.
 * Every builder returns the finished bytes of a picture file, and the first failed write ends the
 * run, leaving the files before it in place.
 */
#include "tools/mkdata/lib/battle_pictures.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tools/mkdata/lib/battle_objects.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/play_sheet.h"
#include "tools/mkdata/lib/shape_pictures.h"
#include "tools/mkdata/lib/stage_canvas.h"

namespace datagen {

namespace {

constexpr int kTankWidth = 40, kTankHeight = 28;
constexpr int kTilts = 5;             // tilt pictures -2..2 of a tilted animation frame
constexpr int kShellWidth = 12, kShellHeight = 6;
constexpr int kShellSpin = 4;         // four spin frames a direction
constexpr int kExplosionFrames = 24;

enum class Shape { Burst, Ring, Flame, Puff, Beam, Drop, Column, Marker, Banner };

struct EffectFile {
    const char* file;
    int frames, width, height;
    Shape shape;
    std::uint8_t r, g, b;
};

// The strips the loading screen reads, with the frames the battle draws from each.
constexpr EffectFile kEffects[] = {
    {"explo.i16", 30, 64, 64, Shape::Burst, 250, 140, 40},      {"explos.i16", 30, 32, 32, Shape::Burst, 250, 210, 80},
    {"here.i16", 8, 16, 16, Shape::Marker, 250, 230, 60},       {"Flame.i16", 20, 16, 24, Shape::Flame, 250, 110, 30},
    {"Smoke.i16", 10, 16, 16, Shape::Puff, 150, 150, 150},      {"Laser.i16", 12, 8, 32, Shape::Beam, 90, 230, 250},
    {"Rain.i16", 8, 3, 10, Shape::Drop, 140, 170, 250},         {"pwall.i16", 10, 40, 75, Shape::Column, 230, 80, 40},
    {"Tornado.i16", 10, 40, 75, Shape::Column, 170, 170, 180},  {"Powerup.i16", 8, 16, 16, Shape::Ring, 250, 250, 120},
    {"Shield.i16", 5, 48, 48, Shape::Ring, 90, 160, 250},       {"Fire.i16", 20, 16, 24, Shape::Flame, 250, 80, 20},
    {"Chemi.i16", 20, 32, 32, Shape::Puff, 120, 220, 80},       {"ion.i16", 20, 24, 48, Shape::Beam, 200, 120, 250},
    {"homming.i16", 8, 16, 16, Shape::Marker, 250, 60, 60},     {"eventspr.i16", 18, 320, 100, Shape::Banner, 60, 90, 160},
    {"BRock.i16", 20, 32, 32, Shape::Burst, 150, 110, 70},      {"BSWater.i16", 18, 32, 32, Shape::Puff, 90, 150, 240},
    {"BLWater.i16", 18, 48, 48, Shape::Puff, 70, 120, 230},     {"BLaser.i16", 20, 32, 32, Shape::Ring, 120, 250, 250},
};

// The colour at `percent` of its brightness, which is how the strips fade and flicker.
std::uint16_t Shade(std::uint8_t r, std::uint8_t g, std::uint8_t b, int percent) { return Rgb{r, g, b}.Scaled(percent).Colour(); }

// One frame of a strip: frame f of `frames`, centred on the anchor (columns hang from it, markers stand
// on it).
PictureFrame EffectFrame(const EffectFile& e, int f)
{
    PictureFrame frame;
    frame.raw = false;
    Image& image = frame.image;
    image = Image::Filled(e.width, e.height, kKeyColour);
    // At least 1, because the fades below divide by it and a strip of one frame would divide by
    // zero.
    const int w = e.width, h = e.height, last = std::max(e.frames - 1, 1);
    const std::uint16_t colour = Shade(e.r, e.g, e.b, 100);
    frame.offsetX = static_cast<std::int16_t>(-w / 2);
    frame.offsetY = static_cast<std::int16_t>(-h / 2);
    switch (e.shape) {
    case Shape::Burst: {
        // Grows to half the width at the last frame while the colour fades to half. For explo.i16
        // (width 64, last 29) the radius runs from 32 * 2 / 31 = 2 to 32 * 31 / 31 = 32.
        const int r = std::max(1, (w / 2) * (f + 2) / (last + 2));
        FillDisc(image, w / 2, h / 2, r, Shade(e.r, e.g, e.b, 100 - 50 * f / last));
        // The pale core shows only in the first half of the strip.
        if (f < last / 2) FillDisc(image, w / 2, h / 2, r / 2, MakeColor565(255, 250, 200));
        break;
    }
    case Shape::Ring: {
        const int r = std::max(2, w / 2 - 1 - (f % 3));
        FillDisc(image, w / 2, h / 2, r, colour);
        // Painting the inside with the key colour turns the disc into a ring two pixels thick, so
        // it has to come after the disc.
        FillDisc(image, w / 2, h / 2, r - 2, kKeyColour);
        break;
    }
    case Shape::Flame:
        // Four discs from the bottom up, each smaller and yellower than the one below and swaying
        // by a pixel with the frame. In Flame.i16 (16 x 24) the radii are 7, 6, 4 and 3 and the
        // greens 110, 150, 190 and 230.
        for (int k = 0; k < 4; ++k)
            FillDisc(image, w / 2 + ((f + k) % 3) - 1, h - 1 - k * h / 5 - w / 4, std::max(1, w / 2 - 1 - k * w / 10),
                     Shade(e.r, static_cast<std::uint8_t>(std::min(255, e.g + 40 * k)), e.b, 100));
        break;
    case Shape::Puff:
        // Like the burst but without a core, and fading only to 60 percent. Smoke.i16 grows from
        // radius 7 * 3 / 12 = 1 to 7.
        FillDisc(image, w / 2, h / 2, std::max(1, (w / 2 - 1) * (f + 3) / (last + 3)), Shade(e.r, e.g, e.b, 100 - 40 * f / last));
        break;
    case Shape::Beam:
        FillRect(image, 0, 0, w, h, Shade(e.r, e.g, e.b, 60 + 40 * (f % 2)));
        FillRect(image, w / 3, 0, std::max(1, w / 3), h, MakeColor565(255, 255, 255));
        break;
    case Shape::Drop:
        FillRect(image, 0, 0, w, h, colour);
        break;
    case Shape::Column:
        frame.offsetY = 0;
        // Bands four rows high with a gap of one row. Each frame moves them three pixels on within
        // a span of ten, so the sway repeats after ten frames, the length of both column strips.
        for (int y = 0; y < h; y += 5) FillRect(image, ((y + 3 * f) % 10) - 5 + w / 4, y, w / 2, 4, Shade(e.r, e.g, e.b, 70 + (y % 15) * 2));
        break;
    case Shape::Marker:
        frame.offsetY = static_cast<std::int16_t>(-h);
        // A triangle pointing down, two pixels narrower each row, that bobs by up to three rows.
        // At height 16 its tip reaches row 7 + 3 = 10 at the lowest, inside the picture.
        for (int row = 0; row < h / 2; ++row) FillRect(image, row, row + f % 4, w - 2 * row, 1, colour);
        break;
    case Shape::Banner: {
        const std::string label = "EVENT " + std::to_string(f);
        // Replaces the image filled above. The label is left out when the banner is narrower than
        // six pixels a character.
        image = PlaceholderImage(w, h, colour, w >= 6 * static_cast<int>(label.size()) ? label : std::string());
        break;
    }
    }
    return frame;
}

// The tank's side view sheared for a tilt of -2..2 (the ground rising to the right for positive tilts).
Image Tilted(const Image& flat, int tilt)
{
    Image out = Image::Filled(flat.width, flat.height, kKeyColour);
    for (int x = 0; x < flat.width; ++x) {
        // Columns move up or down by their distance from the middle. At width 40 the divisor is 20
        // * 2 / 3 + 1 = 14, so tilt 2 shifts column 0 by -40 / 14 = -2 (down) and column 39 by 38
        // / 14 = 2 (up).
        const int shift = (x - flat.width / 2) * tilt / (flat.width / 2 * 2 / 3 + 1);
        for (int y = 0; y < flat.height; ++y) {
            const int ty = y - shift;
            // Pixels pushed past the top or bottom edge are dropped.
            if (ty >= 0 && ty < flat.height && flat.At(x, y) != kKeyColour) out.At(x, ty) = flat.At(x, y);
        }
    }
    return out;
}

// The shell points right, its tip in the last four columns; the caller mirrors it for flight to
// the left. `spin` must stay within 0..3, which puts the band at column 1, 3, 5 or 7, on the eight
// columns of the body.
Image ShellImage(int type, int weapon, int spin, bool rotated)
{
    Image image = Image::Filled(kShellWidth, kShellHeight, kKeyColour);
    const std::uint16_t body = MakeColor565(static_cast<std::uint8_t>(120 + 10 * type), 200, static_cast<std::uint8_t>(60 + 14 * type));
    const std::uint16_t tip = weapon == 0 ? MakeColor565(255, 80, 0) : MakeColor565(60, 200, 255);
    FillRect(image, 0, 1, 8, 4, body);
    FillRect(image, 8, 2, 4, 2, tip);
    FillRect(image, 1 + 2 * spin, rotated ? 2 : 1, 1, rotated ? 2 : 4, MakeColor565(40, 40, 40));   // the spinning band
    return image;
}

PictureFrame FullScreen(const std::string& label, std::uint16_t colour)
{
    PictureFrame frame;
    frame.image = PlaceholderImage(640, 480, colour, label);
    return frame;
}

// load!!.i16: the screen, then the progress picture whose rows uncover as the steps run.
Bytes LoadingScreenFile()
{
    PictureFrame progress;
    progress.image = Image::Filled(314, 356, kKeyColour);
    // A gradient down the 356 rows: red climbs from 40 to 217 and green falls from 200 to 82, so
    // both fit a byte.
    for (int y = 0; y < progress.image.height; ++y)
        FillRect(progress.image, 0, y, progress.image.width, 1,
                 MakeColor565(static_cast<std::uint8_t>(40 + y / 2), static_cast<std::uint8_t>(200 - y / 3), 90));
    DrawLabelCentred(progress.image, "LOADING", MakeColor565(255, 255, 255));
    return BuildPictureFile({FullScreen("LOADING", MakeColor565(30, 40, 70)), progress});
}

// `second` is a flag: 0 gives the 40 pixel explosion, 1 the larger and bluer one of 56. The table
// row built here has an empty file name because EffectFrame doesn't read it.
Bytes ExplosionFile(int type, int second)
{
    const EffectFile e = {"", kExplosionFrames, second ? 56 : 40, second ? 56 : 40, Shape::Burst,
                          static_cast<std::uint8_t>(200 + 4 * type), static_cast<std::uint8_t>(80 + 12 * type),
                          static_cast<std::uint8_t>(second ? 200 : 40)};
    std::vector<PictureFrame> frames;
    for (int f = 0; f < e.frames; ++f) frames.push_back(EffectFrame(e, f));
    return BuildPictureFile(frames);
}

// `pattern` must hold exactly one int conversion. "explo%02d1.i16" with 3 gives "explo031.i16":
// the 1 after the conversion is part of the name.
std::string Numbered(const char* pattern, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

}  // namespace

// Frames come in groups of five, one for each tilt from -2 to 2, and each group is a step of the
// animation. Frame 7 is step 1 with tilt 7 % 5 - 2 = 0.
Bytes BuildTankPictureFile(int type)
{
    const Image flat = TankSideImage(type, kTankWidth, kTankHeight);
    std::vector<Image> tilts;
    for (int t = 0; t < kTilts; ++t) tilts.push_back(Tilted(flat, t - kTilts / 2));
    std::vector<PictureFrame> frames;
    for (int i = 0; i < kTankPictureFrames; ++i) {
        PictureFrame frame;
        frame.raw = false;
        // A copy, so the wheel mark drawn next doesn't stay on the tilt picture that later frames
        // use again.
        frame.image = tilts[static_cast<std::size_t>(i % kTilts)];
        // A frame's look moves a little with its number: the wheels turn as it walks.
        FillRect(frame.image, 6 + (i / kTilts) % 4 * 7, kTankHeight - 4, 2, 2, MakeColor565(200, 200, 200));
        frame.offsetX = -kTankWidth / 2;
        // Puts the picture's bottom edge at the anchor, so the tank stands on it.
        frame.offsetY = -kTankHeight;
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

Bytes BuildShellPictureFile(int type)
{
    std::vector<PictureFrame> frames;
    for (int i = 0; i < kShellPictureFrames; ++i) {
        // Frames 0-31 are weapon 0 and 32-63 weapon 1; the rotated ones from 64 on are weapon 0 up
        // to 71 and weapon 1 from 72.
        const int weapon = (i / 32) % 2 == 1 || i >= 72 ? 1 : 0;
        const bool rotated = i >= 64;
        // Four spin frames to the right, then four to the left. Frame 37 is weapon 1, flying left
        // (37 / 4 = 9, odd), spin 1.
        const bool left = (i / kShellSpin) % 2 == 1;
        PictureFrame frame;
        const Image image = ShellImage(type, weapon, i % kShellSpin, rotated);
        // Rotated frames aren't mirrored, so there both directions look the same.
        frame.image = left && !rotated ? Mirrored(image) : image;
        frame.offsetX = -kShellWidth / 2;
        frame.offsetY = -kShellHeight / 2;
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

bool WriteBattlePictures(const std::filesystem::path& dir, std::string* error)
{
    if (!WriteDataFile(dir / "load!!.i16", LoadingScreenFile(), error) ||
        !WriteDataFile(dir / "play!!.i16", BuildPlaySheetFile(), error) ||
        !WriteDataFile(dir / "playitem!.i16", BuildPlayItemFile(), error))
        return false;
    for (const EffectFile& e : kEffects) {
        std::vector<PictureFrame> frames;
        for (int f = 0; f < e.frames; ++f) frames.push_back(EffectFrame(e, f));
        if (!WriteDataFile(dir / e.file, BuildPictureFile(frames), error)) return false;
    }
    if (!WriteDataFile(dir / "Item.i16", BuildItemBoxFile(), error) || !WriteDataFile(dir / "Mine.i16", BuildMineFile(), error) ||
        !WriteDataFile(dir / "transfer.i16", BuildTransportFile(), error) ||
        !WriteDataFile(dir / "ItemUp!.i16", BuildItemFlashFile(), error) ||
        !WriteDataFile(dir / "event_item.i16", BuildEventItemFile(), error))
        return false;
    // The item shot and the meteor fly like shells.
    if (!WriteDataFile(dir / "FItem.i16", BuildShellPictureFile(0), error) ||
        !WriteDataFile(dir / "meteor.i16", BuildShellPictureFile(kBattleTankTypes + 1), error))
        return false;
    for (int type = 1; type <= kBattleTankTypes; ++type) {
        // Type 13's explosions are files 00x, the others' their own number.
        const int explosion = type == kBattleTankTypes ? 0 : type;
        // The colours follow `type` and only the file name follows `explosion`: type 13 writes
        // char13.i16, bullet13.i16, explo001.i16 and explo002.i16.
        if (!WriteDataFile(dir / Numbered("char%02d.i16", type), BuildTankPictureFile(type), error) ||
            !WriteDataFile(dir / Numbered("bullet%02d.i16", type), BuildShellPictureFile(type), error) ||
            !WriteDataFile(dir / Numbered("explo%02d1.i16", explosion), ExplosionFile(type, 0), error) ||
            !WriteDataFile(dir / Numbered("explo%02d2.i16", explosion), ExplosionFile(type, 1), error))
            return false;
    }
    return true;
}

}  // namespace datagen
