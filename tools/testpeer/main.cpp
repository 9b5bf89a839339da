// testpeer: plays the broker and the game server on 127.0.0.1 for tests and for trying the clients.
//
//   testpeer run SCRIPT [--program quorvane2|halcyra] [--settings FILE]
//       runs a scenario script (see lib/scenario.h); exit code 0 when every command succeeded
//   testpeer serve [--data DIR] [--program quorvane2|halcyra] [--settings FILE] [--broker-port N]
//       listens as the broker on the settings' broker ports (or on N, N+1 and N+2; --broker-port 0: on
//       three free ports in a row, named by the "listen broker" lines) and as the game server
//       (lib/game_serve.h) on a free port the broker's list names; logs what the clients send and answers it
//   testpeer game [--port N] [--program quorvane2|halcyra] [--settings FILE]
//       the game server alone on 127.0.0.1:N (0, the default: a free port)
//   serve and game take the game server's options: [--max-turns T] [--seed S] [--stage N]
//       [--stage-event K] [--items A,B,C,D] [--games G] [--trace]; they print "listen game PORT", then one
//       line per event (lib/game_serve.h), and end with "games G" after G games (without --games they run
//       until ended). Every account is dealt four item ids at its login: --items gives every account
//       those (each 1-36); without it each account's four are drawn from the seed over 1-36
//   testpeer help
//
// The program decides the frame format (the first checks every frame, the second none). The settings
// (key table, frame mask, relay table, broker ports) are the clients' own file: --settings, else
// DIR/client.cfg for serve when it exists, else the defaults.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <fstream>
#include <string>
#include <vector>

#include "client/variant/build_profile.h"
#include "client/base/game_settings.h"
#include "tools/testpeer/lib/game_serve.h"
#include "tools/testpeer/lib/scenario.h"
#include "tools/testpeer/serve.h"

namespace {

void PrintHelp()
{
    std::fputs("usage: testpeer run SCRIPT [--program quorvane2|halcyra] [--settings FILE]\n"
               "       testpeer serve [--data DIR] [--program quorvane2|halcyra] [--settings FILE] [--broker-port N]\n"
               "                      [GAME...]   (--broker-port 0: three free ports in a row)\n"
               "       testpeer game [--port N] [--program quorvane2|halcyra] [--settings FILE] [GAME...]\n"
               "       testpeer help\n"
               "GAME: the game server's options [--max-turns T] [--seed S] [--stage N] [--stage-event K]\n"
               "      [--items A,B,C,D] [--games G] [--trace]\n"
               "      (--items: the four item ids, 1-36, every account is dealt; else drawn from the seed)\n\n",
               stdout);
    std::fputs(ScenarioHelp().c_str(), stdout);
}

struct Options {
    std::string command;
    std::string script;
    std::string dataDir;
    std::string settingsPath;
    int brokerPort = -1;   // serve: -1 the settings' base; 0 a free row
    const BuildProfile* profile = &kQuorvane2Profile;
    gamepeer::GameServeOptions game;
};

bool ParseInt(const std::string& text, long long low, long long high, long long& out)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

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
        std::string text;
        long long number = 0;
        const auto numberValue = [&](long long low, long long high) {
            if (!value(text)) return false;
            if (!ParseInt(text, low, high, number)) {
                error = a + " needs a number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        const bool gameServer = out.command == "game" || out.command == "serve";
        if (out.command == "serve" && a == "--broker-port") {
            if (!numberValue(0, 65533)) return false;
            out.brokerPort = static_cast<int>(number);
        } else if (out.command == "game" && a == "--port") {
            if (!numberValue(0, 0xFFFF)) return false;
            out.game.port = static_cast<std::uint16_t>(number);
        } else if (gameServer && a == "--max-turns") {
            if (!numberValue(0, 1000000)) return false;
            out.game.game.maxTurns = static_cast<int>(number);
        } else if (gameServer && a == "--seed") {
            if (!numberValue(0, 0xFFFFFFFFll)) return false;
            out.game.game.seed = static_cast<std::uint32_t>(number);
        } else if (gameServer && a == "--stage") {
            if (!numberValue(0, 0xFFFF)) return false;
            out.game.game.stage = static_cast<int>(number);
        } else if (gameServer && a == "--stage-event") {
            if (!numberValue(0, 0xFF)) return false;
            out.game.game.stageEvent = static_cast<int>(number);
        } else if (gameServer && a == "--items") {
            if (!value(text)) return false;
            out.game.game.items = gamepeer::ParseItemIds(text);
            if (!out.game.game.items) {
                error = "--items needs four item ids from 1 to " + std::to_string(gamepeer::kLastItemId) +
                        " as A,B,C,D, not \"" + text + "\"";
                return false;
            }
        } else if (gameServer && a == "--games") {
            if (!numberValue(0, 1000000)) return false;
            out.game.games = static_cast<int>(number);
        } else if (gameServer && a == "--trace") {
            out.game.trace = true;
        } else if (a == "--data") {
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
    gamepeer::GameServeOptions game = options.game;
    game.frameChecks = options.profile->frameChecks;
    game.game.mapCount = static_cast<int>(options.profile->roomMaps.size());
    if (options.command == "serve") return Serve(ServeOptions{options.dataDir, game, options.brokerPort});
    if (options.command == "game") return gamepeer::ServeGame(game);
    std::fprintf(stderr, "testpeer: unknown command \"%s\" (see testpeer help)\n", options.command.c_str());
    return 2;
}
