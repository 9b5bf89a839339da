// The demo set's remaining screen files: the lobby's palette (Lobby!!.pal), the notice screen's picture
// and palette (notice.i16, notice.pal), the closing comic (zucomix.i16) and the lobby's stand-in notice
// text (common.txt, shown when the server sends none).
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/lib/palette_file.h"
#include "tools/mkdata/lib/placeholder_pictures.h"

namespace {

using namespace datagen;

// A notice board as the lobby shows it: five titles, then each title's notice after a "[contents]"
// line; the letter that begins each line is its colour (W white, Y yellow), which the client takes off.
constexpr const char* kCommonNotice =
    "Y[Demo] Welcome\r\nWThe game server's notice\r\nWThe message board\r\nWThe ranking\r\nWHave a good game\r\n"
    "W[contents]\r\nYThis notice comes with the demo data.\r\n"
    "W[contents]\r\nWA game server sends its own notice, shown in place of this one.\r\n"
    "W[contents]\r\nWThe board button opens the posts of the server's board.\r\n"
    "W[contents]\r\nWThe rank button opens the ranking of the players.\r\n"
    "W[contents]\r\nWMake a room in the waiting room and start a battle.\r\n";

bool WriteScreenExtras(const std::filesystem::path& dir, std::string* error)
{
    const std::vector<PlaceholderPicture> pictures = {
        {"notice.i16", 40, 60, 90, Frames({"NOTICE"}, 640, 480)},
        {"zucomix.i16", 90, 60, 40, Frames({"SEE YOU AGAIN"}, 640, 480)},
    };
    const std::string notice(kCommonNotice);
    return WritePlaceholderPictures(dir, pictures, error) &&
           WriteDataFile(dir / "Lobby!!.pal", BuildPaletteFile(DemoPalette(0)), error) &&
           WriteDataFile(dir / "notice.pal", BuildPaletteFile(DemoPalette(0)), error) &&
           WriteDataFile(dir / "common.txt", Bytes(notice.begin(), notice.end()), error);
}

const MkdataDemoRegistrar kDemoScreenExtras({"screen extras", WriteScreenExtras});

}  // namespace
