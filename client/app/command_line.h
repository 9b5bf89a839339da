// Options of the two client programs. Everything that is not an option is the launch argument, which
// the first program checks against the launch token.
#pragma once

#include <string>
#include <vector>

struct BuildProfile;

struct CommandLine {
    bool help = false;
    bool printSettings = false;   // write every setting with its default and meaning, then end
    bool headless = false;        // no window: frames in memory, null sound
    bool fast = false;            // virtual clock: steps run back to back
    bool window = false;          // a window even when the settings ask for full screen
    bool traceFrames = false;     // print "sent XXXX" / "recv XXXX" for every frame
    std::string script;           // scripted input (headless driver)
    std::string dataDir;          // folder of the data files (default: the program's folder)
    std::string settingsPath;     // settings file (default: client.cfg in the program's folder)
    std::string launchArgument;   // the non-option arguments, joined by blanks
    // Test tooling (headless only): start at this screen instead of the logo, once the broker connection
    // stands, as the given player, as if a login with cipher seed 0 had led there.
    int startScreen = 0;
    std::string startPlayer;
};

// Parses argv; false with `error` set when an option is unknown or lacks its value.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

// The text --help prints.
std::string CommandLineHelp(const BuildProfile& profile);
