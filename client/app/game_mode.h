// Base of every screen of the client: the application owns one object per screen id and keeps one of
// them current. Every operation of the base does nothing.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/window_messages.h"

class GMode {
public:
    GMode() = default;
    virtual ~GMode() = default;
    GMode(const GMode&) = delete;
    GMode& operator=(const GMode&) = delete;

    // One received message: `size` bytes of body after the 16-bit id.
    virtual void ProcessMessage(int size, std::uint16_t id, const std::uint8_t* body) {}
    virtual void SetGameMode() {}
    virtual void EndGameMode() {}
    virtual void OnWindowMessage(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {}
    virtual void Update() {}
    virtual void Draw() {}
    virtual void DrawAlt() {}
    // The main loop's fade-in into this screen has ended (the loading screen starts its steps then).
    virtual void OnFadeInEnd() {}
    virtual void Reserved1(int) {}
    virtual void Reserved2() {}
};

// Screen ids.
enum : int {
    kModeNone = 0,
    kModeLogin = 1,
    kModeLobby = 2,
    kModeShop = 3,
    kModeWait = 4,
    kModeRoom = 5,
    kModePlay = 6,
    kModeResult = 7,
    kModeError = 8,
    kModeLoading = 9,
    kModeOption = 10,
    kModeServer = 11,
    kModeLogo = 12,
    kModeNotice = 13,
    kModeExit = 14,
    kModeMovie = 15,
    kModeCount = 16,
};

// Error codes of the error screen (its text is picture 300 + code).
enum : int {
    kErrorNoBroker = 1,
    kErrorThreadNotStarted = 2,
    kErrorEntryRefused = 4,
    kErrorConfirmRefused = 5,
    kErrorLoginRefused = 6,
    kErrorConnectionLost = 7,
    kErrorDataMissing = 8,
    kErrorLoginFailed = 9,
};

// Whether `mode` is one of `modes`.
inline bool ModeIn(int mode, std::initializer_list<int> modes)
{
    for (const int m : modes)
        if (m == mode) return true;
    return false;
}

// Timers on the main window: dialog countdowns every second, the keep-alive every minute, and one
// every five minutes that only reaches the screens.
inline constexpr std::uintptr_t kTimerSecond = 1;
inline constexpr std::uintptr_t kTimerMinute = 100;
inline constexpr std::uintptr_t kTimerFiveMinutes = 200;
