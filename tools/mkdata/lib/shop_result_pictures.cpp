/*
 * Describes the sheets as tables and lets one loop turn them into files. A Sheet names its file,
 * first id and frame count and points to its ranges; a range gives the ids that share a size,
 * colour and caption, or a function that paints them. BuildPictureSheet turns this into bytes and
 * WriteDataFile stores them, so a picture is changed in the tables and not in the loop.
 */
#include "tools/mkdata/lib/shop_result_pictures.h"

#include <span>
#include <string>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/data_file.h"
#include "tools/mkdata/lib/picture_sheet.h"
#include "tools/mkdata/lib/screen_grounds.h"

namespace datagen {

namespace {

// The winning team's banner (first + team), numbered as the team marks and buttons are: "TEAM 0 WINS" first.
Image WinnerBanner(const SheetRange& range, int id)
{
    const int team = id - range.first;
    // The box is made with an empty caption because the text is drawn on top afterwards, outlined
    // and at scale 2. The width and height are measured at that same scale, or the caption would
    // sit off centre. Id 1050 gives team 7.
    Image image = CaptionBox(range.width, range.height, TeamColour(team), "");
    const std::string caption = "TEAM " + std::to_string(team) + " WINS";
    DrawOutlinedLabel(image, caption, (range.width - LabelWidth(caption, 2)) / 2, (range.height - LabelHeight(2)) / 2,
                      MakeColor565(255, 240, 160), 2);
    return image;
}

// A gift the winner was given, as the result shows it beside the prize.
Image GiftMark(const SheetRange& range, int)
{
    // The id is not used, so 1053, 1069 and 1076..1078 look alike; the parameter is there to fit
    // the same table column as WinnerBanner.
    return BobbingCaption("GIFT", MakeColor565(range.r, range.g, range.b), 2, range.width, range.height);
}

// The ranges are only viewed, not owned; they point at the constant tables below, which last as
// long as the program.
struct Sheet {
    const char* file;
    int firstId;
    int frames;
    std::span<const SheetRange> ranges;
};

// The number after the look is the id from which a picture's own number counts. For the digits
// 1019 - 971 = 48 and 1028 - 971 = 57, the character codes of 0 and 9, so moving a digit range
// means moving this number with it.
constexpr SheetRange kShopRanges[] = {
    {1000, 1000, 640, 480, 40, 48, 64, "", SheetLook::Box, 0, ShopGround},
    {1001, 1004, 60, 24, 150, 60, 60, "EXIT"},
    {1005, 1008, 80, 24, 60, 120, 60, "BUY"},
    {1009, 1012, 80, 24, 120, 100, 40, "SELL"},
    {1013, 1016, 24, 16, 90, 90, 140, "+"},
    {1017, 1017, 82, 75, 255, 220, 60, "", SheetLook::Frame},
    {1018, 1018, 52, 62, 255, 220, 60, "", SheetLook::Frame},
    {1019, 1028, 8, 12, 230, 230, 230, "'", SheetLook::Box, 971},   // money
    {1029, 1038, 8, 12, 120, 230, 120, "'", SheetLook::Box, 981},   // selling price
    {1039, 1048, 8, 12, 230, 200, 60, "'", SheetLook::Box, 991},    // buying price
    {1049, 1052, 24, 16, 90, 90, 140, "-"},
};
// Item pictures: 2000 + index (0-35) in the list, 2999 + item id (index + 1) in the own slots.
constexpr SheetRange kItemRanges[] = {{2000, 2035, 80, 73, 70, 110, 150, "item", SheetLook::Box, 1999}};
constexpr SheetRange kSlotItemRanges[] = {{3000, 3035, 50, 60, 70, 150, 110, "item", SheetLook::Box, 2999}};
constexpr SheetRange kResultRanges[] = {
    {1000, 1000, 640, 480, 40, 70, 50, "", SheetLook::Box, 0, ResultWonGround},
    {1001, 1001, 640, 480, 70, 40, 40, "", SheetLook::Box, 0, ResultLostGround},
    {1002, 1005, 60, 24, 150, 60, 60, "EXIT"},
    {1006, 1018, 28, 24, 230, 200, 60, "#", SheetLook::Box, 1005},    // winners' tanks, types 1..13
    {1019, 1031, 28, 24, 100, 110, 120, "#", SheetLook::Box, 1018},   // other tanks
    {1032, 1032, 8, 16, 240, 180, 40, ""},      // prize bar
    {1033, 1042, 8, 12, 230, 230, 230, "'", SheetLook::Box, 985},   // prize digits
    {1043, 1050, 200, 30, 60, 90, 160, "", SheetLook::Box, 0, nullptr, WinnerBanner},
    {1051, 1051, 24, 16, 200, 80, 200, "X2"},   // stage event
    {1053, 1053, 24, 24, 220, 60, 60, "", SheetLook::Box, 0, nullptr, GiftMark},   // gifts
    {1069, 1069, 24, 24, 220, 60, 60, "", SheetLook::Box, 0, nullptr, GiftMark},
    {1072, 1072, 120, 20, 220, 60, 60, "GIFT"},
    {1076, 1078, 24, 24, 220, 60, 60, "", SheetLook::Box, 0, nullptr, GiftMark},
};

// The frame count must reach the last id in the ranges: 1000..1052 is 53 frames and 1000..1078 is
// 79. Ids that no result range names, such as 1052, are part of that count too.
constexpr Sheet kSheets[] = {
    {"Shop!!.i16", 1000, 53, kShopRanges},
    {"ItemList!.i16", 2000, 36, kItemRanges},
    {"Sitem!.i16", 3000, 36, kSlotItemRanges},
    {"Result!!.i16", 1000, 79, kResultRanges},
};

}  // namespace

bool WriteShopResultPictures(const std::filesystem::path& dir, std::string* error)
{
    // Stops at the first sheet that can't be written; sheets written before it stay on disk.
    for (const Sheet& sheet : kSheets) {
        if (!WriteDataFile(dir / sheet.file, BuildPictureSheet(sheet.firstId, sheet.frames, sheet.ranges), error))
            return false;
    }
    return true;
}

}  // namespace datagen
