// The display the client shows its frames through: the back surface the span compositor writes, its
// pixel format (decided once, when the display is made), presenting it, and the palette. Window thread
// only.
#pragma once

#include <cstdint>

#include "platform/display_backend.h"

namespace platform {
class Window;
}

// The format of the back surface, written by CDisplay and read by the compositor.
extern std::uint8_t g_bDisplay565;   // 1: 5-6-5, 0: 5-5-5 (initial 1)
extern int g_iBytesPerPixel;         // 2, 3 or 4 (initial 2)
// The debugging window mode: the display takes the desktop's format instead of the full-screen 16-bit
// mode. 0 in both programs.
extern int g_bWindowed;

class CDisplay {
public:
    // Lock and Present give up a frame after this many failed attempts in a row.
    static constexpr int kMaxAttempts = 4;

    CDisplay(platform::Window& window, int width, int height);
    ~CDisplay();
    CDisplay(const CDisplay&) = delete;
    CDisplay& operator=(const CDisplay&) = delete;

    void SetDisplayMode(int width, int height);
    // Locks the whole back surface for writing. False (pixels null) when the frame has to be given up;
    // the caller then neither composes, unlocks nor presents it.
    bool Lock(void** pixels, int* pitch);
    void Unlock();
    void Present();
    // 256 entries of R, G, B, flags.
    void SetPalette(const std::uint8_t* entries);
    void Release();

    platform::DisplayBackend* m_pDD = nullptr;   // the back end holds the primary and back surfaces
    platform::Window* m_hWnd = nullptr;
    bool m_bPalette = false;                     // the palette exists
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_bCreated = 0;
};
