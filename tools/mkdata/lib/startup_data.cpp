#include "tools/mkdata/lib/startup_data.h"

#include <cstring>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"
#include "tools/mkdata/lib/fourword_file.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tools/mkdata/lib/ime_demo.h"
#include "tools/mkdata/lib/picture_file.h"
#include "tools/mkdata/lib/placeholder_pictures.h"
#include "tools/mkdata/lib/render_files.h"
#include "tools/mkdata/lib/startup_files.h"
#include "tools/mkdata/lib/word_filter_dictionary.h"

namespace datagen {

namespace {

constexpr std::uint8_t kWordFilterKey = 0x5D;
// The updater stand-in: a program that ends at once.
constexpr const char* kUpdaterScript = "#!/bin/sh\nexit 0\n";
constexpr const char* kLocalAddress = "127.0.0.1";

std::vector<PlaceholderFrame> LobbyDialogFrames()
{
    std::vector<PlaceholderFrame> frames;
    for (int id = 340; id < 360; ++id) frames.push_back({"LOBBY " + std::to_string(id), 240, 60, true});
    return frames;
}

// The pictures start-up and the first screens load: cursor, ranks, icons, tanks, the region's sheets
// (the error sheet holds the text of each error code at its index, the shop sheet its three dialogs),
// logo, error screen with its exit button, and the information strip.
const std::vector<PlaceholderPicture>& StartupPictures()
{
    static const std::vector<PlaceholderPicture> pictures = {
        // The animated pointer is pictures 10-15 of the cursor file.
        {"mouse!.i16", 255, 255, 255, std::vector<PlaceholderFrame>(16, {"", 12, 16})},
        {"newrank.i16", 200, 160, 40, Frames({"R"}, 16, 16)},
        {"ci.i16", 80, 160, 220, Frames({"C"}, 16, 16)},
        {"tank.i16", 60, 140, 60, Frames({"T"}, 32, 24)},
        {"cerror.i16", 90, 90, 110,
         Frames({"ERROR", "NO BROKER", "NO RECEIVE THREAD", "ERROR 3", "ENTRY REFUSED", "REFUSED", "LOGIN REFUSED",
                 "CONNECTION LOST", "DATA FILES MISSING", "LOGIN FAILED"},
                300, 100, true)},
        {"clogin.i16", 60, 90, 140, Frames({"LOGIN"}, 200, 60)},
        // The lobby's dialogs, pictures 340-359.
        {"clobby.i16", 60, 90, 140, LobbyDialogFrames()},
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
    if (!WritePlaceholderPictures(dir, StartupPictures(), error)) return false;

    // The second program refuses to start unless its map files have their exact sizes.
    for (std::size_t i = 0; i < kHalcyraProfile.requiredMapFileCount; ++i) {
        const RequiredFile& file = kHalcyraProfile.requiredMapFiles[i];
        if (!WriteDataFile(dir / std::string(file.name), Bytes(file.size), error)) return false;
    }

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
