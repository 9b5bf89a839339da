// The room's picture sheet, as a command and as a part of the demo set.
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/room_pictures.h"

namespace {

int RunRoom(const std::vector<std::string>& args) { return RunFolderWriter("room", args, datagen::WriteRoomPictures); }

const MkdataCommandRegistrar kRoom({"room", "DIR", "writes the room's picture sheet Chat!!.i16 into DIR", RunRoom});
const MkdataDemoRegistrar kDemoRoom({"room pictures", datagen::WriteRoomPictures});

}  // namespace
