// mkdata demo DIR: a demo data set for trying the client, made of every registered part.
#include <algorithm>
#include <cstdio>

#include "client/base/game_settings.h"
#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"

// Runs the demo parts that other command files register during static initialisation, each part
// writing its own files into one folder. The list is a function-local static, so it exists by the
// time the first registrar appends to it, whatever order the files are initialised in. The demo
// command applies the optional settings first, because parts may read the current settings while
// they write. It then makes the folder and runs the parts until one fails.
std::vector<MkdataDemoPart>& MkdataDemoParts()
{
    static std::vector<MkdataDemoPart> parts;
    return parts;
}

bool TakeSettingsOption(std::vector<std::string>& args, const char* command)
{
    if (args.empty() || args[0] != "--settings") return true;
    if (args.size() < 2 || !std::filesystem::is_regular_file(args[1])) {
        std::fprintf(stderr, "mkdata %s: --settings needs an existing settings file\n", command);
        return false;
    }
    std::vector<std::string> messages;
    const GameSettings settings = LoadSettings(args[1], &messages);
    for (const auto& m : messages) std::fprintf(stderr, "mkdata %s: %s\n", command, m.c_str());
    // One message is enough to fail, so settings that loaded with complaints never become current.
    if (!messages.empty()) return false;
    SetCurrentSettings(settings);
    args.erase(args.begin(), args.begin() + 2);
    return true;
}

namespace {

int RunDemo(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = arguments;
    if (!TakeSettingsOption(args, "demo")) return 2;
    if (args.size() != 1) {
        std::fputs("usage: mkdata demo [--settings FILE] DIR\n", stderr);
        return 2;
    }
    const std::filesystem::path dir = args[0];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "mkdata demo: cannot make %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    // This is a copy, so sorting leaves the shared list alone. Registration order depends on how
    // the files are initialised; sorting by name gives the same run order in each build.
    auto parts = MkdataDemoParts();
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& part : parts) {
        std::string error;
        if (!part.write(dir, &error)) {
            std::fprintf(stderr, "mkdata demo: %s: %s\n", part.name.c_str(), error.c_str());
            // The first failure ends the run, and what earlier parts wrote stays in the folder.
            return 1;
        }
    }
    std::printf("demo data written to %s (%zu parts)\n", dir.string().c_str(), parts.size());
    return 0;
}

const MkdataCommandRegistrar kDemo({"demo", "[--settings FILE] DIR",
                                    "writes the demo data set (every format made so far) into DIR", RunDemo});

}  // namespace
