// mkdata lobby DIR: the pictures of the lobby and the options screen, and their part of the demo set.
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/lobby_pictures.h"

namespace {

int Run(const std::vector<std::string>& args)
{
    return RunFolderWriter("lobby", args, datagen::WriteLobbyPictures);
}

bool WriteDemoLobby(const std::filesystem::path& dir, std::string* error) { return datagen::WriteLobbyPictures(dir, error); }

const MkdataCommandRegistrar kLobby({"lobby", "DIR", "writes the pictures of the lobby and the options screen", Run});
const MkdataDemoRegistrar kDemoLobby({"lobby and options screens", WriteDemoLobby});

}  // namespace
