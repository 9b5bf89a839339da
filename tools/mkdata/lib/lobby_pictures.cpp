/*
 * Assembles the frame lists of five picture files and hands them to the shared placeholder writer.
 * In the two large sheets a frame has no stored id: its place in the list decides it, counted from
 * 1000. The order of the calls is therefore the contract with the code that draws these ids, and a
 * frame added or removed in the middle shifts all that follow. The information strips are short
 * lists whose captions gain a dot per frame.
 */
#include "tools/mkdata/lib/lobby_pictures.h"

#include <vector>

#include "tools/mkdata/lib/placeholder_pictures.h"
#include "tools/mkdata/lib/screen_grounds.h"

namespace datagen {

namespace {

// Appends a ready group, such as the frames of one button, so a single call can advance the
// running id by several.
void Add(std::vector<PlaceholderFrame>& frames, const std::vector<PlaceholderFrame>& more)
{
    frames.insert(frames.end(), more.begin(), more.end());
}

// Appends one frame and so advances the running id by one; it serves the fields, carets and marks,
// which have a single look.
void Add(std::vector<PlaceholderFrame>& frames, const char* label, int width, int height)
{
    frames.push_back({label, width, height, false});
}

// Lobby!!.i16 from picture 1000: every id the lobby, the board, the post and the ranking draw.
std::vector<PlaceholderFrame> LobbySheet()
{
    // The ids in the trailing comments follow from the sizes of the groups: a button or arrow
    // button takes four, a panel or field one. GO at 1001 thus puts EXIT at 1005, and the panel at
    // 1021 puts the next button at 1022. The last group, at 1102, ends the sheet at 1105.
    std::vector<PlaceholderFrame> f;
    f.push_back({"", 640, 480, false, LobbyGround()});   // 1000
    Add(f, ButtonFrames("GO", 88, 28));        // 1001 waiting room
    Add(f, ButtonFrames("EXIT", 68, 28));      // 1005
    Add(f, ButtonFrames("BOARD", 88, 28));     // 1009
    Add(f, ButtonFrames("RANK", 88, 28));      // 1013
    Add(f, ButtonFrames("OPTION", 88, 28));    // 1017
    f.push_back({"", 630, 370, false, BoardPanel()});   // 1021 board
    Add(f, ButtonFrames("CLOSE", 68, 24));     // 1022
    Add(f, ButtonFrames("WRITE", 68, 24));     // 1026
    Add(f, ArrowButtonFrames(Arrow::Left, "NEWER", 54, 24));    // 1030 newer page
    Add(f, ArrowButtonFrames(Arrow::Right, "OLDER", 54, 24));   // 1034 older page
    f.push_back({"", 500, 320, false, PostPanel()});   // 1038 post
    Add(f, ButtonFrames("PREV", 68, 24));      // 1039
    Add(f, ButtonFrames("DEL", 68, 24));       // 1043
    Add(f, ButtonFrames("EDIT", 68, 24));      // 1047
    Add(f, ButtonFrames("SEND", 68, 24));      // 1051
    Add(f, ButtonFrames("CLOSE", 68, 24));     // 1055
    Add(f, ButtonFrames("NEXT", 68, 24));      // 1059
    f.push_back({"", 360, 360, false, RankingPanel()});   // 1063 ranking
    Add(f, ArrowButtonFrames(Arrow::Left, "PREV", 60, 24));     // 1064 previous page
    Add(f, ButtonFrames("FIND", 60, 24));      // 1068 search (board and ranking)
    Add(f, ButtonFrames("CLOSE", 60, 24));     // 1072
    Add(f, ArrowButtonFrames(Arrow::Right, "NEXT", 60, 24));    // 1076 next page
    // Two separate frames of equal size fill 1080 and 1081; dropping either would move the title
    // field and everything after it.
    Add(f, "", 6, 12);                         // 1080 caret
    Add(f, "", 6, 12);                         // 1081
    Add(f, "TITLE", 300, 14);                  // 1082 title field
    Add(f, "NAME", 80, 14);                    // 1083 ranking search field
    Add(f, ArrowButtonFrames(Arrow::Up, "UP", 16, 24));         // 1084 scroll up
    Add(f, ArrowButtonFrames(Arrow::Down, "DN", 16, 24));       // 1088 scroll down
    Add(f, "NUMBER", 80, 14);                  // 1092 board search number
    Add(f, "WRITER", 80, 14);                  // 1093 board search writer
    // This button sits after the board's search fields rather than with the other board buttons,
    // so its id is 1094 although it is drawn between the page buttons.
    Add(f, ButtonFrames("RELOAD", 42, 24));    // 1094 refresh (between the page buttons)
    Add(f, ArrowButtonFrames(Arrow::Up, "UP", 16, 24));         // 1098 notice up
    Add(f, ArrowButtonFrames(Arrow::Down, "DN", 16, 24));       // 1102 notice down
    return f;
}

// option!!.i16 from picture 1000.
std::vector<PlaceholderFrame> OptionSheet()
{
    // Counted like the lobby sheet, but with its own ids from 1000: the same number means a
    // different picture in each of the two files.
    std::vector<PlaceholderFrame> f;
    f.push_back({"", 640, 480, false, OptionGround()});   // 1000
    // Eight single frames, i = 1 to 8, land on 1000 + i, which leaves 1009 for the greeting field.
    for (int i = 1; i <= 8; ++i) Add(f, "", 370, 14);   // 1001-1008 macro fields
    Add(f, "", 130, 14);                       // 1009 greeting field
    Add(f, ButtonFrames("EXIT", 68, 28));      // 1010
    Add(f, "", 6, 12);                         // 1014 caret
    Add(f, "", 80, 14);                        // 1015 name field
    Add(f, "V", 16, 16);                       // 1016 check mark
    Add(f, ButtonFrames("VIBRATE", 100, 24));  // 1017
    Add(f, ButtonFrames("TEAM", 100, 24));     // 1021
    Add(f, ButtonFrames("MUSIC", 80, 24));     // 1025
    Add(f, ButtonFrames("SOUND", 80, 24));     // 1029
    // One frame for each of the three captions, not four as for a button, so the next button
    // starts at 1036.
    Add(f, Frames({".", "..", "..."}, 40, 20));   // 1033 animation
    Add(f, ButtonFrames("RELOAD", 88, 28));    // 1036
    return f;
}

}  // namespace

bool WriteLobbyPictures(const std::filesystem::path& dir, std::string* error)
{
    const std::vector<PlaceholderPicture> pictures = {
        {"Lobby!!.i16", 70, 80, 120, LobbySheet()},
        {"post.i16", 70, 80, 120, Frames({"POST"}, 16, 16)},
        {"cinfo02.i16", 30, 30, 60, Frames({"LOBBY", "LOBBY.", "LOBBY.."}, 300, 20)},
        {"option!!.i16", 90, 70, 110, OptionSheet()},
        {"cinfo10.i16", 30, 30, 60, Frames({"OPTIONS", "OPTIONS.", "OPTIONS.."}, 300, 20)},
    };
    // Success and the error text are those of the shared writer, passed on unchanged.
    return WritePlaceholderPictures(dir, pictures, error);
}

}  // namespace datagen
