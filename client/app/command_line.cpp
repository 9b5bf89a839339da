/*
 * Turns argv into a CommandLine and builds the text that --help prints. The parser walks the
 * arguments once, from left to right: switches set a flag, options with a value pull in the
 * argument after them, and the rest is gathered into the launch argument. It stops at the first
 * mistake and describes it in `error`. Apart from the program name, the settings file name and the
 * launch token parts, the help text is fixed, so a new option has to be entered in both functions.
 */
#include "client/app/command_line.h"

#include <charconv>
#include <string_view>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"

// `out` is reset first, so nothing survives from an earlier call; after a failure it still holds
// the options read before the mistake. A repeated option overwrites its earlier value. --help does
// not end the parse, so a mistake after it still returns false.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error)
{
    out = CommandLine{};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Taking the value advances the loop's own `i`, so the value is not read again as an
        // option, while `arg` still views the option's name for the message. The next argument is
        // taken as it stands: `--script --fast` stores "--fast" as the script and leaves `fast`
        // off.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        auto number = [&](int& into, int low, int high) {
            std::string text;
            if (!value(text)) return false;
            int n = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // The whole text must be one decimal number: `12x` leaves `end` short of the last
            // character, and an empty text or a number too big for int sets `ec`. `into` is
            // written only after these tests, so a refused value never reaches the field. For
            // --room-slot, 7 passes and 8 does not.
            if (ec != std::errc() || end != text.data() + text.size() || n < low || n > high) {
                error = std::string(arg) + " needs a number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            into = n;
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
        } else if (arg == "--record") {
            if (!value(out.record)) return false;
        } else if (arg == "--replay") {
            if (!value(out.replay)) return false;
        } else if (arg == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--settings") {
            if (!value(out.settingsPath)) return false;
        } else if (arg == "--headless-format") {
            std::string format;
            if (!value(format)) return false;
            if (format != "555" && format != "565") {
                error = "--headless-format takes 555 or 565";
                return false;
            }
            out.headless555 = format == "555";
        } else if (arg == "--enter-screen") {
            if (!number(out.enterScreen, kFirstEnterableScreen, kLastEnterableScreen)) return false;
        } else if (arg == "--cipher-seed") {
            if (!number(out.cipherSeed, 0, 255)) return false;
        } else if (arg == "--room-slot") {
            if (!number(out.roomSlot, 0, 7)) return false;
        } else if (arg == "--player") {
            if (!value(out.player)) return false;
        } else if (arg.starts_with("--")) {
            error = "unknown option " + std::string(arg);
            return false;
        } else {
            // Only a leading pair of dashes makes an unknown option, so `-x` lands here too. The
            // arguments `a` and `b` become "a b".
            if (!out.launchArgument.empty()) out.launchArgument += ' ';
            out.launchArgument += arg;
        }
    }
    // Tested after the loop, so the pair is caught in either order.
    if (!out.record.empty() && !out.replay.empty()) {
        error = "--record and --replay exclude each other";
        return false;
    }
    return true;
}

std::string CommandLineHelp(const BuildProfile& profile)
{
    std::string text = "usage: " + std::string(profile.programName) + " [options]";
    // The same profile flag adds the closing note at the end of the text; the two belong together.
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
            "  --record FILE       write everything from outside that decides the run to FILE (and print\n"
            "                      the lines its replay prints: screens, digests)\n"
            "  --replay FILE       run again, headless, the run recorded in FILE, in place of the network,\n"
            "                      the clock, the threads and the script (every other option comes from\n"
            "                      the record; --data names another data folder)\n"
            "  --print-settings    print every setting with its default and meaning\n"
            "  --help              this text\n"
            "\ntest tooling:\n"
            "  --enter-screen N    enter screen N after start-up in place of the logo (a test that starts\n"
            "                      in the room, say, with the test peer as its server)\n"
            "  --cipher-seed B     the cipher counters start at B (0-255), as a login would set them\n"
            "  --room-slot S       with --enter-screen 5: the player sits in slot S (0-7) of the room, as after\n"
            "                      joining it (slot 0 is the master's); the room's countdowns start at 600\n"
            "  --player NAME       the own id and nickname, as a login would set them\n"
            "  --headless-format F the 16-bit format the headless full-screen display reports: 565 or 555\n";
    if (profile.launchTokenCheck)
        text += "\nThe program starts only when its argument equals the launch token of the settings.\n";
    return text;
}
