// The surfaces a window shows its frames through: one back surface in memory that the game composes
// into (locked, written, unlocked) and presents. The surface logic is shared; a back end (SDL2 or
// headless) chooses the format and shows the presented frame. Window thread only.
//
// The back surface may have a padded pitch: the padding is filled with a known byte and checked at each
// present, so a writer that ignores the pitch is caught (PitchFaults).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/pixel_format.h"

namespace platform {

enum class SurfaceResult { Ok, Lost, Failed };

struct SurfaceLock {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
    PixelFormat format = PixelFormat::Rgb565;
};

inline constexpr int kPaletteEntries = 256;
using PaletteEntries = std::array<std::uint8_t, kPaletteEntries * 4>;   // R, G, B, flags per entry

class DisplayBackend {
public:
    explicit DisplayBackend(int pitchPadding = 0);
    virtual ~DisplayBackend();
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;

    // Full screen: the exclusive 16-bit mode; window: the desktop's format. Makes the back surface of
    // width x height. False when the back end cannot.
    bool CreateSurfaces(int width, int height, bool fullScreen);
    bool HasSurfaces() const { return !m_back.Empty(); }
    PixelFormat Format() const { return m_back.format; }
    // Colour depth of the desktop (16, 15, 24, 32, or whatever the back end reports).
    virtual int DesktopBits() const = 0;

    SurfaceResult Lock(SurfaceLock& out);
    void Unlock();
    // Shows the back surface and keeps a copy of it as the last presented frame.
    SurfaceResult Present();
    // Brings lost surfaces back (their contents are undefined afterwards).
    bool Restore();
    void ReleaseSurfaces();

    // The palette: 256 entries of R, G, B, flags. The frame does not pass through it.
    void CreatePalette(const PaletteEntries& entries);
    void SetPaletteEntries(const PaletteEntries& entries);
    bool HasPalette() const { return m_hasPalette; }
    int PaletteCreations() const { return m_paletteCreations; }
    const PaletteEntries& Palette() const { return m_palette; }

    const Frame& LastPresented() const { return m_presented; }
    int PresentCount() const { return m_presentCount; }
    int LockCount() const { return m_lockCount; }
    int PitchFaults() const { return m_pitchFaults; }
    int PitchPadding() const { return m_pitchPadding; }

protected:
    // The back end's part of each operation.
    virtual std::optional<PixelFormat> ChooseFormat(bool fullScreen) = 0;
    virtual bool CreateDeviceSurfaces(int width, int height, PixelFormat format) { return true; }
    virtual SurfaceResult BeforeLock() { return SurfaceResult::Ok; }
    virtual SurfaceResult ShowFrame(const Frame& back) = 0;
    virtual bool RestoreDevice() { return true; }
    virtual void ReleaseDevice() {}
    void MarkLost() { m_lost = true; }
    bool IsLost() const { return m_lost; }

private:
    void FillPadding();
    bool PaddingIntact() const;

    int m_pitchPadding;
    Frame m_back;
    Frame m_presented;
    bool m_locked = false;
    bool m_lost = false;
    bool m_hasPalette = false;
    int m_paletteCreations = 0;
    PaletteEntries m_palette{};
    int m_presentCount = 0;
    int m_lockCount = 0;
    int m_pitchFaults = 0;
};

}  // namespace platform
