// mkdata front-door DIR: the pictures of the server selection and login screens; the demo set gets them too.
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/front_door_pictures.h"

namespace {

int Run(const std::vector<std::string>& args)
{
    return RunFolderWriter("front-door", args, datagen::WriteFrontDoorPictures);
}

const MkdataCommandRegistrar kFrontDoor({"front-door", "DIR",
                                         "writes the pictures of the server selection and login screens", Run});
const MkdataDemoRegistrar kDemoFrontDoor({"front door pictures", datagen::WriteFrontDoorPictures});

}  // namespace
