// mkdata startup [--settings FILE] DIR [--port N] [--no-fourword] [--no-ime]: the smallest data folder
// with which the clients start and reach the logo screen. The demo set gets the same client files.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/startup_data.h"

namespace {

using namespace datagen;

// Turns the command line into StartupDataOptions and passes them with the folder to
// WriteStartupData. The settings option is taken off first, because it is recognised only at the
// front of the list; that leaves the folder at index 0 and the flags behind it. An unknown or
// malformed word prints the usage and returns before any file is written. The demo part skips this
// parsing and calls WriteClientStartupFiles directly.
constexpr int kUsageExit = 2;
constexpr const char* kUsage = "[--settings FILE] DIR [--port N] [--no-fourword] [--no-ime]";

int Usage()
{
    std::fprintf(stderr, "usage: mkdata startup %s\n", kUsage);
    return kUsageExit;
}

int Run(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args = arguments;
    // TakeSettingsOption has already printed what was wrong, so no usage line follows.
    if (!TakeSettingsOption(args, "startup")) return kUsageExit;
    if (args.empty()) return Usage();
    StartupDataOptions options;
    // The flags may come in any order but only after DIR. In "--no-ime data" the flag is taken as
    // the folder, and "data" then ends in the usage message.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--no-fourword") {
            options.fourWord = false;
        } else if (args[i] == "--no-ime") {
            options.ime = false;
        } else if (args[i] == "--port" && i + 1 < args.size()) {
            // Moving i here keeps the value from being read as an option in the next round.
            const std::string& text = args[++i];
            unsigned port = 0;
            const auto r = std::from_chars(text.data(), text.data() + text.size(), port);
            // The whole word must be a number from 1 to 65535, so "80a" and "65536" are refused.
            // The check comes before the cast, which would turn 65536 into 0.
            if (r.ec != std::errc() || r.ptr != text.data() + text.size() || port == 0 || port > 0xFFFF) return Usage();
            options.port = static_cast<std::uint16_t>(port);
        } else {
            return Usage();
        }
    }
    std::string error;
    if (!WriteStartupData(args[0], options, &error)) {
        std::fprintf(stderr, "mkdata startup: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

bool WriteDemoClientFiles(const std::filesystem::path& dir, std::string* error)
{
    return WriteClientStartupFiles(dir, true, error);
}

const MkdataCommandRegistrar kStartup({"startup", kUsage,
                                       "the smallest data folder with which the clients start and reach the logo",
                                       Run});
const MkdataDemoRegistrar kDemoClient({"client start-up files", WriteDemoClientFiles});

}  // namespace
