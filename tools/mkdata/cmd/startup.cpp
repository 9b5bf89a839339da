// mkdata startup DIR [--port N] [--settings FILE] [--no-fourword] [--no-ime]: the smallest data folder
// with which the clients start; mkdata demo DIR: the demo data set, the start-up folder included.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/startup_data.h"

namespace {

constexpr int kUsageExit = 2;

int Usage(const char* text)
{
    std::fprintf(stderr, "mkdata: %s\n", text);
    return kUsageExit;
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty()) return Usage("usage: mkdata startup DIR [--port N] [--settings FILE] [--no-fourword] [--no-ime]");
    StartupDataOptions options;
    platform::Settings settings = platform::DefaultSettings();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--no-fourword") {
            options.fourWord = false;
        } else if (args[i] == "--no-ime") {
            options.ime = false;
        } else if (args[i] == "--port" && i + 1 < args.size()) {
            const int port = std::atoi(args[++i].c_str());
            if (port <= 0 || port > 65535) return Usage("--port needs a port number");
            options.port = port;
        } else if (args[i] == "--settings" && i + 1 < args.size()) {
            std::vector<std::string> messages;
            settings = platform::LoadSettings(args[++i], &messages);
            for (const auto& message : messages) std::fprintf(stderr, "%s\n", message.c_str());
        } else {
            return Usage(("unknown argument " + args[i]).c_str());
        }
    }
    options.bitPositions = settings.ipDatBitPositions;
    std::string error;
    if (!WriteStartupData(args[0], options, error)) {
        std::fprintf(stderr, "mkdata startup: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kStartup({"startup", "DIR [--port N] [--settings FILE] [--no-fourword] [--no-ime]",
                                       "the smallest data folder with which the clients start and reach the logo",
                                       Run});
const MkdataCommandRegistrar kDemo({"demo", "DIR [--port N] [--settings FILE]",
                                    "a data set for trying the clients (the start-up folder included)", Run});

}  // namespace
