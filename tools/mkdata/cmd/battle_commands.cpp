// mkdata battle DIR: the battle's pictures drawn from shapes (loading and play screens, tanks, shells,
// explosions, effects); the demo set gets them too.
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/battle_pictures.h"

namespace {

int Run(const std::vector<std::string>& args) { return RunFolderWriter("battle", args, datagen::WriteBattlePictures); }

const MkdataCommandRegistrar kBattle({"battle", "DIR",
                                      "writes the battle's pictures: load!!.i16, play!!.i16, the effect strips, "
                                      "char01-13.i16, bullet01-13.i16 and the explosions of every tank type",
                                      Run});
const MkdataDemoRegistrar kDemoBattle({"battle", datagen::WriteBattlePictures});

}  // namespace
