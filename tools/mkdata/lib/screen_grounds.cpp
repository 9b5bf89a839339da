#include "tools/mkdata/lib/screen_grounds.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "tools/mkdata/lib/caption_pictures.h"

namespace datagen {

namespace {

constexpr int kTitleY = 30;   // below the information strip, right of the banner
const std::uint16_t kCaption = MakeColor565(200, 210, 240);

struct Caption {
    const char* text;
    int x, y;
};

Image Ground(std::uint16_t colour, std::string_view title)
{
    Image image = Image::Filled(640, 480, colour);
    DrawOutlinedLabel(image, title, (640 - LabelWidth(title, 3)) / 2, kTitleY, MakeColor565(235, 235, 250), 3);
    return image;
}

void Box(Image& image, int x, int y, int width, int height, std::uint16_t colour)
{
    FillRect(image, x, y, width, height, colour);
    FillRect(image, x, y, width, 1, MakeColor565(120, 130, 170));
    FillRect(image, x, y + height - 1, width, 1, MakeColor565(120, 130, 170));
    FillRect(image, x, y, 1, height, MakeColor565(120, 130, 170));
    FillRect(image, x + width - 1, y, 1, height, MakeColor565(120, 130, 170));
}

void Captions(Image& image, std::initializer_list<Caption> captions)
{
    for (const Caption& c : captions) DrawOutlinedLabel(image, c.text, c.x, c.y, kCaption);
}

}  // namespace

Image LobbyGround()
{
    Image image = Ground(MakeColor565(40, 48, 80), "LOBBY");
    Box(image, 15, 98, 425, 345, MakeColor565(48, 58, 96));   // the notices
    Box(image, 500, 112, 136, 300, MakeColor565(48, 58, 96));   // the player
    // The values stand at x 512 from rows 137 (server), 176 (name), 199 (grade), 240 (rank), 280 (money),
    // 358 (guild) and 397 (guild master).
    Captions(image, {{"NOTICES", 25, 104}, {"SERVER", 512, 127}, {"NAME", 512, 166}, {"GRADE", 512, 190},
                     {"RANK", 512, 230}, {"MONEY", 512, 270}, {"GUILD", 512, 348}, {"GUILD MASTER", 512, 387}});
    return image;
}

// A window of the lobby with captions over its columns; x and y are screen positions, the window drawn
// at (left, top).
Image LobbyWindow(int width, int height, int left, int top, std::initializer_list<Caption> captions)
{
    Image image = TitledPanel(width, height, MakeColor565(48, 58, 96), "");
    for (const Caption& c : captions) DrawOutlinedLabel(image, c.text, c.x - left, c.y - top, kCaption);
    return image;
}

// Board rows start at row 131: number at x 18, writer 80, title 172, date 491, read count 598.
Image BoardPanel()
{
    return LobbyWindow(630, 370, 5, 72,
                       {{"NO.", 18, 118}, {"WRITER", 80, 118}, {"TITLE", 172, 118}, {"DATE", 491, 118}, {"READ", 598, 118}});
}

// The post's header names its values itself ("Num", "ID", "Date", "Title", "Cnt").
Image PostPanel() { return LobbyWindow(500, 320, 18, 75, {}); }

// Ranking rows start at row 131: place at x 173, name 276, score 404.
Image RankingPanel()
{
    return LobbyWindow(360, 360, 142, 72, {{"PLACE", 173, 118}, {"NAME", 276, 118}, {"SCORE", 404, 118}});
}

Image WaitGround()
{
    Image image = Image::Filled(640, 480, MakeColor565(24, 32, 48));
    // Under the page buttons of the rooms (432-497, 231) and of the players with their list button
    // (521-620, 228); beside the chat's scroll buttons (600, 282 and 377); under the filter button
    // (287, 235), whose name the screen writes beside it.
    Captions(image, {{"ROOM PAGE", 438, 255}, {"PLAYERS", 550, 253}, {"CHAT", 600, 335}, {"FILTER", 282, 258}});
    return image;
}

Image OptionGround()
{
    Image image = Ground(MakeColor565(44, 36, 64), "OPTIONS");
    // The greeting field at (68, 120), the macros of F1-F8 at (137, 177 + 16 i), twenty names from
    // (72, 346), the four switches' check marks at row 427.
    Captions(image, {{"GREETING", 68, 108}, {"CHAT MACROS", 137, 164}, {"NAMES", 72, 334}});
    for (int i = 0; i < 8; ++i) {
        const std::string key = "F" + std::to_string(i + 1);
        DrawOutlinedLabel(image, key, 137 - 8 - LabelWidth(key), 177 + 16 * i + 3, kCaption);
    }
    return image;
}

Image ShopGround()
{
    Image image = Ground(MakeColor565(40, 48, 64), "SHOP");
    // The description is written in dark blue, centred on x 548 from row 77 down: a light ground.
    Box(image, 456, 66, 182, 280, MakeColor565(236, 236, 222));
    // Money at x 38 and the price at x 128, both on row 407.
    Box(image, 34, 403, 88, 20, MakeColor565(24, 28, 40));
    Box(image, 124, 403, 88, 20, MakeColor565(24, 28, 40));
    Captions(image, {{"MONEY", 36, 393}, {"PRICE", 126, 393}});
    return image;
}

Image ResultWonGround() { return Ground(MakeColor565(40, 70, 50), "YOU WON"); }

Image ResultLostGround() { return Ground(MakeColor565(70, 40, 40), "YOU LOST"); }

}  // namespace datagen
