// mkdata stages DIR: the generated battle stages, the classic resource file and the second program's
// map files; the demo set gets the stages (the map files come with the start-up files).
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/stage_files.h"

namespace {

bool WriteStagesAndMapFiles(const std::filesystem::path& dir, std::string* error)
{
    return datagen::WriteDemoStageSet(dir, error) && datagen::WriteRequiredMapFiles(dir, error);
}

int Run(const std::vector<std::string>& args) { return RunFolderWriter("stages", args, WriteStagesAndMapFiles); }

const MkdataCommandRegistrar kStages({"stages", "DIR",
                                      "writes the battle stages 0-19 (palette, ground with its mask, background with "
                                      "its overlays, leaves), the classic resource file and the map files of stage 10014",
                                      Run});
const MkdataDemoRegistrar kDemoStages({"stages", datagen::WriteDemoStageSet});

}  // namespace
