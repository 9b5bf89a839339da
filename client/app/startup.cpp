#include "client/app/startup.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "client/net/broker_address.h"
#include "client/app/command_line.h"
#include "client/base/debug_print.h"
#include "client/base/local_file.h"
#include "client/render/display.h"
#include "client/app/game_app.h"
#include "client/app/main_window.h"
#include "client/app/script_aim.h"
#include "client/app/script_turn.h"
#include "client/net/hash_provider.h"
#include "client/data/mini_notice.h"
#include "client/net/recv_ring.h"
#include "client/sound/sound_system.h"
#include "client/data/word_filter.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/le_reader.h"
#include "platform/main_loop.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/run_log.h"
#include "platform/script_driver.h"
#include "client/base/game_settings.h"
#include "platform/window.h"

char g_szKeyContainer[31] = {};
unsigned char g_bClassicFiles = 0;
int g_bSecondInstance = 0;

namespace {

std::unique_ptr<platform::NamedMutex> g_hMutex;

constexpr int kClientVersion = 600;
constexpr unsigned kValueNotFound = 2;   // the system's "file not found" for a missing registry value
constexpr int kLanguageChinese = 3;
constexpr std::uint32_t kSecondMs = 1000, kMinuteMs = 60000, kFiveMinutesMs = 300000;

// The region's shared picture sheets by language: ids 300 (error texts), 320, 340, 360, 380, 390, 50000.
struct RegionPictures {
    const char* files[7];
};
constexpr int kRegionPictureIds[7] = {300, 320, 340, 360, 380, 390, 50000};
constexpr RegionPictures kRegionPictures[4] = {
    {{"derror.i16", "dlogin.i16", "dlobby.i16", "dwait.i16", "dshop.i16", "dserver.i16", nullptr}},
    {{"ierror.i16", "ilogin.i16", "ilobby.i16", "iwait.i16", "ishop.i16", nullptr, nullptr}},
    {{"jerror.i16", "jlogin.i16", "jlobby.i16", "jwait.i16", "jshop.i16", nullptr, "jlogin2.i16"}},
    {{"cerror.i16", "clogin.i16", "clobby.i16", "cwait.i16", "cshop.i16", nullptr, nullptr}},
};

// "Please download the latest map files first" in the client's code page.
constexpr const char* kMapFilesMissingText =
    "\xc4\xfa\xc3\xbb\xd3\xd0\xcf\xc2\xd4\xd8\xd7\xee\xd0\xc2\xb5\xd8\xcd\xbc\xce\xc4\xbc\xfe\xa3\xac\n"
    "\xd5\xe2\xbd\xab\xb5\xbc\xd6\xc2\xc4\xfa\xce\xde\xb7\xa8\xd5\xfd\xb3\xa3\xbd\xf8\xc8\xeb\xd3\xce\xcf\xb7\xa3\xac\n"
    "\xcf\xb5\xcd\xb3\xbd\xab\xc7\xbf\xd6\xc6\xd6\xd0\xb6\xcf\xd3\xce\xcf\xb7\xa3\xac\n"
    "\xc7\xeb\xcf\xc2\xd4\xd8\xcd\xea\xb1\xcf\xba\xf3\xbd\xf8\xc8\xeb\xd3\xce\xcf\xb7";

bool FileExists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

long FileSize(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long>(size);
}

void MakeKeyContainerName()
{
    platform::SeedRandom(platform::Milliseconds());
    int r[6];
    for (int& value : r) value = platform::Random();
    char name[96];
    std::snprintf(name, sizeof name, "%05d%05d%05d%05d%05d%05d", r[5] % 100000, r[4] % 100000, r[3] % 100000,
                  r[2] % 100000, r[1] % 100000, r[0] % 100000);
    std::snprintf(g_szKeyContainer, sizeof g_szKeyContainer, "%.30s", name);
}

// The updater: when the installation names no updater folder, zul.dat of the program's own folder is
// started (directly, never through a shell). False when it is missing.
bool EnsureUpdater()
{
    if (!CurrentSettings().updaterPath.empty()) return true;
    DebugPrint("GetRegInfo Value1 : %8x \n", kValueNotFound);
    const std::string updater = platform::DataPath("zul.dat");
    if (!FileExists(updater)) return false;
    std::string error;
    if (!platform::StartProcess(updater, {}, &error)) DebugPrint("zul.dat : %s \n", error.c_str());
    return true;
}

void LoadRegionPictures(CGameApp& app, int language)
{
    if (language < 0 || language > 3) return;
    const RegionPictures& sheet = kRegionPictures[language];
    for (int i = 0; i < 7; ++i)
        if (sheet.files[i]) app.m_pGraphics->LoadPictureFile(kRegionPictureIds[i], sheet.files[i]);
}

// Test tooling (--room-slot): the record as the waiting room leaves it after joining a room, slot 0
// being the master's, and the countdowns the waiting room starts on the way in.
void SeatInRoom(CGameApp& app, int slot)
{
    constexpr int kMasterSlot = 0;
    constexpr int kRoomCountdown = 600;
    CServerData& data = *app.m_pServerData;
    data.m_iMySlot = slot;
    data.m_iMasterSlot = kMasterSlot;
    data.m_bIAmMaster = slot == kMasterSlot ? 1 : 0;
    app.m_iReadyReminder = kRoomCountdown;
    app.m_iMasterCountdown = kRoomCountdown;
}

void DeleteApplication()
{
    delete g_pApp;
    g_pApp = nullptr;
}

// Every way out of start-up and of the message loop, the loop's end by the window's destruction or
// otherwise: the application goes first (its threads stop before the receive ring goes), then the box that says why start-up failed, if it did, then the
// instance mutex.
class StartupExit {
public:
    StartupExit() = default;
    StartupExit(const StartupExit&) = delete;
    StartupExit& operator=(const StartupExit&) = delete;
    ~StartupExit()
    {
        DeleteApplication();
        g_pRecvRing = nullptr;
        m_pRing.reset();
        if (m_bFailed) platform::ShowMessageBox(m_Text, m_Caption, m_Icon);
        g_hMutex.reset();
    }

    // Start-up failed: the box is shown once everything made so far is gone. WinMain's result.
    int Fail(std::string text, std::string caption, platform::MessageBoxIcon icon = platform::MessageBoxIcon::None)
    {
        m_bFailed = true;
        m_Text = std::move(text);
        m_Caption = std::move(caption);
        m_Icon = icon;
        return 0;
    }

    void MakeRecvRing()
    {
        m_pRing = std::make_unique<CRecvRing>();
        g_pRecvRing = m_pRing.get();
    }

private:
    std::unique_ptr<CRecvRing> m_pRing;
    bool m_bFailed = false;
    std::string m_Text, m_Caption;
    platform::MessageBoxIcon m_Icon = platform::MessageBoxIcon::None;
};

// What ended the message loop, on standard error: the loop ends either way.
void LogLoopException(const BuildProfile& profile, const std::exception_ptr& caught)
{
    std::string what = "an exception of unknown type";
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "%s: the message loop ended on an exception: %s\n", std::string(profile.programName).c_str(),
                 what.c_str());
}

// Start-up and the message loop; `window` is kept by the caller, since it must outlive the exit.
int StartAndRun(const BuildProfile& profile, const CommandLine& options, platform::ScriptDriver& script,
                std::unique_ptr<platform::Window>& window)
{
    using platform::MessageBoxIcon;
    StartupExit exit;

    MakeKeyContainerName();
    g_bClassicFiles = FileExists(platform::DataPath("classic resource\\classic_stage00016f.i16")) ? 1 : 0;

    if (!CheckRequiredMapFiles(profile)) return exit.Fail(kMapFilesMissingText, "Error", MessageBoxIcon::Error);
    if (LoadWordFilter(platform::DataPath(kWordFilterFileName)) != WordFilterLoad::Ready)
        return exit.Fail("Data Initialization failed. Please install again.", "Error");
    if (!EnsureUpdater()) return exit.Fail("Broken File Error. Please install again.", "Error!!!");

    platform::WindowOptions windowOptions;
    windowOptions.windowClass = profile.windowClass;
    windowOptions.title = profile.windowTitle;
    windowOptions.fullScreen = CurrentSettings().fullscreen && !options.window;
    windowOptions.windowScale = CurrentSettings().windowScale;
    windowOptions.headless = options.headless;
    if (options.headless555) windowOptions.headlessFullScreenFormat = platform::PixelFormat::Rgb555;
    // A headless run has no window a user could confuse with another: it leaves running copies alone.
    if (windowOptions.fullScreen && !windowOptions.headless)
        platform::ClosePreviousInstance(profile.windowClass, profile.windowTitle);

    bool existed = false;
    g_hMutex = platform::NamedMutex::Create(profile.mutexName, existed);
    if (!g_hMutex) return exit.Fail("Windows error", "Error!!!");
    // Whether another copy runs is the outside's to say: a replay sees what the recorded run saw.
    g_bSecondInstance = platform::LoggedValue(platform::RunValue::SecondInstance, [existed] { return existed ? 1 : 0; }) != 0 ? 1 : 0;

    window = OpenMainWindow(windowOptions);
    platform::Window& w = *window;

    platform::SeedRandom(platform::Milliseconds());
    g_iZone = ReadZoneIndex();
    {
        char address[kBrokerAddressSize] = {};
        int port = 0;
        if (!GetBrokerAddress(g_iZone, address, &port))
            return exit.Fail(std::string(profile.noBrokerAddressText), "IP Found Error", MessageBoxIcon::Error);
    }

    g_pApp = new CGameApp(w);
    if (!g_pApp->m_pDisplay->m_bCreated)
        return exit.Fail("Can not init Direct Draw.", "Direct X Error", MessageBoxIcon::Error);
    if (g_pApp->m_pGraphics->NeedsRotationTables() && !g_pApp->m_pGraphics->HasRotationTables())
        return exit.Fail("File is not correct. Please run again.", "");
    exit.MakeRecvRing();
    // Only the program's own folder is touched.
    std::remove(platform::DataPath("test.txt").c_str());

    CGameApp& app = *g_pApp;
    app.m_iPcRoom = 1;
    app.m_pGameData->m_iClientVersion = kClientVersion;
    app.m_pGameData->m_iLanguage = kLanguageChinese;
    LoadRegionPictures(app, app.m_pGameData->m_iLanguage);
    app.m_pSound->m_bMusicOn = app.m_pGameData->m_iOptMusic;
    app.m_pSound->m_bEffectsOn = app.m_pGameData->m_iOptEffects;

    int code = 0;
    if (!app.m_pServerData->m_bFourWordLoaded || !app.m_pGameData->m_bLoaded) code = kErrorDataMissing;
    if (const int connection = app.ConnectToBroker(false)) code = connection;
    g_iZone = 0;

    if (code == 0 && options.enterScreen) {
        // Test tooling: straight into a screen, at the brightness the logo would have left, as the player
        // a login would have named.
        app.m_pGraphics->SetBrightness(100);
        CServerData& data = *app.m_pServerData;
        CopyTextCut(data.m_szMyId, sizeof data.m_szMyId, options.player.data(), options.player.size());
        CopyTextCut(data.m_szMyName, sizeof data.m_szMyName, options.player.data(), options.player.size());
        if (options.roomSlot >= 0) SeatInRoom(app, options.roomSlot);
        app.SwitchMode(options.enterScreen);
    } else if (code == 0) {
        app.SwitchMode(kModeLogo);
    } else {
        app.m_iErrorCode = code;
        app.SwitchMode(kModeError);
    }
    w.Queue().SetTimer(kTimerSecond, kSecondMs);
    w.Queue().SetTimer(kTimerMinute, kMinuteMs);
    w.Queue().SetTimer(kTimerFiveMinutes, kFiveMinutesMs);

    const platform::HRESULT hr = g_HashProvider.Acquire(g_szKeyContainer);
    if (hr != platform::S_OK) {
        char text[64];
        std::snprintf(text, sizeof text, "Init Hash Failed. (hr:%8x)", static_cast<unsigned>(hr));
        return exit.Fail(text, "error");
    }
    g_MiniNotice.Load();

    try {
        const platform::MainLoopHooks hooks{[] { if (g_pApp) g_pApp->Tick(); },
                                            [] { return g_pApp && g_pApp->MarkerIntact(); }};
        return platform::RunMessageLoop(w, hooks, options.script.empty() ? nullptr : &script);
    } catch (...) {
        LogLoopException(profile, std::current_exception());
        return 0;
    }
}

}  // namespace

void CloseInstanceMutex() { g_hMutex.reset(); }

int ReadZoneIndex()
{
    constexpr std::size_t kZoneBytes = 4;
    const auto bytes = ReadPlayerFile("zone.dat", kZoneBytes);
    if (!bytes || bytes->size() != kZoneBytes) return 0;
    const std::int32_t value = platform::LeReader(*bytes).I32();
    // A negative zone names no zone: the first one is used.
    return value < 0 ? 0 : value % 3;
}

bool CheckRequiredMapFiles(const BuildProfile& profile)
{
    long sizes[3] = {-1, -1, -1};
    bool ok = true;
    for (std::size_t i = 0; i < profile.requiredMapFileCount && i < 3; ++i) {
        const RequiredFile& file = profile.requiredMapFiles[i];
        sizes[i] = FileSize(platform::DataPath(std::string(file.name)));
        if (sizes[i] != static_cast<long>(file.size)) ok = false;
    }
    if (profile.requiredMapFileCount)
        DebugPrint("stage10014b.i16 : %ld, stage10014f.i16 : %ld, leave10014.i16 : %ld \n", sizes[0], sizes[1], sizes[2]);
    return ok;
}

int WinMain(const BuildProfile& profile, const CommandLine& options)
{
    platform::ScriptDriver script;
    // A replay's input comes from its record, not from the recorded run's script.
    const platform::RunLog* log = platform::ActiveRunLog();
    if (!options.script.empty() && !(log && log->Replaying())) {
        std::string error;
        if (!script.Load(options.script, &error)) {
            std::fprintf(stderr, "script %s\n", error.c_str());
            return platform::kScriptFailedExit;
        }
        script.SetTurnProbe([probe = CScriptTurnProbe()]() mutable {
            return g_pApp ? probe.Probe(*g_pApp) : platform::ScriptTurn::Waiting;
        });
        script.SetRoomViewProbe([] { return g_pApp ? RoomViewShown(*g_pApp) : platform::RoomView{}; });
        script.SetAimProbe([probe = CScriptAimProbe()](const platform::AimRequest& request, bool begin) mutable {
            return g_pApp ? probe.Probe(*g_pApp, request, begin) : platform::AimKeys{.done = true};
        });
    }
    // The input-method library reads and rewrites its wenlex/ files relative to the working folder:
    // those of the data folder are the client's.
    if (!platform::EnterDataFolder())
        std::fprintf(stderr, "cannot enter the data folder %s\n", platform::DataFolder().c_str());

    std::unique_ptr<platform::Window> window;
    const int result = StartAndRun(profile, options, script, window);

    if (const platform::DisplayBackend* backend = window ? window->Display() : nullptr; backend && backend->PitchFaults() > 0)
        std::fprintf(stderr, "display: %d presented frames had bytes written past the end of their rows\n",
                     backend->PitchFaults());
    // A replay's script is the record's: whether it failed is the recorded run's to say.
    const bool scriptFailed = log && log->Replaying()
        ? !options.script.empty() && log->RecordedStatus() == platform::kScriptFailedExit
        : script.Failed();
    return scriptFailed ? platform::kScriptFailedExit : result;
}
