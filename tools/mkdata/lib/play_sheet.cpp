#include "tools/mkdata/lib/play_sheet.h"

#include <string>
#include <utility>
#include <vector>

#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/item_captions.h"
#include "tools/mkdata/lib/shape_pictures.h"

namespace datagen {

namespace {

constexpr int kFirst = 1000;
constexpr int kPanelTop = 377;   // the panel's row on the screen; the positions below are screen positions

// Figures drawn by character code: picture base + character.
constexpr int kTimerCharacters = 979, kAngleCharacters = 991, kDelayCharacters = 1015;

const std::uint16_t kPanelColour = MakeColor565(36, 44, 60);
const std::uint16_t kWellColour = MakeColor565(20, 24, 34);
const std::uint16_t kCaptionInk = MakeColor565(190, 200, 230);
const std::uint16_t kFigureInk = MakeColor565(255, 255, 255);
const std::uint16_t kTimerInk = MakeColor565(255, 220, 80);

struct PanelCaption {
    const char* text;
    int x, y;
};

// Captions of what the panel shows, beside where it shows it.
constexpr PanelCaption kPanelCaptions[] = {
    {"SLOPE", 40, 435}, {"ANGLE", 78, 435}, {"WIND", 63, 459}, {"HP", 211, 425}, {"POW", 205, 443},
    {"MOVE", 200, 461}, {"DELAY", 356, 408}, {"TIME", 562, 440},
};

Image PanelImage()
{
    Image panel = Image::Filled(640, 103, kPanelColour);
    FillRect(panel, 0, 0, 640, 1, MakeColor565(110, 120, 150));
    const auto at = [](int y) { return y - kPanelTop; };
    FillDisc(panel, 74, at(427), 49, kWellColour);                                  // the aim dial
    for (int slot = 0; slot < 4; ++slot) FillRect(panel, 203 + 28 * slot, at(390), 26, 26, kWellColour);   // item slots
    for (const int top : {422, 440, 458}) FillRect(panel, 225, at(top) - 1, 322, 15, kWellColour);       // bars
    FillRect(panel, 26, at(468), 97, 10, kWellColour);                              // the wind
    FillRect(panel, 74, at(466), 1, 12, kCaptionInk);                               // no wind
    FillRect(panel, 390, at(405), 53, 14, kWellColour);                             // the delay
    FillRect(panel, 589, at(432), 40, 22, kWellColour);                             // the timer
    for (const PanelCaption& c : kPanelCaptions) DrawOutlinedLabel(panel, c.text, c.x, at(c.y), kCaptionInk);
    return panel;
}

class Sheet {
public:
    Sheet() : m_frames(kPlaySheetFrames)
    {
        for (int id = kFirst; id < kFirst + kPlaySheetFrames; ++id) {
            PictureFrame& frame = At(id);
            frame.raw = false;
            frame.image = PlaceholderImage(24, 16, MakeColor565(70, 90, static_cast<std::uint8_t>(110 + (id % 7) * 10)),
                                           std::to_string(id - kFirst));
        }
    }
    PictureFrame& At(int id) { return m_frames[static_cast<std::size_t>(id - kFirst)]; }
    void Set(int id, Image image, int offsetX = 0, int offsetY = 0)
    {
        PictureFrame& frame = At(id);
        frame.image = std::move(image);
        frame.offsetX = static_cast<std::int16_t>(offsetX);
        frame.offsetY = static_cast<std::int16_t>(offsetY);
    }
    void Button(int id, int looks, int width, int height, const char* caption)
    {
        const auto images = ButtonLooks(width, height, kDemoButtonColour, caption);
        for (int look = 0; look < looks; ++look) Set(id + look, images[static_cast<std::size_t>(look)]);
    }
    void Digits(int base, int width, int height, std::uint16_t ink, int scale)
    {
        for (char c = '0'; c <= '9'; ++c) Set(base + c, CharacterImage(c, width, height, ink, scale));
    }
    Bytes File() const { return BuildPictureFile(m_frames); }

private:
    std::vector<PictureFrame> m_frames;
};

}  // namespace

Bytes BuildPlaySheetFile()
{
    Sheet sheet;
    sheet.Set(1000, PanelImage());
    sheet.At(1000).raw = true;
    Image chat = Image::Filled(344, 20, MakeColor565(16, 20, 30));
    DrawBorder(chat, MakeColor565(110, 120, 150));
    DrawLabel(chat, "CHAT", 344 - LabelWidth("CHAT") - 4, 7, MakeColor565(90, 100, 130));
    sheet.Set(1001, chat);
    sheet.Set(1002, Image::Filled(2, 12, MakeColor565(255, 255, 255)));

    sheet.Button(1003, 4, 40, 16, "EXIT");
    sheet.Button(1011, 4, 42, 18, "TEAM");
    sheet.Button(1015, 4, 42, 18, "ALL");
    sheet.Button(1055, 4, 54, 20, "SKIP");
    sheet.Button(1151, 4, 42, 18, "MAP");
    // Each tank type has six pictures: three looks of the first weapon's button, then three of the
    // second's (a weapon button is never disabled).
    for (int type = 1; type <= kTankTypeCount; ++type) {
        sheet.Button(1067 + 6 * type, 3, 44, 18, "SHOT1");
        sheet.Button(1070 + 6 * type, 3, 44, 18, "SHOT2");
    }

    sheet.Digits(kTimerCharacters, 16, 18, kTimerInk, 2);
    sheet.Digits(kAngleCharacters, 8, 10, kFigureInk, 1);
    sheet.Digits(kDelayCharacters, 8, 10, kFigureInk, 1);
    sheet.Set(kDelayCharacters + '-', CharacterImage('-', 8, 10, kFigureInk));

    // The power markers: the one the player set above the power bar, the last shot's below it.
    for (const int mark : {1037, 1038}) {
        Image triangle = Image::Filled(9, 6, kKeyColour);
        for (int row = 0; row < 5; ++row)
            FillRect(triangle, row, mark == 1037 ? row : 4 - row, 9 - 2 * row, 1,
                     mark == 1037 ? MakeColor565(250, 220, 60) : MakeColor565(250, 100, 60));
        sheet.Set(mark, triangle, -4);
    }
    Image hub = Image::Filled(9, 9, kKeyColour);
    FillDisc(hub, 4, 4, 4, MakeColor565(200, 200, 210));
    sheet.Set(1054, hub, -4, -4);

    for (int team = 0; team < 8; ++team)
        sheet.Set(1155 + team, CaptionBox(16, 16, MakeColor565(static_cast<std::uint8_t>(60 + 24 * team), 120, 90),
                                          std::to_string(team)));
    for (int type = 1; type <= kTankTypeCount; ++type) sheet.Set(1162 + type, TankSideImage(type, 34, 20));
    sheet.Set(1208, CaptionBox(28, 14, MakeColor565(150, 60, 150), "SPEC"));
    // Over a boss's tank, in its team's colour: 1176 + 4 x team + frame.
    for (int team = 0; team < 8; ++team)
        for (int frame = 0; frame < 4; ++frame)
            sheet.Set(1176 + 4 * team + frame, BobbingCaption("BOSS", TeamColour(team), kBobSteps[frame], 24, 16));
    // A gift opening over the tank, after its box: three animations (1209-1215, 1217-1228, 1229-1230).
    for (const auto& [first, last] : {std::pair{1209, 1215}, std::pair{1217, 1228}, std::pair{1229, 1230}})
        for (int id = first; id <= last; ++id)
            sheet.Set(id, BobbingCaption("GIFT", MakeColor565(200, 60, 60), kBobSteps[(id - first) % 4], 24, 16));
    return sheet.File();
}

Bytes BuildPlayItemFile()
{
    std::vector<PictureFrame> frames;
    for (int frame = 0; frame < kPlayItemFrames; ++frame) {
        PictureFrame picture;
        const int item = frame + 1;   // picture 2399 + item
        // An item fills the whole well of its slot (from one pixel left of where the slot draws), so that
        // a short form of four characters stands clear of the border.
        Image image = Image::Filled(item <= kItemCount ? 26 : 24, 24, MakeColor565(200, 140, 220));
        DrawBorder(image, MakeColor565(100, 70, 110));
        if (item <= kItemCount) {
            picture.offsetX = -1;
            const std::string number = std::to_string(item);
            DrawLabel(image, number, (image.width - LabelWidth(number)) / 2, 3, MakeColor565(0, 0, 0));
            DrawLabel(image, ItemCaption(item), (image.width - LabelWidth(ItemCaption(item))) / 2, 13, MakeColor565(0, 0, 0));
        } else if (item == kItemCount + 1) {   // the pick frame over a slot: a hollow yellow square
            image = Image::Filled(24, 24, kKeyColour);
            DrawBorder(image, MakeColor565(255, 230, 60));
            FillRect(image, 1, 1, 22, 1, MakeColor565(255, 230, 60));
            FillRect(image, 1, 22, 22, 1, MakeColor565(255, 230, 60));
            FillRect(image, 1, 1, 1, 22, MakeColor565(255, 230, 60));
            FillRect(image, 22, 1, 1, 22, MakeColor565(255, 230, 60));
            picture.raw = false;
        } else {
            image = PlaceholderImage(24, 24, MakeColor565(200, 140, 220), std::to_string(frame));
        }
        picture.image = std::move(image);
        frames.push_back(std::move(picture));
    }
    return BuildPictureFile(frames);
}

}  // namespace datagen
