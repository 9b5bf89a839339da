// Options of the two client programs. Everything that is not an option is the launch argument, which
// the first program checks against the launch token.
#pragma once

#include <string>
#include <vector>

struct BuildProfile;

// Screens --enter-screen accepts (the screen ids 1 to 15).
inline constexpr int kFirstEnterableScreen = 1;
inline constexpr int kLastEnterableScreen = 15;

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
    std::string record;           // write the run's record here
    std::string replay;           // replay the run of this record (headless, without network)
    bool headless555 = false;     // the headless display's full-screen mode reports 5-5-5
    // Test tooling: the screen entered after start-up in place of the logo (0: the logo), and the
    // cipher counters' start value as a login would set it (-1: from the clock).
    int enterScreen = 0;
    int cipherSeed = -1;
    // Test tooling: the own slot of a room entered with --enter-screen 5 (-1: none given), as the
    // waiting room leaves the record after a join; slot 0 is the master's.
    int roomSlot = -1;
    // Test tooling: the own id and nickname as a login would set them (empty: none).
    std::string player;
};

// Parses argv; false with `error` set when an option is unknown or lacks its value.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

// The text --help prints.
std::string CommandLineHelp(const BuildProfile& profile);
