// testpeer: plays the broker and the game server on 127.0.0.1 for tests and for trying the clients.
//
//   testpeer run SCRIPT [--program quorvane2|halcyra] [--settings FILE]
//       runs a scenario script (see lib/scenario.h); exit code 0 when every command succeeded
//   testpeer serve [--data DIR] [--program quorvane2|halcyra] [--settings FILE]
//       listens as the broker on the settings' broker ports and as a game server, logs what the
//       clients send and answers it
//   testpeer help
//
// The program decides the frame format (the first checks every frame, the second none). The settings
// (key table, frame mask, relay table, broker ports) are the clients' own file: --settings, else
// DIR/client.cfg for serve when it exists, else the defaults.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"
#include "tools/testpeer/lib/scenario.h"
#include "tools/testpeer/serve.h"

namespace {

void PrintHelp()
{
    std::fputs("usage: testpeer run SCRIPT [--program quorvane2|halcyra] [--settings FILE]\n"
               "       testpeer serve [--data DIR] [--program quorvane2|halcyra] [--settings FILE]\n"
               "       testpeer help\n\n",
               stdout);
    std::fputs(ScenarioHelp().c_str(), stdout);
}

struct Options {
    std::string command;
    std::string script;
    std::string dataDir;
    std::string settingsPath;
    const BuildProfile* profile = &kQuorvane2Profile;
};

bool ParseOptions(int argc, char** argv, Options& out, std::string& error)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        error = "a command is needed";
        return false;
    }
    out.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string program;
        if (a == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--settings") {
            if (!value(out.settingsPath)) return false;
        } else if (a == "--program") {
            if (!value(program)) return false;
            if (program == kQuorvane2Profile.programName) {
                out.profile = &kQuorvane2Profile;
            } else if (program == kHalcyraProfile.programName) {
                out.profile = &kHalcyraProfile;
            } else {
                error = "unknown program \"" + program + "\"";
                return false;
            }
        } else if (out.command == "run" && out.script.empty() && a.rfind("--", 0) != 0) {
            out.script = a;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    if (out.command == "run" && out.script.empty()) {
        error = "run needs a script";
        return false;
    }
    return true;
}

void UseSettingsOf(const Options& options)
{
    std::string path = options.settingsPath;
    if (path.empty() && !options.dataDir.empty()) {
        const std::string beside = options.dataDir + "/" + kSettingsFileName;
        if (std::filesystem::exists(beside)) path = beside;
    }
    if (path.empty()) return;
    std::vector<std::string> messages;
    SetCurrentSettings(LoadSettings(path, &messages));
    for (const auto& message : messages) std::fprintf(stderr, "%s\n", message.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (argc >= 2 && (std::string(argv[1]) == "help" || std::string(argv[1]) == "--help")) {
        PrintHelp();
        return 0;
    }
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "testpeer: %s (see testpeer help)\n", error.c_str());
        return 2;
    }
    SelectProfile(*options.profile);
    UseSettingsOf(options);

    if (options.command == "run") {
        std::ifstream file(options.script, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "testpeer: cannot read %s\n", options.script.c_str());
            return 2;
        }
        std::stringstream text;
        text << file.rdbuf();
        ScenarioContext context(options.profile->frameChecks, std::cout);
        return RunScenario(text.str(), context);
    }
    if (options.command == "serve") return Serve(ServeOptions{options.dataDir, options.profile->frameChecks});
    std::fprintf(stderr, "testpeer: unknown command \"%s\" (see testpeer help)\n", options.command.c_str());
    return 2;
}
