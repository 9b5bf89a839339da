// Commands for the local game-data files and the notice script, and their part of the demo set.
#include <cstdio>

#include "tools/mkdata/cmd/demo_parts.h"
#include "tools/mkdata/command.h"
#include "tools/mkdata/lib/game_data_files.h"
#include "tools/mkdata/lib/notice_file.h"

namespace {

using namespace datagen;

// Writes the local game-data files with their macro files, and the notice script, both as commands
// and as demo parts. The gamedata command and the demo set share one writer, so both produce the
// same files. The notice command builds the same script as the demo part but writes it to a path
// the caller names. Both commands return 2 for a wrong argument count and 1 when a writer fails,
// after printing the text it left in error.
bool WriteDemoGameData(const std::filesystem::path& dir, std::string* error)
{
    if (!WriteGameDataFiles(dir, DefaultGameDataSet(), error)) return false;
    const Bytes macros = BuildMacroFile("Hello from the demo!",
                                        {"Good game!", "Nice shot!", "Ready?", "Thanks!", "One more?", "Wait a moment.",
                                         "Let's go!", "Bye!"},
                                        {"friend1", "friend2"});
    // The second file is tried only after the first succeeded, so error still holds the message of
    // the write that failed.
    return WriteDataFile(dir / "macro.dat", macros, error) &&
           WriteDataFile(dir / "addmacro.dat", BuildAddMacroFile({}), error);
}

bool WriteDemoNotices(const std::filesystem::path& dir, std::string* error)
{
    const std::string text = BuildNoticeScript(DemoNoticeScript());
    // The range copies just the characters of the script, without a closing null byte.
    return WriteDataFile(dir / "MiniNotice.txt", Bytes(text.begin(), text.end()), error);
}

int RunGameData(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata gamedata DIR\n", stderr);
        return 2;
    }
    std::string error;
    if (!WriteDemoGameData(args[0], &error)) {
        std::fprintf(stderr, "mkdata gamedata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunNotice(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fputs("usage: mkdata notice FILE\n", stderr);
        return 2;
    }
    const std::string text = BuildNoticeScript(DemoNoticeScript());
    std::string error;
    if (!WriteDataFile(args[0], Bytes(text.begin(), text.end()), &error)) {
        std::fprintf(stderr, "mkdata notice: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

const MkdataCommandRegistrar kGameData({"gamedata", "DIR",
                                        "writes newlobby_cha.i16, its companion files and the demo macros into DIR",
                                        RunGameData});
const MkdataCommandRegistrar kNotice({"notice", "FILE", "writes a demo MiniNotice.txt script to FILE", RunNotice});
// The two parts are registered apart so that a failure message names the one that failed.
const MkdataDemoRegistrar kDemoGameData({"game data", WriteDemoGameData});
const MkdataDemoRegistrar kDemoNotices({"notices", WriteDemoNotices});

}  // namespace
