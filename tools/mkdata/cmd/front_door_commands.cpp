// mkdata front-door DIR: the pictures of the server selection and login screens; the demo set gets them too.
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/front_door_pictures.h"

namespace {

int Run(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata front-door DIR\n", stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(args[0], ec);
    std::string error;
    if (datagen::WriteFrontDoorPictures(args[0], &error)) return 0;
    std::fprintf(stderr, "mkdata front-door: %s\n", error.c_str());
    return 1;
}

const MkdataCommandRegistrar kFrontDoor({"front-door", "DIR", "writes the pictures of the server selection and login screens",
                                         Run});
const MkdataDemoRegistrar kDemoFrontDoor({"front door pictures", datagen::WriteFrontDoorPictures});

}  // namespace
