#include "tools/mkdata/lib/startup_data.h"

#include <cstring>

#include "client/base/game_settings.h"
#include "tools/mkdata/lib/fourword_file.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tools/mkdata/lib/ime_demo.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/placeholder_pictures.h"
#include "tools/mkdata/lib/render_files.h"
#include "tools/mkdata/lib/shape_pictures.h"
#include "tools/mkdata/lib/stage_files.h"
#include "tools/mkdata/lib/startup_files.h"
#include "tools/mkdata/lib/word_filter_dictionary.h"

namespace datagen {

namespace {

constexpr std::uint8_t kWordFilterKey = 0x5D;
// The updater stand-in: a program that ends at once.
constexpr const char* kUpdaterScript = "#!/bin/sh\nexit 0\n";
constexpr const char* kLocalAddress = "127.0.0.1";

// A region sheet's dialogs, centred: `count` pictures from `firstId`, captioned by the labels given in id
// order (300 x 100), after that smaller (240 x 60) and captioned from `later` (by id) or by their number
// where no screen shows them.
struct DialogCaption {
    int id;
    const char* caption;
};
std::vector<PlaceholderFrame> DialogFrames(const char* sheet, int firstId, int count, std::initializer_list<const char*> labels,
                                           std::initializer_list<DialogCaption> later = {})
{
    std::vector<PlaceholderFrame> frames;
    for (const char* label : labels) frames.push_back({label, 300, 100, true});
    for (int id = firstId + static_cast<int>(frames.size()); id < firstId + count; ++id) {
        std::string caption = std::string(sheet) + " " + std::to_string(id);
        for (const DialogCaption& c : later)
            if (c.id == id) caption = c.caption;
        frames.push_back({caption, 240, 60, true});
    }
    return frames;
}

// newrank.i16 from picture 100: the thirteen grade marks (100 + grade), then the guild marks from
// picture 201 (200 + mark; mark 0 draws nothing).
std::vector<PlaceholderFrame> RankFrames()
{
    constexpr int kGrades = 13, kMarkBase = 100, kMarks = 20;
    std::vector<PlaceholderFrame> frames;
    for (int grade = 0; grade < kGrades; ++grade) frames.push_back({std::to_string(grade), 12, 12});
    while (frames.size() <= kMarkBase) frames.push_back({"", 1, 1});
    for (int mark = 1; mark <= kMarks; ++mark) frames.push_back({"M" + std::to_string(mark), 12, 12});
    return frames;
}

// The pictures start-up and the first screens load: grade and guild marks, the three banners, the
// region's sheets (the error sheet holds the text of each error code at its index, the shop sheet its
// three dialogs), logo, error screen with its exit button, and the information strip. The pointer and
// the tanks are drawn from shapes.
const std::vector<PlaceholderPicture>& StartupPictures()
{
    static const std::vector<PlaceholderPicture> pictures = {
        {"newrank.i16", 200, 160, 40, RankFrames()},
        // The banner strip at the top left, pictures 400-402.
        {"ci.i16", 80, 160, 220, Frames({"BANNER 1", "BANNER 2", "BANNER 3"}, 160, 58)},
        // The error screen's text, picture 300 + error code.
        {"cerror.i16", 90, 90, 110,
         DialogFrames("ERROR", 300, 20,
                      {"ERROR", "CANNOT CONNECT TO THE SERVER", "NETWORK COULD NOT START", "ERROR",
                       "ENTRY REFUSED", "ENTRY REFUSED", "GAME SERVER REFUSED THE LOGIN", "CONNECTION LOST",
                       "DATA FILES MISSING", "LOGIN FAILED", "LOGIN REFUSED"})},
        // The login's and the server list's dialogs, pictures 320-339.
        {"clogin.i16", 60, 90, 140,
         DialogFrames("LOGIN", 320, 20,
                      {"CANNOT CONNECT TO THE SERVER", "NOT APPROVED", "SERVER FULL: TRY AGAIN", "SERVER BUSY: TRY AGAIN",
                       "ID ALREADY IN USE", "LOGIN 325", "LOGIN 326", "NAME NOT CHANGED", "NAME ALREADY TAKEN",
                       "NOT APPROVED YET", "LOGIN 330", "LOGIN REFUSED", "LOGIN 332", "APPROVAL PENDING",
                       "YOUR GUILD NAME WAS CUT SHORT", "A GUILD NAME WAS CUT SHORT"})},
        // The lobby's and the board's dialogs, pictures 340-359.
        {"clobby.i16", 60, 90, 140,
         DialogFrames("LOBBY", 340, 20, {},
                      {{340, "THE TITLE IS EMPTY"}, {341, "CANNOT ENTER THE WAITING ROOM"}, {343, "THE TEXT IS EMPTY"},
                       {344, "BOARD BUSY: TRY AGAIN"}, {345, "POST NOT DELETED"}, {346, "REQUEST REFUSED"},
                       {347, "POST NOT WRITTEN"}})},
        {"cwait.i16", 60, 90, 140, Frames({"WAITING ROOM"}, 200, 60)},
        {"cshop.i16", 90, 90, 110, Frames({"SLOTS FULL", "NOT ENOUGH MONEY", "REFUSED"}, 300, 100, true)},
        {"logo.i16", 20, 40, 90, Frames({"LOGO"}, 640, 480)},
        {"Error.i16", 40, 20, 20, {{"", 640, 480}, {"EXIT", 60, 24}}},
        {"cinfo01.i16", 30, 30, 60, Frames({"INFO", "INFO.", "INFO.."}, 300, 20)},
    };
    return pictures;
}

}  // namespace

bool WriteClientStartupFiles(const std::filesystem::path& dir, bool ime, std::string* error)
{
    std::string message;
    if (!WriteWordFilterDictionary((dir / "oxbelyp.dat").string(), {"fuck"}, kWordFilterKey, message)) {
        if (error) *error = message;
        return false;
    }
    if (!WriteDataFile(dir / "zul.dat", Bytes(kUpdaterScript, kUpdaterScript + std::strlen(kUpdaterScript)), error))
        return false;
    std::error_code fsError;
    std::filesystem::permissions(dir / "zul.dat", std::filesystem::perms::owner_all, fsError);
    if (!WriteDataFile(dir / "tfdata.dat", BuildRotationTables(), error)) return false;
    if (!WritePlaceholderPictures(dir, StartupPictures(), error) || !WriteDataFile(dir / "mouse!.i16", BuildCursorFile(), error) ||
        !WriteDataFile(dir / "tank.i16", BuildTankBankFile(), error))
        return false;

    // The second program refuses to start unless its map files have their exact sizes.
    if (!WriteRequiredMapFiles(dir, error)) return false;

    if (ime && std::filesystem::exists(kUnifontHexPath) && !WriteImeDemo(dir, kUnifontHexPath, message)) {
        if (error) *error = message;
        return false;
    }
    return true;
}

bool WriteStartupData(const std::filesystem::path& dir, const StartupDataOptions& options, std::string* error)
{
    std::error_code fsError;
    std::filesystem::create_directories(dir, fsError);
    if (fsError) {
        if (error) *error = "cannot make " + dir.string();
        return false;
    }
    BrokerRecord local;
    local.port = options.port;
    if (!WriteGameDataFiles(dir, DefaultGameDataSet(), error)) return false;
    if (!WriteDataFile(dir / "ip.dat", BuildIpDat({local}, CurrentSettings().ipDatBitPositions), error))
        return false;
    if (!WriteDataFile(dir / "ip_china.dat", BuildTextLines({kLocalAddress}), error)) return false;
    if (options.fourWord && !WriteDataFile(dir / "fourword.dat", BuildFourWordFile(FourWordTable({})), error))
        return false;
    return WriteClientStartupFiles(dir, options.ime, error);
}

}  // namespace datagen
