// The battle's placeholder art and demo stages, as a command and as parts of the demo set.
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/battle_pictures.h"

namespace {

int RunBattle(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata battle DIR\n", stderr);
        return 2;
    }
    std::string error;
    if (!datagen::WriteBattlePictures(args[0], &error) || !datagen::WriteDemoStages(args[0], &error)) {
        std::fprintf(stderr, "mkdata battle: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kBattle({"battle", "DIR",
                                      "writes the loading and play screens' pictures, the battle's effects, tanks "
                                      "and shells and the demo stages 0-3 into DIR",
                                      RunBattle});
const MkdataDemoRegistrar kDemoBattlePictures({"battle pictures", datagen::WriteBattlePictures});
const MkdataDemoRegistrar kDemoStages({"battle stages", datagen::WriteDemoStages});

}  // namespace
