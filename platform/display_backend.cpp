/*
 * Keeps a back surface in memory and hands it out for drawing, leaving format choice, device work
 * and the actual showing to virtual hooks. CreateSurfaces must succeed first; then each frame runs
 * Lock, drawing, Unlock, Present. The lost flag blocks Lock and Present until Restore succeeds or
 * the surfaces are created anew.
 */
#include "platform/display_backend.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// What the padding bytes of each row hold between presents.
constexpr std::uint8_t kPaddingByte = 0xA5;

}  // namespace

// A negative padding becomes zero, so the pitch is never shorter than a row's pixels.
DisplayBackend::DisplayBackend(int pitchPadding) : m_pitchPadding(std::max(0, pitchPadding)) {}

// ReleaseDevice is not called here: the derived part is already destroyed, so only the empty base
// version would run.
DisplayBackend::~DisplayBackend() = default;

// Old surfaces go first, so a failure leaves none behind. The back surface is filled in only after
// the device accepts, which keeps HasSurfaces false until then. At 640 pixels of two bytes with 16
// bytes of padding, the pitch is 1296.
bool DisplayBackend::CreateSurfaces(int width, int height, bool fullScreen)
{
    ReleaseSurfaces();
    if (width <= 0 || height <= 0) return false;
    const std::optional<PixelFormat> format = ChooseFormat(fullScreen);
    if (!format || !CreateDeviceSurfaces(width, height, *format)) return false;
    m_back.width = width;
    m_back.height = height;
    m_back.format = *format;
    m_back.pitch = width * BytesPerPixel(*format) + m_pitchPadding;
    m_back.bytes.assign(static_cast<std::size_t>(m_back.pitch) * height, 0);
    FillPadding();
    m_lost = false;
    return true;
}

SurfaceResult DisplayBackend::Lock(SurfaceLock& out)
{
    // Cleared before the checks, so a refused lock leaves null pixels rather than an old pointer.
    out = SurfaceLock{};
    if (m_back.Empty() || m_locked) return SurfaceResult::Failed;
    if (m_lost) return SurfaceResult::Lost;
    const SurfaceResult result = BeforeLock();
    if (result != SurfaceResult::Ok) return result;
    m_locked = true;
    ++m_lockCount;
    out.pixels = m_back.bytes.data();
    out.pitch = m_back.pitch;
    out.format = m_back.format;
    return SurfaceResult::Ok;
}

void DisplayBackend::Unlock() { m_locked = false; }

SurfaceResult DisplayBackend::Present()
{
    // A surface that is still locked cannot be shown, as with any blit from a locked surface.
    if (m_back.Empty() || m_locked) return SurfaceResult::Failed;
    if (m_lost) return SurfaceResult::Lost;
    // Damaged padding counts one fault per present, however many rows it touches, and is refilled
    // so the next present does not count it again.
    if (!PaddingIntact()) {
        ++m_pitchFaults;
        FillPadding();
    }
    const SurfaceResult result = ShowFrame(m_back);
    // A frame that was not shown leaves the last presented copy and the count unchanged.
    if (result != SurfaceResult::Ok) return result;
    if (m_presented.bytes.size() != m_back.bytes.size()) m_presented.bytes.resize(m_back.bytes.size());
    m_presented.width = m_back.width;
    m_presented.height = m_back.height;
    m_presented.pitch = m_back.pitch;
    m_presented.format = m_back.format;
    std::memcpy(m_presented.bytes.data(), m_back.bytes.data(), m_back.bytes.size());
    ++m_presentCount;
    return SurfaceResult::Ok;
}

bool DisplayBackend::Restore()
{
    if (m_back.Empty()) return false;
    if (!RestoreDevice()) return false;
    m_lost = false;
    return true;
}

void DisplayBackend::ReleaseSurfaces()
{
    // The device is released only if a back surface was made. The last presented frame, the
    // counters and the palette's entries outlive the release.
    if (!m_back.Empty()) ReleaseDevice();
    m_back = Frame{};
    m_locked = false;
    m_hasPalette = false;
}

void DisplayBackend::CreatePalette(const PaletteEntries& entries)
{
    m_hasPalette = true;
    ++m_paletteCreations;
    m_palette = entries;
}

void DisplayBackend::SetPaletteEntries(const PaletteEntries& entries) { m_palette = entries; }

void DisplayBackend::FillPadding()
{
    if (m_pitchPadding == 0) return;
    const int used = m_back.width * BytesPerPixel(m_back.format);
    for (int y = 0; y < m_back.height; ++y) std::memset(m_back.Row(y) + used, kPaddingByte, m_pitchPadding);
}

bool DisplayBackend::PaddingIntact() const
{
    if (m_pitchPadding == 0) return true;
    const int used = m_back.width * BytesPerPixel(m_back.format);
    for (int y = 0; y < m_back.height; ++y) {
        const std::uint8_t* pad = m_back.Row(y) + used;
        for (int i = 0; i < m_pitchPadding; ++i)
            if (pad[i] != kPaddingByte) return false;
    }
    return true;
}

}  // namespace platform
