/*
 * Holds the list of commands that the registrars fill before main() runs, and the shared body of
 * commands that write into one folder.
 */
#include "tools/mkdata/command.h"

#include <cstdio>

std::vector<MkdataCommand>& MkdataCommands()
{
    // Built on the first call, so registrars in other source files can add to it whatever order
    // they start in.
    static std::vector<MkdataCommand> commands;
    return commands;
}

int RunFolderWriter(const char* name, const std::vector<std::string>& args,
                    bool (*write)(const std::filesystem::path& dir, std::string* error))
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: mkdata %s DIR\n", name);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(args[0], ec);
    std::string error;
    if (write(args[0], &error)) return 0;
    std::fprintf(stderr, "mkdata %s: %s\n", name, error.c_str());
    return 1;
}
