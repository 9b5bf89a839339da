// A headless application object on a virtual clock, with recording screens in place of the real ones.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/app/game_app.h"
#include "client/app/main_window.h"
#include "client/app/startup.h"
#include "client/variant/build_profile.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "tests/support/test_support.h"

// Counts what the application asks of a screen.
class RecordingMode : public GMode {
public:
    // Keeps the id and the size and drops the body pointer, so a test can check a frame's length
    // but not its bytes.
    void ProcessMessage(int size, std::uint16_t id, const std::uint8_t*) override { frames.push_back({id, size}); }
    void SetGameMode() override { ++entered; }
    void EndGameMode() override { ++left; }
    void OnWindowMessage(std::uint32_t message, platform::WPARAM, platform::LPARAM) override { messages.push_back(message); }
    void Update() override { ++updates; }

    struct Frame {
        std::uint16_t id;
        int size;
    };
    std::vector<Frame> frames;
    std::vector<std::uint32_t> messages;
    int entered = 0, left = 0, updates = 0;
};

// googletest finds this overload by argument-dependent lookup and prints the program name instead
// of a pointer when it describes a test's parameter.
inline void PrintTo(const BuildProfile* profile, std::ostream* os) { *os << profile->programName; }

class AppTest : public testing::TestWithParam<const BuildProfile*> {
protected:
    static constexpr std::uint32_t kStart = 100000;

    void SetUp() override
    {
        // The profile, the data folder and the clock are set before the application is built, so
        // that its constructor already runs under them.
        SelectProfile(*GetParam());
        platform::SetDataFolder(m_dir.path().string());
        platform::UseVirtualClock(kStart);
        m_window = OpenHeadlessMainWindow();
        g_pApp = new CGameApp(*m_window);
        for (int id = 0; id < kModeCount; ++id) {
            auto mode = std::make_unique<RecordingMode>();
            // The application owns the screen and m_modes only borrows the pointer. Once a test
            // puts another object into m_apModes, ModeOf for that id would return a dangling
            // reference.
            m_modes[id] = mode.get();
            g_pApp->m_apModes[static_cast<std::size_t>(id)] = std::move(mode);
        }
    }

    void TearDown() override
    {
        // The window is a member and outlives the application built on it. Where a test has
        // already ended the application, g_pApp is null and the delete does nothing.
        delete g_pApp;
        g_pApp = nullptr;
        platform::UseRealClock();
        SelectProfile(kQuorvane2Profile);
    }

    CGameApp& App() { return *g_pApp; }
    RecordingMode& ModeOf(int id) { return *m_modes[id]; }

    // Makes `mode` current with no fade running.
    void Enter(int mode)
    {
        App().SwitchMode(mode);
        // SwitchMode starts a fade-in. Clearing the flag and setting 1, the level at which a
        // fade-in ends, lets input through at once.
        App().m_bFadingIn = 0;
        App().m_iFadeLevel = 1;
    }

    // One tick `ms` after the last step.
    void TickAfter(std::uint32_t ms)
    {
        platform::AdvanceVirtualClock(ms);
        App().Tick();
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<platform::Window> m_window;
    RecordingMode* m_modes[kModeCount] = {};
};

inline const BuildProfile* const kBothProfiles[] = {&kQuorvane2Profile, &kHalcyraProfile};
