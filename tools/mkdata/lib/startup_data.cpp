#include "tools/mkdata/lib/startup_data.h"

#include <cstring>

#include "client/variant/build_profile.h"
#include "platform/settings.h"
#include "tools/mkdata/lib/fourword_file.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tools/mkdata/lib/ime_demo.h"
#include "tools/mkdata/lib/render_files.h"
#include "tools/mkdata/lib/startup_files.h"
#include "tools/mkdata/lib/word_filter_dictionary.h"

namespace datagen {

namespace {

constexpr std::uint8_t kWordFilterKey = 0x5D;
// The updater stand-in: a program that ends at once.
constexpr const char* kUpdaterScript = "#!/bin/sh\nexit 0\n";
constexpr const char* kLocalAddress = "127.0.0.1";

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
    if (!WriteDataFile(dir / "ip.dat", BuildIpDat({local}, platform::CurrentSettings().ipDatBitPositions), error))
        return false;
    if (!WriteDataFile(dir / "ip_china.dat", BuildTextLines({kLocalAddress}), error)) return false;
    if (options.fourWord && !WriteDataFile(dir / "fourword.dat", BuildFourWordFile(FourWordTable({})), error))
        return false;
    return WriteClientStartupFiles(dir, options.ime, error);
}

}  // namespace datagen
