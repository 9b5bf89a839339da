// The room's picture sheet, as a command and as a part of the demo set.
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/room_pictures.h"

namespace {

int RunRoom(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata room DIR\n", stderr);
        return 2;
    }
    std::string error;
    if (!datagen::WriteRoomPictures(args[0], &error)) {
        std::fprintf(stderr, "mkdata room: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kRoom({"room", "DIR", "writes the room's picture sheet Chat!!.i16 into DIR", RunRoom});
const MkdataDemoRegistrar kDemoRoom({"room pictures", datagen::WriteRoomPictures});

}  // namespace
