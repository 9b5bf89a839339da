/*
 * Starts the client from a build profile and the program's arguments and returns the exit code.
 * RunClient sets the process-wide state in order: profile, command line, settings, data folder,
 * clock and event output. RunEmptyApplication then opens the window, display and sound and runs
 * the message loop, which calls EmptyApplication through a hook. The order matters: the launch
 * check and the full-screen choice read the current settings, and EmptyApplication takes its first
 * clock reading when it is built, after the clock has been chosen.
 */
#include "client/framework/client_main.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/framework/command_line.h"
#include "client/framework/display.h"
#include "client/framework/frame.h"
#include "client/framework/sound_system.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/event_lines.h"
#include "platform/main_loop.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/script_driver.h"
#include "platform/settings.h"
#include "platform/window.h"

namespace {

constexpr std::uint32_t kStepMilliseconds = 50;

std::string ProgramFolder(const char* argv0)
{
    const std::string path = argv0 ? argv0 : "";
    const auto slash = path.rfind('/');
    // A bare program name gives ".", while "/client" gives an empty folder, which still forms a
    // valid root path once the caller adds "/".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Stands in for the application object until it exists: once per elapsed 50 ms step it presents a
// cleared frame, as the application does at a screen switch.
class EmptyApplication {
public:
    explicit EmptyApplication(CDisplay& display) : m_display(display), m_lastTick(platform::Milliseconds()) {}

    void Tick()
    {
        const std::uint32_t now = platform::Milliseconds();
        // Unsigned subtraction gives the right difference even when the millisecond counter wraps
        // past zero.
        const std::uint32_t elapsed = now - m_lastTick;
        if (elapsed < kStepMilliseconds) return;
        // The remainder is carried over to keep the steps on a 50 ms grid: after 120 ms one frame
        // is presented and m_lastTick is set 20 ms back, so the next is due in 30 ms.
        m_lastTick = now - elapsed % kStepMilliseconds;
        void* pixels = nullptr;
        int pitch = 0;
        // The step has already been counted, so a failed lock drops this frame and the next
        // attempt comes one step later.
        if (!m_display.Lock(&pixels, &pitch)) return;
        // Only the visible bytes of a row are cleared. The pitch may be larger, and bytes past the
        // row's end are not the frame's to write.
        const std::size_t rowBytes = static_cast<std::size_t>(m_display.m_iWidth) * g_iBytesPerPixel;
        for (int y = 0; y < m_display.m_iHeight; ++y)
            std::memset(static_cast<std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch, 0, rowBytes);
        m_display.Unlock();
        m_display.Present();
    }

private:
    // Held by reference, so the display must outlive this object.
    CDisplay& m_display;
    std::uint32_t m_lastTick;
};

// Opens the window, display and sound, and runs the message loop with the empty application.
int RunEmptyApplication(const BuildProfile& profile, const CommandLine& options)
{
    platform::ScriptDriver script;
    if (!options.script.empty()) {
        std::string error;
        // The script is loaded before the window opens, so a bad script ends the run without
        // showing one.
        if (!script.Load(options.script, &error)) {
            std::fprintf(stderr, "script %s\n", error.c_str());
            return platform::kScriptFailedExit;
        }
    }

    platform::WindowOptions windowOptions;
    windowOptions.windowClass = profile.windowClass;
    windowOptions.title = profile.windowTitle;
    // The window option overrides a full-screen setting.
    windowOptions.fullScreen = platform::CurrentSettings().fullscreen && !options.window;
    windowOptions.headless = options.headless;
    const std::unique_ptr<platform::Window> window = platform::OpenWindow(windowOptions);
    platform::Window& w = *window;
    w.Queue().SetProcedure([&w](const platform::Message& message) -> platform::LRESULT {
        if (message.message == platform::WM_DESTROY) {
            // Destroying the window does not end the loop by itself; the posted quit message does,
            // with exit code 0.
            w.Queue().PostQuit(0);
            return 0;
        }
        return platform::DefWindowProc(w, message);
    });

    CDisplay display(w, platform::kFrameWidth, platform::kFrameHeight);
    if (!display.m_bCreated) {
        platform::ShowMessageBox("Can not init Direct Draw.", "Direct X Error", platform::MessageBoxIcon::Error);
        return 0;
    }
    // Declared after the window and display, so that it is destroyed before them.
    CSoundSystem sound(w);
    EmptyApplication application(display);

    const platform::MainLoopHooks hooks{[&application] { application.Tick(); }, {}};
    const int result = platform::RunMessageLoop(w, hooks, options.script.empty() ? nullptr : &script);

    if (const platform::DisplayBackend* backend = w.Display(); backend && backend->PitchFaults() > 0)
        std::fprintf(stderr, "display: %d presented frames had bytes written past the end of their rows\n",
                     backend->PitchFaults());
    // A failed script takes precedence over the loop's own result, so the caller sees the failure
    // even after a normal quit.
    return script.Failed() ? platform::kScriptFailedExit : result;
}

}  // namespace

int RunClient(const BuildProfile& profile, int argc, const char* const* argv)
{
    SelectProfile(profile);

    CommandLine options;
    std::string error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s (see --help)\n", std::string(profile.programName).c_str(), error.c_str());
        return 2;
    }
    // Help and the printed defaults return before the settings file is read, so they work without
    // one and without a launch argument.
    if (options.help) {
        std::fputs(CommandLineHelp(profile).c_str(), stdout);
        return 0;
    }
    if (options.printSettings) {
        std::fputs(platform::DescribeDefaults().c_str(), stdout);
        return 0;
    }

    // Without an explicit path the settings are looked for beside the program: "/opt/game/client"
    // gives "/opt/game/" plus the file name.
    const std::string settingsPath = options.settingsPath.empty()
        ? ProgramFolder(argc > 0 ? argv[0] : nullptr) + "/" + platform::kSettingsFileName
        : options.settingsPath;
    std::vector<std::string> messages;
    platform::SetCurrentSettings(platform::LoadSettings(settingsPath, &messages));
    // Messages from loading are only reported; they do not stop the start-up.
    for (const auto& message : messages) std::fprintf(stderr, "%s\n", message.c_str());

    // The launch argument must equal the token; otherwise the program ends at once, silently.
    if (profile.launchTokenCheck && options.launchArgument != platform::CurrentSettings().launchToken) return 0;

    platform::SetDataFolder(options.dataDir.empty() ? platform::ProgramFolder() : options.dataDir);
    if (options.fast) platform::UseVirtualClock(0);
    // A headless, scripted or traced run turns the event lines on; an ordinary run leaves them
    // off.
    const bool followed = options.headless || !options.script.empty() || options.traceFrames;
    platform::EnableEventLines(followed, options.traceFrames);
    if (options.traceFrames) {
        SetFrameTraceHook([](FrameDirection direction, std::uint16_t id) {
            platform::ReportEvent(direction == FrameDirection::Sent ? platform::EventKind::Sent
                                                                    : platform::EventKind::Recv, id);
        });
    }

    // The application object and the real start-up replace the empty application here.
    return RunEmptyApplication(profile, options);
}
