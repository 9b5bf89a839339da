#include "tools/mkdata/lib/room_pictures.h"

#include <iterator>
#include <string>
#include <string_view>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/label_font.h"
#include "tools/mkdata/lib/picture_sheet.h"

namespace datagen {

namespace {

constexpr int kNoTeamFirst = 1237;

// The own tank's armour marks, one a bit of its armour byte: an "A" in a colour of its own.
Image ArmourIcon(const SheetRange& range, int id)
{
    static constexpr std::uint16_t kInks[] = {MakeColor565(250, 220, 90), MakeColor565(120, 220, 250),
                                              MakeColor565(250, 130, 130), MakeColor565(150, 250, 150)};
    Image image = Image::Filled(range.width, range.height, MakeColor565(range.r, range.g, range.b));
    DrawOutlinedLabel(image, "A", (range.width - kLabelGlyphWidth) / 2, (range.height - LabelHeight()) / 2,
                      kInks[static_cast<std::size_t>(id - range.first) % std::size(kInks)]);
    return image;
}

// Boss mode, in the team's colour: "ALLY" at the team mates of a boss (first + team), "BOSS" at a boss,
// four frames a team that the screen steps through backwards.
Image AllyMark(const SheetRange& range, int id)
{
    return BobbingCaption("ALLY", TeamColour(id - range.first), 2, range.width, range.height);
}
Image BossMark(const SheetRange& range, int id)
{
    const int index = id - range.first;
    return BobbingCaption("BOSS", TeamColour(index / 4), kBobSteps[index % 4], range.width, range.height);
}

// The team buttons, four looks a team (first + 4 x team + look), and the no-team button: "TEAM" over the
// team's number, in the team's colour.
Image TeamButton(const SheetRange& range, int id)
{
    const int index = id - range.first;
    const bool none = range.first == kNoTeamFirst;
    const std::string number = none ? "NO" : std::to_string(index / 4);
    const std::uint16_t normal = none ? MakeColor565(range.r, range.g, range.b) : TeamColour(index / 4);
    const std::uint16_t ground = ButtonLookColours(normal)[static_cast<std::size_t>(index % 4)];
    return none ? TwoLineCaptionBox(range.width, range.height, ground, number, "TEAM")
                : TwoLineCaptionBox(range.width, range.height, ground, "TEAM", number);
}

// A slot's team mark (first + team).
Image TeamMark(const SheetRange& range, int id)
{
    return CaptionBox(range.width, range.height, TeamColour(id - range.first), "TEAM " + std::to_string(id - range.first));
}

// The warning of the last ten seconds before the room puts a player out: the master has not pressed
// START, or a guest has not pressed READY. Two frames that blink.
Image CountdownWarning(const SheetRange& range, int id)
{
    const bool lit = id == range.first;
    Image image = CaptionBox(range.width, range.height, lit ? MakeColor565(200, 60, 60) : MakeColor565(120, 30, 30), "");
    const std::uint16_t ink = lit ? MakeColor565(255, 240, 160) : MakeColor565(255, 255, 255);
    constexpr std::string_view kHurry = "HURRY!", kPress = "PRESS READY OR START";
    DrawOutlinedLabel(image, kHurry, (range.width - LabelWidth(kHurry, 2)) / 2, 5, ink, 2);
    DrawOutlinedLabel(image, kPress, (range.width - LabelWidth(kPress)) / 2, 5 + LabelHeight(2) + 5, ink);
    return image;
}

// The room's pictures by id; see SheetRange for the labels.
constexpr SheetRange kRanges[] = {
    {1000, 1000, 640, 480, 24, 32, 48, ""},               // background
    {1001, 1001, 2, 14, 255, 255, 255, ""},               // caret
    {1002, 1005, 60, 24, 150, 60, 60, "EXIT"},
    {1006, 1009, 80, 24, 60, 120, 60, "SHOP"},
    {1010, 1013, 90, 24, 60, 60, 150, "START"},
    {1022, 1073, 46, 46, 90, 110, 90, "#4"},              // tank buttons
    {1074, 1105, 34, 22, 110, 90, 130, "", SheetLook::Box, 0, nullptr, TeamButton},
    {1106, 1113, 50, 12, 130, 130, 60, "", SheetLook::Box, 0, nullptr, TeamMark},
    {1114, 1126, 120, 60, 60, 90, 60, "#"},               // own tank
    {1127, 1136, 8, 12, 230, 200, 60, "'", SheetLook::Box, 1079},   // prize digits "0".."9"
    {1139, 1142, 80, 24, 120, 100, 40, "ITEMS"},
    {1143, 1146, 90, 24, 60, 60, 150, "READY"},
    {1147, 1159, 24, 20, 90, 110, 90, "#"},               // slot tanks
    {1162, 1162, 16, 16, 100, 100, 100, "4"},             // player limit 4, 6, 8
    {1163, 1163, 16, 16, 100, 100, 100, "6"},
    {1164, 1164, 16, 16, 100, 100, 100, "8"},
    {1165, 1165, 16, 16, 60, 140, 60, "IT"},              // items allowed
    {1166, 1166, 16, 16, 90, 90, 90, "--"},               // no items
    {1167, 1167, 16, 16, 160, 120, 40, "PW"},             // a room password
    {1168, 1168, 16, 16, 90, 90, 90, "--"},               // none
    {1169, 1170, 200, 40, 200, 60, 60, "", SheetLook::Box, 0, nullptr, CountdownWarning},
    {1171, 1171, 80, 24, 80, 80, 80, "TITLE"},
    {1172, 1184, 46, 46, 60, 70, 60, "#"},                // tank buttons of a ready player
    {1188, 1191, 10, 10, 40, 40, 50, "", SheetLook::Box, 0, nullptr, ArmourIcon},
    {1192, 1192, 130, 20, 40, 40, 40, ""},                // title field
    {1193, 1193, 20, 20, 220, 180, 40, "M"},
    {1194, 1194, 14, 14, 60, 160, 60, ""},                // not ready (blinking)
    {1195, 1195, 14, 14, 60, 160, 60, "R"},               // ready
    {1196, 1204, 24, 20, 160, 40, 160, "", SheetLook::Box, 0, nullptr, AllyMark},   // boss mode
    {1205, 1236, 24, 20, 160, 40, 160, "", SheetLook::Box, 0, nullptr, BossMark},
    {kNoTeamFirst, 1240, 34, 22, 110, 110, 110, "", SheetLook::Box, 0, nullptr, TeamButton},
    {1241, 1244, 239, 20, 50, 50, 80, ""},                // map and mode lists: box looks
    {1245, 1247, 239, 17, 70, 70, 100, ""},               // their list top, rows, bottom
    {1248, 1251, 116, 20, 50, 50, 80, ""},                // speed list
    {1252, 1254, 116, 17, 70, 70, 100, ""},
    {1255, 1258, 118, 20, 50, 50, 80, ""},                // team-damage list
    {1259, 1261, 118, 17, 70, 70, 100, ""},
};

}  // namespace

Bytes BuildRoomPictureFile() { return BuildPictureSheet(kRoomSheetFirstId, kRoomSheetFrames, kRanges); }

bool WriteRoomPictures(const std::filesystem::path& dir, std::string* error)
{
    return WriteDataFile(dir / "Chat!!.i16", BuildRoomPictureFile(), error);
}

}  // namespace datagen
