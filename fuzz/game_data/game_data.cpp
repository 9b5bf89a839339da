// CGameData::Load with one hostile file among valid ones. The first input byte picks the file, the
// rest is its content; the other files come from the generator's default set in a scratch folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/data/game_data.h"
#include "client/data/lzh_codec.h"
#include "platform/paths.h"
#include "tools/mkdata/lib/game_data_files.h"

namespace {

// Builds a complete valid data folder for every input, then overwrites one file with the input's
// bytes, so a load failure or bad read traces back to that file. The folder is set up once at
// start and shared by all runs; the game data object is new each time and is queried only if its
// load succeeds.
const char* const kFiles[] = {"newlobby_cha.i16", "charinfo.dat", "random.dat", "hitrate.dat", "hitrate.chk",
                              "exid.dat",         "macro.dat",    "addmacro.dat", "hitrate.journal"};

std::filesystem::path& Folder()
{
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Folder() = pattern;
    platform::SetDataFolder(pattern);
    // Folder() was first called above, so its static path is built before this handler is
    // registered and is still alive when the handler runs at exit.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static const datagen::GameDataSet set = datagen::DefaultGameDataSet();
    // A file left by the previous input must not carry over into this one.
    for (const char* name : kFiles) std::filesystem::remove(Folder() / name);
    if (!datagen::WriteGameDataFiles(Folder(), set)) std::abort();
    // With nine names, a first byte of 10 picks index 1, charinfo.dat.
    const char* name = kFiles[data[0] % std::size(kFiles)];
    // Written after the default set so that it replaces the valid copy; a one-byte input gives an
    // empty file.
    if (!datagen::WriteDataFile(Folder() / name, std::span(data + 1, size - 1))) std::abort();

    CLzhCodec codec;
    auto gameData = std::make_unique<CGameData>();
    if (gameData->Load(&codec)) {
        for (int type = 0; type <= 14; ++type) (void)gameData->ReadCharacterRecord(type);
        (void)gameData->GetItemPrice(35);
        (void)gameData->IsFriendName("friend1 hello");
        (void)gameData->FindExcludedId("someone");
        for (const auto& stage : gameData->m_aStages) (void)stage;
    }
    return 0;
}
