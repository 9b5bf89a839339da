// mkdata COMMAND ARGS...: writes the data files the programs read, from small descriptions.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdata/command.h"

namespace {

void PrintHelp()
{
    // Sorting works on a local copy, so the order in which main searches the commands doesn't
    // change.
    auto commands = MkdataCommands();
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::puts("usage: mkdata COMMAND ARGS...\n\ncommands:");
    for (const auto& c : commands) std::printf("  %s %s\n      %s\n", c.name.c_str(), c.usage.c_str(), c.summary.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) == "help" || std::string(argv[1]) == "--help") {
        PrintHelp();
        // Asking for help succeeds with 0, while a missing command prints the same text but
        // returns 2, like an unknown one.
        return argc < 2 ? 2 : 0;
    }
    const std::string name = argv[1];
    for (const auto& c : MkdataCommands()) {
        // The command gets only the arguments after its name, possibly none, and its result
        // becomes the exit status.
        if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "mkdata: unknown command \"%s\" (see mkdata help)\n", name.c_str());
    return 2;
}
