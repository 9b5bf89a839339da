#include "tools/mkdata/lib/battle_objects.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/item_captions.h"
#include "tools/mkdata/lib/label_font.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/stage_canvas.h"

namespace datagen {

namespace {

const std::uint16_t kCaptionInk = MakeColor565(255, 255, 255);
constexpr int kCaptionRows = kLabelGlyphHeight + 2;   // an outlined caption, its outline included

// A caption over a picture: outlined, centred, its outline's top on `top`.
void Caption(Image& image, std::string_view caption, int top, std::uint16_t ink = kCaptionInk)
{
    DrawOutlinedLabel(image, caption, (image.width - LabelWidth(caption)) / 2, top + 1, ink);
}

// A picture that stands on its anchor: the anchor at the middle of its bottom row.
PictureFrame Standing(Image image)
{
    PictureFrame frame;
    frame.raw = false;   // the key colour around the shape shows nothing
    frame.offsetX = static_cast<std::int16_t>(-image.width / 2);
    frame.offsetY = static_cast<std::int16_t>(-(image.height - 1));
    frame.image = std::move(image);
    return frame;
}

PictureFrame Centred(Image image)
{
    PictureFrame frame;
    frame.raw = false;
    frame.offsetX = static_cast<std::int16_t>(-image.width / 2);
    frame.offsetY = static_cast<std::int16_t>(-image.height / 2);
    frame.image = std::move(image);
    return frame;
}

// ---- item boxes ----

constexpr int kBoxWidth = 32;
constexpr int kCrateSide = 14;
constexpr int kCanopyRows = 6, kStringRows = 4;

struct BoxLook {
    std::string_view caption;
    Rgb crate;
};
constexpr BoxLook kItemLook = {"ITEM", {235, 190, 70}};
constexpr BoxLook kEventLook = {"EVENT", {230, 110, 60}};
constexpr BoxLook kBigEventLook = {"EVENT", {190, 90, 220}};

// A crate with a ribbon across it, `shift` pixels right of the middle, its top at `top`.
void DrawCrate(Image& image, int top, int shift, Rgb colour, int percent)
{
    const int left = (image.width - kCrateSide) / 2 + shift;
    FillRect(image, left, top, kCrateSide, kCrateSide, colour.Scaled(percent * 55 / 100).Colour());
    FillRect(image, left + 1, top + 1, kCrateSide - 2, kCrateSide - 2, colour.Scaled(percent).Colour());
    const std::uint16_t ribbon = Rgb{250, 245, 230}.Scaled(percent).Colour();
    FillRect(image, left + kCrateSide / 2 - 1, top + 1, 2, kCrateSide - 2, ribbon);
    FillRect(image, left + 1, top + kCrateSide / 2 - 1, kCrateSide - 2, 2, ribbon);
}

// On the ground: the caption over the crate; `percent` lights it (the big event boxes pulse).
Image GroundBox(const BoxLook& look, int percent = 100)
{
    Image image = Image::Filled(kBoxWidth, kCaptionRows + 1 + kCrateSide, kKeyColour);
    Caption(image, look.caption, 0);
    DrawCrate(image, kCaptionRows + 1, 0, look.crate, percent);
    return image;
}

// Falling: the caption, a parachute and the crate under it, swinging a pixel to each side.
Image FallingBox(const BoxLook& look, int frame)
{
    static constexpr int kSwing[] = {0, 1, 1, 0, 0, -1, -1, 0};
    const int swing = kSwing[frame % 8];
    Image image = Image::Filled(kBoxWidth, kCaptionRows + 1 + kCanopyRows + kStringRows + kCrateSide, kKeyColour);
    Caption(image, look.caption, 0);
    const int canopyTop = kCaptionRows + 1, middle = image.width / 2;
    const std::uint16_t cloth = MakeColor565(240, 240, 245), cord = MakeColor565(60, 60, 60);
    for (int row = 0; row < kCanopyRows; ++row) {
        const int half = 4 + row * 7 / kCanopyRows;
        FillRect(image, middle - half, canopyTop + row, 2 * half, 1, row == kCanopyRows - 1 ? cord : cloth);
    }
    const int crateTop = canopyTop + kCanopyRows + kStringRows;
    for (int row = 0; row < kStringRows; ++row) {
        const int t = row * swing / kStringRows;
        FillRect(image, middle - 9 + row + t, canopyTop + kCanopyRows + row, 1, 1, cord);
        FillRect(image, middle + 8 - row + t, canopyTop + kCanopyRows + row, 1, 1, cord);
    }
    DrawCrate(image, crateTop, swing, look.crate, 100);
    return image;
}

// ---- the mine ----

Image MineImage(int frame)
{
    constexpr int kWidth = 26, kDome = 5;
    Image image = Image::Filled(kWidth, kCaptionRows + 2 + kDome + 2, kKeyColour);
    Caption(image, "MINE", 0, MakeColor565(255, 200, 180));
    const int base = image.height - 1, middle = kWidth / 2;
    for (int row = 0; row < kDome; ++row) {   // a low dome on a flat plate
        const int half = 2 + row * 4 / kDome;
        FillRect(image, middle - half, base - kDome + row, 2 * half + 1, 1, MakeColor565(70, 74, 70));
    }
    FillRect(image, middle - 8, base, 17, 1, MakeColor565(40, 40, 40));
    const bool lit = frame % 2 == 0;
    FillRect(image, middle - 1, base - kDome - 2, 3, 2, lit ? MakeColor565(255, 40, 30) : MakeColor565(110, 30, 30));
    return image;
}

// ---- the transport ----

constexpr int kTransportWidth = 48;

// Its caption over it; the cabin in front, at the left when it does not face right. The rotor is as
// long as the turning frame shows it.
Image Helicopter(int frame, bool facingRight)
{
    Image image = Image::Filled(kTransportWidth, kCaptionRows + 17, kKeyColour);
    const int top = kCaptionRows + 1;
    const std::uint16_t body = MakeColor565(90, 120, 90), dark = MakeColor565(40, 50, 40), glass = MakeColor565(150, 210, 240);
    const int rotor = 22 - 5 * (frame % 4);   // seen from the side, a turning blade grows and shrinks
    FillRect(image, 18 - rotor / 2, top, rotor, 1, dark);
    FillRect(image, 17, top + 1, 2, 3, dark);               // the mast
    FillRect(image, 8, top + 4, 20, 9, body);               // the cabin
    FillRect(image, 9, top + 5, 6, 4, glass);               // its window at the front
    FillRect(image, 28, top + 6, 16, 3, body);              // the tail boom
    FillRect(image, 43, top + 2 + frame % 2, 2, 7, dark);   // the tail rotor
    FillRect(image, 12, top + 13, 1, 2, dark);              // the skids
    FillRect(image, 23, top + 13, 1, 2, dark);
    FillRect(image, 9, top + 15, 18, 1, dark);
    if (facingRight) image = Mirrored(image);
    Caption(image, "SUPPLY", 0, MakeColor565(255, 240, 160));
    return image;
}

// ---- the item flash and the gift boxes ----

// The item's name over the tank that used it, its ground lighting up and fading over the five frames.
Image ItemFlash(int item, int frame)
{
    static constexpr int kLight[kItemFlashFrames] = {60, 85, 100, 85, 60};
    Image image = Image::Filled(54, 15, kKeyColour);
    const std::uint16_t ground = Rgb{220, 150, 240}.Scaled(kLight[frame]).Colour();
    FillRect(image, 1, 0, image.width - 2, image.height, ground);
    FillRect(image, 0, 1, image.width, image.height - 2, ground);
    const std::string_view name = ItemName(item);
    DrawLabel(image, name, (image.width - LabelWidth(name)) / 2, (image.height - LabelHeight()) / 2, InkOn(ground));
    return image;
}

// A present opening over four frames: its lid rises.
Image GiftBox(int kind, int frame)
{
    static constexpr Rgb kColours[kGiftBoxKinds] = {{220, 60, 60}, {60, 140, 220}, {230, 190, 50}};
    Image image = Image::Filled(28, kCaptionRows + 4 + 16, kKeyColour);
    Caption(image, "GIFT", 0);
    const int top = kCaptionRows + 4, left = (image.width - 14) / 2;
    const Rgb colour = kColours[kind];
    FillRect(image, left, top + 4, 14, 12, colour.Colour());
    FillRect(image, left + 6, top + 4, 2, 12, MakeColor565(250, 240, 200));
    FillRect(image, left - 1, top + 1 - frame, 16, 3, colour.Scaled(70).Colour());   // the lid
    return image;
}

}  // namespace

Bytes BuildItemBoxFile()
{
    // Frame f is picture 2050 + f: 0 kind 0 on the ground; 1-8 kind 0 falling; 9-18 kinds 1-9 falling,
    // 18 also their box on the ground; 19-28 kinds 10-19 falling, 19 also their box on the ground; 29-38
    // kinds 20 and above falling; 39-48 their box on the ground, lighting up and fading.
    std::vector<PictureFrame> frames;
    frames.push_back(Standing(GroundBox(kItemLook)));
    for (int f = 0; f < 8; ++f) frames.push_back(Standing(FallingBox(kItemLook, f)));
    for (int f = 0; f < 10; ++f) frames.push_back(Standing(f == 9 ? GroundBox(kEventLook) : FallingBox(kEventLook, f)));
    for (int f = 0; f < 10; ++f) frames.push_back(Standing(f == 0 ? GroundBox(kEventLook) : FallingBox(kEventLook, f)));
    for (int f = 0; f < 10; ++f) frames.push_back(Standing(FallingBox(kBigEventLook, f)));
    for (int f = 0; f < 10; ++f) frames.push_back(Standing(GroundBox(kBigEventLook, 70 + 6 * std::min(f, 9 - f))));
    return BuildPictureFile(frames);
}

Bytes BuildMineFile()
{
    std::vector<PictureFrame> frames;
    for (int f = 0; f < kMineFrames; ++f) frames.push_back(Standing(MineImage(f)));
    return BuildPictureFile(frames);
}

Bytes BuildTransportFile()
{
    // It stands on its anchor: the box it drops starts a few rows over it, in front of its cabin.
    std::vector<PictureFrame> frames;
    for (int f = 0; f < kTransportFrames; ++f) {
        PictureFrame frame = Standing(Helicopter(f, false));
        frame.alternate = AlternatePlane{Helicopter(f, true), frame.offsetX, frame.offsetY};
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

Bytes BuildItemFlashFile()
{
    std::vector<PictureFrame> frames;
    for (int item = 1; item <= kItemCount; ++item)
        for (int f = 0; f < kItemFlashFrames; ++f) frames.push_back(Centred(ItemFlash(item, f)));
    for (int kind = 0; kind < kGiftBoxKinds; ++kind)
        for (int f = 0; f < kGiftBoxFrames; ++f) frames.push_back(Standing(GiftBox(kind, f)));
    return BuildPictureFile(frames);
}

Bytes BuildEventItemFile()
{
    Image image = Image::Filled(32, kCaptionRows + 1 + 13, kKeyColour);
    Caption(image, "EVENT", 0, MakeColor565(255, 230, 120));
    const int cx = image.width / 2, cy = kCaptionRows + 1 + 6;
    FillDisc(image, cx, cy, 6, MakeColor565(150, 110, 20));   // a gold coin
    FillDisc(image, cx, cy, 4, MakeColor565(250, 210, 60));
    return BuildPictureFile({Centred(std::move(image))});
}

}  // namespace datagen
