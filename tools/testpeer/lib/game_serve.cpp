/*
 * Runs one GameHost until the wanted number of games is over, printing its log to standard output.
 */
#include "tools/testpeer/lib/game_serve.h"

#include <cstdio>
#include <string>

#include "tools/testpeer/lib/game_host.h"

namespace gamepeer {

int ServeGame(const GameServeOptions& options)
{
    GameHost host(
        options.game, options.frameChecks,
        [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            // Flushed per line, so a program reading through a pipe sees each event as it happens.
            std::fflush(stdout);
        },
        options.trace);
    if (!host.Start(options.port)) {
        std::fprintf(stderr, "testpeer: cannot listen on 127.0.0.1:%u\n", static_cast<unsigned>(options.port));
        return 1;
    }
    // Zero or less becomes 1 << 30 games, in practice no limit; -1 turns off the time-out.
    host.WaitForGames(options.games > 0 ? options.games : 1 << 30, -1);
    std::printf("games %d\n", host.FinishedGames());
    std::fflush(stdout);
    host.Stop();
    return 0;
}

}  // namespace gamepeer
