#include "client/app/command_line.h"

#include <charconv>
#include <string_view>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error)
{
    out = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--print-settings") {
            out.printSettings = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--fast") {
            out.fast = true;
        } else if (arg == "--window") {
            out.window = true;
        } else if (arg == "--trace-frames") {
            out.traceFrames = true;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--settings") {
            if (!value(out.settingsPath)) return false;
        } else if (arg == "--start-screen") {
            std::string screen;
            if (!value(screen)) return false;
            const auto [end, ec] = std::from_chars(screen.data(), screen.data() + screen.size(), out.startScreen);
            if (ec != std::errc() || end != screen.data() + screen.size() || out.startScreen < 1 || out.startScreen > 14) {
                error = "--start-screen needs a screen from 1 to 14";
                return false;
            }
        } else if (arg == "--start-player") {
            if (!value(out.startPlayer)) return false;
        } else if (arg.starts_with("--")) {
            error = "unknown option " + std::string(arg);
            return false;
        } else {
            if (!out.launchArgument.empty()) out.launchArgument += ' ';
            out.launchArgument += arg;
        }
    }
    if ((out.startScreen || !out.startPlayer.empty()) && !out.headless) {
        error = "--start-screen and --start-player are test tooling and need --headless";
        return false;
    }
    return true;
}

std::string CommandLineHelp(const BuildProfile& profile)
{
    std::string text = "usage: " + std::string(profile.programName) + " [options]";
    if (profile.launchTokenCheck) text += " LAUNCH-TOKEN";
    text += "\n\noptions:\n"
            "  --data DIR          folder of the data files (default: the program's folder)\n"
            "  --settings FILE     settings file (default: ";
    text += kSettingsFileName;
    text += " in the program's folder)\n"
            "  --window            run in a window even when the settings ask for full screen\n"
            "  --headless          no window and no sound: frames are kept in memory\n"
            "  --fast              virtual clock: game steps run back to back (with --headless)\n"
            "  --script FILE       drive the program from a script of input commands (with --headless)\n"
            "  --trace-frames      print \"sent XXXX\" and \"recv XXXX\" for every frame\n"
            "  --print-settings    print every setting with its default and meaning\n"
            "  --start-screen N    (tests, with --headless) start at screen N instead of the logo\n"
            "  --start-player NAME (tests, with --headless) the own id and nickname for --start-screen\n"
            "  --help              this text\n";
    if (profile.launchTokenCheck)
        text += "\nThe program starts only when its argument equals the launch token of the settings.\n";
    return text;
}
