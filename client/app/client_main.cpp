#include "client/app/client_main.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/app/command_line.h"
#include "client/app/run_record.h"
#include "client/net/frame.h"
#include "client/net/packet_cipher.h"
#include "client/app/startup.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/event_lines.h"
#include "platform/paths.h"
#include "platform/run_log.h"
#include "platform/settings.h"
#include "client/base/game_settings.h"

int RunClient(const BuildProfile& profile, int argc, const char* const* argv)
{
    SelectProfile(profile);

    CommandLine options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", std::string(profile.programName).c_str(), error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLineHelp(profile).c_str(), stdout);
        return 0;
    }
    if (options.printSettings) {
        std::fputs(DescribeDefaults().c_str(), stdout);
        return 0;
    }

    const std::string programName(profile.programName);
    std::unique_ptr<platform::RunLog> log;
    ReplayStart replay;
    if (!options.replay.empty()) {
        log = platform::RunLog::Replay(platform::AbsolutePath(options.replay), &error);
        const CommandLine given = options;
        if (!log || !TakeReplayStart(profile, *log, given, options, replay, error)) {
            std::fprintf(stderr, "%s: replay: %s\n", programName.c_str(), error.c_str());
            return platform::kReplayFailedExit;
        }
    }

    // The program works in its data folder (see WinMain): the paths it was given keep naming what they
    // named from the folder it was started in.
    for (std::string* path : {&options.settingsPath, &options.dataDir, &options.script, &options.record})
        *path = platform::AbsolutePath(*path);
    const std::string settingsPath = options.settingsPath.empty()
        ? platform::ProgramFolder() + "/" + kSettingsFileName
        : options.settingsPath;
    std::string settingsText;
    if (log) settingsText = replay.settingsText;
    else if (!platform::ReadSettingsFile(settingsPath, settingsText)) settingsText.clear();
    std::vector<std::string> messages;
    SetCurrentSettings(ParseSettings(settingsText, settingsPath, &messages));
    for (const auto& message : messages) std::fprintf(stderr, "%s\n", message.c_str());

    // The launch argument must equal the token; otherwise the program ends at once, silently.
    if (profile.launchTokenCheck && options.launchArgument != CurrentSettings().launchToken) {
        if (!log) return 0;
        // A recorded run passed this check: a record that does not is no record of this program's run.
        std::fprintf(stderr, "%s: replay: the record's launch argument does not start the program\n", programName.c_str());
        return platform::kReplayFailedExit;
    }

    if (options.cipherSeed >= 0) g_PacketCipher.SetAllSeeds(static_cast<std::uint8_t>(options.cipherSeed));
    if (log) g_PacketCipher.SetAllSeeds(replay.cipherSeed);
    if (!options.record.empty()) {
        log = platform::RunLog::Record(
            options.record, RunRecordStart(profile, argc, argv, settingsText, g_PacketCipher.CurrentIndex()), &error);
        if (!log) {
            std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.c_str());
            return 2;
        }
    }
    platform::SetDataFolder(options.dataDir.empty() ? platform::ProgramFolder() : options.dataDir);
    // A replay takes its window thread's readings from the record, on the clock kind the run had (the
    // main loop idles as it did).
    if (options.fast) platform::UseVirtualClock(0);
    // A recorded run prints what its replay will print (a replay runs headless), so the two compare.
    const bool followed = options.headless || !options.script.empty() || options.traceFrames || !options.record.empty();
    platform::EnableEventLines(followed, options.traceFrames);
    // Frames are reported for their lines and for the script driver's waits on received frames.
    if (options.traceFrames || !options.script.empty()) {
        SetFrameTraceHook([](FrameDirection direction, std::uint16_t id) {
            platform::ReportEvent(direction == FrameDirection::Sent ? platform::EventKind::Sent
                                                                    : platform::EventKind::Recv, id);
        });
    }

    if (!log) return WinMain(profile, options);
    CarryFramesInRecord(*log);
    platform::SetActiveRunLog(log.get());
    const int result = log->Finish(WinMain(profile, options));
    platform::SetActiveRunLog(nullptr);
    return result;
}
