/*
 * Paints small images on a key-coloured field, wraps each in a non-raw frame and passes the list
 * to BuildPictureFile, which returns the bytes; nothing is written to disk here. The pointer
 * shapes share one arrow routine and differ by colour, and the tanks share one side view that is
 * then reduced to its edge. Both builders push their frames in index order, so the position in the
 * list tells which shape or type a picture is.
 */
#include "tools/mkdata/lib/shape_pictures.h"

#include <string>
#include <vector>

namespace datagen {

namespace {

constexpr int kCursorWidth = 12, kCursorHeight = 16;
constexpr int kAnimationFirst = 10;
constexpr int kTankBankWidth = 120, kTankBankHeight = 80;

Image Arrow(std::uint16_t fill)
{
    Image image = Image::Filled(kCursorWidth, kCursorHeight, kKeyColour);
    const std::uint16_t outline = MakeColor565(0, 0, 0);
    // Row y is y + 1 pixels of outline with the fill laid over all but its two ends: row 5 has
    // outline at x 0 and 5 and fill at 1..4. Row 11 is 12 pixels, the whole cursor width.
    for (int y = 0; y < 12; ++y) {
        FillRect(image, 0, y, y + 1, 1, outline);
        if (y > 1) FillRect(image, 1, y, y - 1, 1, fill);
    }
    FillRect(image, 4, 12, 3, 4, outline);   // the tail
    FillRect(image, 5, 12, 1, 3, fill);
    return image;
}

}  // namespace

Image TankSideImage(int type, int width, int height)
{
    Image image = Image::Filled(width, height, kKeyColour);
    // The factors keep the channels in a byte for types 1..13: type 13 gives 242, 72, 93. Type 14
    // would take red to 256.
    const std::uint16_t body = MakeColor565(60 + 14 * type, 150 - 6 * type, 60 + 11 * (type % 5));
    const std::uint16_t dark = MakeColor565(40, 40, 40);
    // The parts stack without gaps. At height 80 the turret covers rows 20..39, the hull 40..59
    // and the tracks 60..79.
    const int track = height / 4, hullTop = height / 2, turretTop = height / 4;
    FillRect(image, width / 10, height - track, width * 8 / 10, track, dark);                  // tracks
    for (int wheel = 0; wheel < 5; ++wheel)
        FillDisc(image, width / 10 + track / 2 + wheel * (width * 8 / 10 - track) / 4, height - track / 2, track / 3,
                 MakeColor565(110, 110, 110));
    FillRect(image, width / 20, hullTop, width * 9 / 10, height - track - hullTop, body);    // hull
    FillRect(image, width * 3 / 10, turretTop, width * 4 / 10, hullTop - turretTop, body);   // turret
    FillRect(image, 0, turretTop + (hullTop - turretTop) / 3, width * 3 / 10, std::max(height / 16, 2), dark);   // barrel
    const std::string number = std::to_string(type);
    const int scale = std::max(1, height / 40);
    DrawLabel(image, number, width / 2 - static_cast<int>(number.size()) * 3 * scale, hullTop + scale, dark, scale);
    return image;
}

Bytes BuildCursorFile()
{
    std::vector<PictureFrame> frames;
    for (int shape = 0; shape < kCursorPictures; ++shape) {
        PictureFrame frame;
        frame.raw = false;   // the key colour around the arrow shows nothing
        // Shapes below kAnimationFirst have pulse 0 and fade by their index instead; shape 15 has
        // pulse 5, which gives green 105 and blue 220.
        const int pulse = shape >= kAnimationFirst ? shape - kAnimationFirst : 0;
        frame.image = shape >= kAnimationFirst ? Arrow(MakeColor565(255, 255 - 30 * pulse, 120 + 20 * pulse))
                                               : Arrow(MakeColor565(255 - 18 * shape, 255, 255 - 10 * shape));
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

namespace {

// Only the edge of the shape, in `colour`: the login draws the tank over its text log, which stays
// readable through the hollow drawing.
Image EdgeOnly(const Image& shape, std::uint16_t colour)
{
    Image out = Image::Filled(shape.width, shape.height, kKeyColour);
    // Positions outside the picture count as empty, so parts that touch the border, such as the
    // barrel at x 0, still get an edge there. Only key colour against other colours matters, so
    // wheels and number leave no line.
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < shape.width && y < shape.height && shape.At(x, y) != kKeyColour;
    };
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            if (inside(x, y) && !(inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)))
                out.At(x, y) = colour;
    return out;
}

}  // namespace

Bytes BuildTankBankFile()
{
    std::vector<PictureFrame> frames;
    for (int type = 1; type <= kTankTypeCount; ++type) {
        PictureFrame frame;
        frame.raw = false;
        frame.image = EdgeOnly(TankSideImage(type, kTankBankWidth, kTankBankHeight), MakeColor565(170, 190, 120));
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

}  // namespace datagen
