#include "tools/mkdata/lib/battle_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/picture_sheet.h"
#include "tools/mkdata/lib/placeholder_pictures.h"

namespace datagen {

namespace {

constexpr int kTankTypes = 13;

// play!!.i16 by id (later rows win where ranges overlap).
constexpr SheetRange kPlayRanges[] = {
    {1000, 1000, 640, 103, 40, 48, 64, ""},              // the panel
    {1001, 1001, 340, 20, 30, 30, 40, ""},              // the chat line
    {1002, 1002, 2, 12, 255, 255, 255, ""},             // its caret
    {1003, 1006, 40, 18, 150, 60, 60, "EXIT"},
    {1011, 1014, 42, 20, 60, 120, 150, "TEAM"},
    {1015, 1018, 42, 20, 60, 150, 120, "ALL"},
    {1027, 1036, 16, 20, 230, 200, 60, "'", SheetLook::Box, 979},    // turn timer digits
    {1037, 1037, 6, 8, 250, 250, 90, ""},               // the power marker
    {1038, 1038, 6, 8, 250, 120, 90, ""},               // the last shot's power
    {1039, 1048, 7, 10, 200, 200, 200, "'", SheetLook::Box, 991},   // angle digits
    {1054, 1054, 8, 8, 220, 180, 90, ""},               // the dial's hub
    {1055, 1058, 56, 18, 90, 90, 150, "SKIP"},
    {1073, 1150, 110, 18, 90, 120, 60, "W"},            // weapon buttons, six pictures a tank type
    {1063, 1072, 10, 12, 220, 220, 120, "'", SheetLook::Box, 1015},  // delay digits
    {1151, 1154, 42, 20, 60, 90, 60, "MAP"},
    {1155, 1162, 16, 16, 160, 160, 60, "#"},            // teams
    {1163, 1175, 60, 30, 90, 110, 90, "#"},             // tank types 1..13
    {1176, 1207, 24, 24, 200, 90, 200, ""},             // emotes, four a team
    {1208, 1208, 40, 20, 200, 60, 60, "SP"},            // the special-weapon mode
    {1209, 1239, 30, 30, 230, 200, 90, "#"},            // gift animations
};

const std::uint16_t kBlack = MakeColor565(0, 0, 0);

// Centred labelled frames of one size.
PlaceholderPicture Effect(const char* file, std::uint8_t r, std::uint8_t g, std::uint8_t b, int frames, int size,
                          const char* label)
{
    PlaceholderPicture picture{file, r, g, b, {}};
    for (int i = 0; i < frames; ++i) picture.frames.push_back({label, size, size, true});
    return picture;
}

std::vector<PlaceholderPicture> EffectPictures()
{
    std::vector<PlaceholderPicture> pictures = {
        Effect("explo.i16", 250, 160, 40, 30, 32, "X"),
        Effect("explos.i16", 250, 200, 60, 30, 16, "x"),
        Effect("here.i16", 250, 250, 90, 8, 12, "V"),
        Effect("Flame.i16", 250, 110, 20, 50, 10, ""),
        Effect("Smoke.i16", 120, 120, 120, 50, 12, ""),
        Effect("Rain.i16", 120, 160, 250, 50, 4, ""),
        Effect("pwall.i16", 250, 80, 40, 50, 24, "W"),
        Effect("Tornado.i16", 200, 220, 250, 50, 24, "T"),
        Effect("Laser.i16", 250, 60, 250, 50, 6, ""),
        Effect("Powerup.i16", 250, 250, 60, 50, 16, "P"),
        Effect("Shield.i16", 90, 200, 250, 5, 40, ""),
        Effect("Fire.i16", 250, 90, 30, 50, 10, ""),
        Effect("Chemi.i16", 90, 200, 60, 50, 20, ""),
        Effect("Mine.i16", 90, 90, 90, 50, 8, ""),
        Effect("ion.i16", 160, 90, 250, 50, 20, ""),
        Effect("transfer.i16", 160, 250, 250, 50, 20, ""),
        Effect("Item.i16", 250, 200, 90, 50, 16, "I"),
        Effect("homming.i16", 250, 90, 90, 50, 12, "+"),
        Effect("event_item.i16", 250, 220, 60, 10, 24, "E"),
        Effect("meteor.i16", 200, 100, 50, 30, 24, "M"),
        Effect("playitem!.i16", 120, 160, 200, 37, 24, "#"),
        Effect("eventspr.i16", 250, 220, 60, 50, 24, "E"),
        Effect("FItem.i16", 200, 160, 60, 50, 16, "F"),
        // The item flashes (five a battle item) and the gift boxes after them.
        Effect("ItemUp!.i16", 250, 250, 160, 192, 20, ""),
        Effect("BRock.i16", 130, 100, 70, 50, 16, ""),
        Effect("BSWater.i16", 70, 120, 220, 50, 16, ""),
        Effect("BLWater.i16", 70, 120, 250, 50, 24, ""),
        Effect("BLaser.i16", 250, 70, 200, 50, 16, ""),
    };
    // The item pictures show their ids, the item slot's frame is the last one.
    for (std::size_t i = 0; i < pictures[20].frames.size(); ++i) {
        pictures[20].frames[i].label = std::to_string(i + 1);
        pictures[20].frames[i].centred = false;
    }
    pictures[20].frames.back() = {"", 24, 24, false};
    for (int code = 0; code <= 12; ++code)
        for (int set = 1; set <= 2; ++set) {
            char name[32];
            std::snprintf(name, sizeof name, "explo%02d%d.i16", code, set);
            pictures.push_back(Effect(name, 250, static_cast<std::uint8_t>(80 + 12 * code), 40, 20, 24 + 8 * set, ""));
        }
    return pictures;
}

// A small tank facing left, its ground line at the bottom.
Image TankImage(int type, int frame)
{
    constexpr int kWidth = 28, kHeight = 20;
    const std::uint16_t body = MakeColor565(60 + 14 * type, 150 - 6 * type, 60 + 9 * (frame % 5));
    Image image = Image::Filled(kWidth, kHeight, kKeyColour);
    FillRect(image, 2, 10, 24, 8, body);
    FillRect(image, 8, 5, 12, 6, body);
    FillRect(image, 0, 6, 9, 2, kBlack);
    FillRect(image, 3, 18, 22, 2, kBlack);
    DrawLabel(image, std::to_string(type), 10, 11, kBlack);
    return image;
}

// A raw shell pointing right, anchored at its middle.
PictureFrame ShellFrame(int type)
{
    PictureFrame frame;
    frame.image = Image::Filled(12, 6, kKeyColour);
    FillRect(frame.image, 0, 1, 8, 4, MakeColor565(200, 200, 200));
    FillRect(frame.image, 8, 2, 4, 2, MakeColor565(250, 40 + 15 * type, 0));
    frame.offsetX = -6;
    frame.offsetY = -3;
    return frame;
}

int StageWidth(int stage) { return stage % 2 == 0 ? 1280 : 1600; }

// The ground of a demo stage: rolling hills between rows 520 and 760, a ridge on the odd stages.
int Surface(int stage, int x)
{
    const double base = 640 + 60 * std::sin(x / (70.0 + 20 * stage)) + 40 * std::sin(x / 23.0 + stage);
    const double ridge = stage % 2 ? 120 * std::exp(-std::pow((x - 800) / 90.0, 2)) : 0;
    return static_cast<int>(base - ridge);
}

bool WriteStage(const std::filesystem::path& dir, int stage, std::string* error)
{
    char base[32];
    std::snprintf(base, sizeof base, "stage%05d", stage);
    const int width = StageWidth(stage);
    constexpr int kRows = 960;
    constexpr int kBedrock = 40;                      // rows at the bottom no crater removes
    const std::uint16_t kOpaqueMask = 0x0001;

    PictureFrame front;
    front.image = Image::Filled(width, kRows, kKeyColour);
    for (int x = 0; x < width; ++x)
        for (int y = Surface(stage, x); y < kRows; ++y)
            front.image.At(x, y) = y - Surface(stage, x) < 6 ? MakeColor565(90, 170, 60)
                                                             : MakeColor565(140 - y / 16, 100 - y / 24, 50 + stage * 10);
    PictureFrame mask;
    mask.image = Image::Filled(width, kRows, kKeyColour);
    FillRect(mask.image, 0, kRows - kBedrock, width, kBedrock, kOpaqueMask);

    PictureFrame back;
    back.image = Image::Filled((width - 640) / 2 + 640, 760, 0);
    for (int y = 0; y < back.image.height; ++y)
        FillRect(back.image, 0, y, back.image.width, 1,
                 MakeColor565(40 + y / 8, 80 + y / 8, std::min(255, 160 + y / 10)));

    std::vector<PictureFrame> leaves(8);
    for (int i = 0; i < 8; ++i) {
        leaves[static_cast<std::size_t>(i)].raw = false;   // the key colour around the leaf shows nothing
        leaves[static_cast<std::size_t>(i)].image = Image::Filled(8, 8, kKeyColour);
        FillDisc(leaves[static_cast<std::size_t>(i)].image, 4, 4, 2 + i % 2, MakeColor565(200 - 10 * i, 120 + 10 * i, 40));
        leaves[static_cast<std::size_t>(i)].offsetX = -4;
        leaves[static_cast<std::size_t>(i)].offsetY = -4;
    }
    char leafFile[32];
    std::snprintf(leafFile, sizeof leafFile, "leave%05d.i16", stage);
    const std::string name = base;
    return WriteDataFile(dir / (name + ".pal"), BuildPaletteFile(DemoPalette(0)), error) &&
           WriteDataFile(dir / (name + "f.i16"), BuildPictureFile({front, mask}), error) &&
           WriteDataFile(dir / (name + "b.i16"), BuildPictureFile({back}), error) &&
           WriteDataFile(dir / leafFile, BuildPictureFile(leaves), error);
}

}  // namespace

Bytes BuildPlayPictureFile() { return BuildPictureSheet(kPlaySheetFirstId, kPlaySheetFrames, kPlayRanges); }

Bytes BuildLoadingPictureFile()
{
    PictureFrame screen;
    screen.image = PlaceholderImage(640, 480, MakeColor565(20, 30, 60), "LOADING");
    PictureFrame progress;
    progress.image = Image::Filled(314, 356, 0);
    for (int y = 0; y < progress.image.height; ++y)
        FillRect(progress.image, 0, y, progress.image.width, 1, MakeColor565(60 + y / 2, 120, 200 - y / 3));
    return BuildPictureFile({screen, progress});
}

Bytes BuildTankPictureFile(int type)
{
    std::vector<PictureFrame> frames(kTankPictureFrames);
    for (int i = 0; i < kTankPictureFrames; ++i) {
        PictureFrame& frame = frames[static_cast<std::size_t>(i)];
        frame.raw = false;
        frame.image = TankImage(type, i);
        frame.offsetX = static_cast<std::int16_t>(-frame.image.width / 2);
        frame.offsetY = static_cast<std::int16_t>(-frame.image.height);
        frame.alternate = AlternatePlane{Mirrored(frame.image), frame.offsetX, frame.offsetY};
    }
    return BuildPictureFile(frames);
}

bool WriteBattlePictures(const std::filesystem::path& dir, std::string* error)
{
    if (!WriteDataFile(dir / "play!!.i16", BuildPlayPictureFile(), error) ||
        !WriteDataFile(dir / "load!!.i16", BuildLoadingPictureFile(), error) ||
        !WritePlaceholderPictures(dir, EffectPictures(), error))
        return false;
    for (int type = 1; type <= kTankTypes; ++type) {
        char name[32];
        std::snprintf(name, sizeof name, "char%02d.i16", type);
        if (!WriteDataFile(dir / name, BuildTankPictureFile(type), error)) return false;
        std::snprintf(name, sizeof name, "bullet%02d.i16", type);
        if (!WriteDataFile(dir / name, BuildPictureFile(std::vector<PictureFrame>(50, ShellFrame(type))), error))
            return false;
    }
    return true;
}

bool WriteDemoStages(const std::filesystem::path& dir, std::string* error)
{
    for (int stage = 0; stage < kDemoStages; ++stage)
        if (!WriteStage(dir, stage, error)) return false;
    return true;
}

}  // namespace datagen
