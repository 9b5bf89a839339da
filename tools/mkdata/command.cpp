#include "tools/mkdata/command.h"

std::vector<MkdataCommand>& MkdataCommands()
{
    static std::vector<MkdataCommand> commands;
    return commands;
}
