// mkdata lobby DIR: the pictures of the lobby and the options screen, and their part of the demo set.
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/lobby_pictures.h"

namespace {

int Run(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata lobby DIR\n", stderr);
        return 2;
    }
    std::string error;
    if (!datagen::WriteLobbyPictures(args[0], &error)) {
        std::fprintf(stderr, "mkdata lobby: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

bool WriteDemoLobby(const std::filesystem::path& dir, std::string* error) { return datagen::WriteLobbyPictures(dir, error); }

const MkdataCommandRegistrar kLobby({"lobby", "DIR", "writes the pictures of the lobby and the options screen", Run});
const MkdataDemoRegistrar kDemoLobby({"lobby and options screens", WriteDemoLobby});

}  // namespace
