// The waiting room's part of the demo set: its picture sheet (Wait!!.i16 at picture 1000: background,
// buttons with their four looks, room states, limit, flag and password marks, the detail box, the text
// fields), its information strip (cinfo11.i16), its palette (Wait!!.pal) and the region sheet of its
// message dialogs (cwait.i16 at 360: refused, create refused, room full, not logged in).
#include <string>
#include <vector>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/lib/caption_pictures.h"
#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/screen_grounds.h"

namespace {

using namespace datagen;

constexpr int kSheetFrames = 97;   // pictures 1000..1096

struct Frame {
    int index;                  // picture id - 1000
    std::string label;
    int width, height;
    std::uint16_t colour;
};

const std::uint16_t kButtonColour = MakeColor565(70, 110, 170);
const std::uint16_t kPressedColour = MakeColor565(40, 70, 120);
const std::uint16_t kHoverColour = MakeColor565(110, 150, 210);
const std::uint16_t kDisabledColour = MakeColor565(80, 80, 80);

// A push button's four looks (normal, pressed or latched, hover, disabled) from `first`.
void AddButton(std::vector<Frame>& frames, int first, const std::string& label, int width, int height, int looks = 4)
{
    const std::uint16_t colours[4] = {kButtonColour, kPressedColour, kHoverColour, kDisabledColour};
    for (int look = 0; look < looks; ++look) frames.push_back({first + look, label, width, height, colours[look]});
}

std::vector<Frame> SheetFrames()
{
    std::vector<Frame> frames;
    frames.push_back({1, "", 245, 47, MakeColor565(255, 200, 0)});          // hover frame
    frames.push_back({3, "", 2, 14, MakeColor565(255, 255, 255)});           // caret
    AddButton(frames, 4, "CREATE", 88, 28);
    AddButton(frames, 8, "EXIT", 68, 28);
    AddButton(frames, 12, "SHOP", 88, 28);
    AddButton(frames, 16, "ROOMS", 88, 28);
    for (int state = 0; state < 3; ++state)
        frames.push_back({28 + state, state == 0 ? "OPEN" : "PLAY", 40, 14, MakeColor565(60, 140 - 40 * state, 60)});
    AddButton(frames, 39, "SERVER", 88, 28);
    frames.push_back({43, "", 245, 168, MakeColor565(20, 30, 60)});         // detail box
    AddButton(frames, 52, "4", 24, 20, 3);
    AddButton(frames, 55, "6", 24, 20, 3);
    AddButton(frames, 58, "8", 24, 20, 3);
    frames.push_back({61, "F", 16, 14, MakeColor565(200, 120, 40)});
    frames.push_back({62, "", 16, 14, MakeColor565(60, 60, 60)});
    frames.push_back({63, "", 245, 4, MakeColor565(255, 200, 0)});           // detail hover mark
    for (int limit = 0; limit < 3; ++limit)
        frames.push_back({64 + limit, std::to_string(4 + 2 * limit), 16, 14, MakeColor565(90, 90, 140)});
    AddButton(frames, 67, "LIST", 30, 20);   // the user list asked for again
    frames.push_back({74, "L", 16, 14, MakeColor565(200, 60, 60)});
    frames.push_back({75, "", 16, 14, MakeColor565(60, 60, 60)});
    AddButton(frames, 85, "I", 24, 20);
    AddButton(frames, 89, "II", 24, 20);
    AddButton(frames, 93, "III", 24, 20);
    return frames;
}

// The small buttons that step through pages, scroll the chat and change its filter: arrows (the ground
// says what they step through).
struct ArrowButton {
    int index;
    Arrow direction;
    const char* caption;
    int width, height;
};
constexpr ArrowButton kArrowButtons[] = {
    {20, Arrow::Left, "", 30, 20},      // room page back
    {24, Arrow::Right, "", 30, 20},     // room page on
    {31, Arrow::Up, "UP", 24, 20},      // chat log up
    {35, Arrow::Down, "DOWN", 24, 20},  // chat log down
    {44, Arrow::Left, "", 24, 20},      // user page back
    {48, Arrow::Right, "", 24, 20},     // user page on
    {81, Arrow::Right, "", 24, 20},     // the next chat filter
};

Bytes WaitSheet()
{
    std::vector<PictureFrame> pictures(kSheetFrames);
    // Unused ids stay as 1 x 1 transparent frames so that the ids after them keep their numbers.
    for (PictureFrame& picture : pictures) picture.image = Image::Filled(1, 1, kKeyColour);
    pictures[0].image = WaitGround();
    for (const Frame& f : SheetFrames())
        pictures[static_cast<std::size_t>(f.index)].image = PlaceholderImage(f.width, f.height, f.colour, f.label);
    for (const ArrowButton& a : kArrowButtons) {
        auto looks = ArrowButtonLooks(a.width, a.height, a.direction, a.caption);
        for (std::size_t look = 0; look < looks.size(); ++look)
            pictures[static_cast<std::size_t>(a.index) + look].image = std::move(looks[look]);
    }
    // The room-creation dialog is its two fields' pictures (title at (178, 146), password at (179, 190)),
    // with a hole where the player-limit buttons sit (220-294, 215-234); the join password's dialog is
    // its one field's picture (182, 169).
    const std::uint16_t ground = MakeColor565(40, 56, 96);
    EntryPiece title{240, 77, 78, 36, 140, 16, "TITLE", "CREATE ROOM"};
    EntryPiece password{240, 75, 79, 3, 90, 16, "PASSWORD", nullptr, true};
    password.holeX = 120, password.holeY = 27, password.holeWidth = 76, password.holeHeight = 22;
    password.holeCaption = "PLAYERS";
    EntryPiece join{240, 76, 82, 39, 90, 16, "PASSWORD", "ROOM PASSWORD", true};
    title.ground = password.ground = join.ground = ground;
    pictures[71] = EntryPanelPiece(title);
    pictures[72] = EntryPanelPiece(password);
    pictures[73] = EntryPanelPiece(join);
    return BuildPictureFile(pictures);
}

Bytes DialogSheet()
{
    std::vector<PictureFrame> frames;
    for (const char* label : {"REFUSED", "CREATE REFUSED", "ROOM FULL", "NOT LOGGED IN"}) {
        PictureFrame frame;
        frame.image = PlaceholderImage(300, 100, MakeColor565(60, 90, 140), label);
        frame.offsetX = -150;   // dialogs are anchored at their centre
        frame.offsetY = -50;
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

Bytes InfoStrip()
{
    std::vector<PictureFrame> frames;
    for (const char* label : {"WAITING ROOM", "WAITING ROOM.", "WAITING ROOM.."}) {
        PictureFrame frame;
        frame.image = PlaceholderImage(300, 20, MakeColor565(30, 30, 60), label);
        frames.push_back(std::move(frame));
    }
    return BuildPictureFile(frames);
}

bool WriteWaitRoomDemo(const std::filesystem::path& dir, std::string* error)
{
    return WriteDataFile(dir / "Wait!!.i16", WaitSheet(), error) && WriteDataFile(dir / "cinfo11.i16", InfoStrip(), error) &&
           WriteDataFile(dir / "Wait!!.pal", BuildPaletteFile(DemoPalette(0)), error) &&
           WriteDataFile(dir / "cwait.i16", DialogSheet(), error);
}

const MkdataDemoRegistrar kDemoWaitRoom({"waiting room", WriteWaitRoomDemo});

}  // namespace
