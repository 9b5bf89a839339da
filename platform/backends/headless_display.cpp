/*
 * Keeps counters of failures still to come: each lock, present or restore that finds its counter
 * above zero uses up one and fails, and otherwise succeeds without touching a device.
 */
#include "platform/backends/headless_display.h"

namespace platform {

HeadlessDisplay::HeadlessDisplay(const HeadlessDisplayOptions& options)
    : DisplayBackend(options.pitchPadding), m_options(options)
{
}

int HeadlessDisplay::DesktopBits() const
{
    return m_options.desktopBits != 0 ? m_options.desktopBits : BitsPerPixel(m_options.desktopFormat);
}

std::optional<PixelFormat> HeadlessDisplay::ChooseFormat(bool fullScreen)
{
    return fullScreen ? m_options.fullScreenFormat : m_options.desktopFormat;
}

SurfaceResult HeadlessDisplay::BeforeLock()
{
    if (m_failLocks > 0) {
        --m_failLocks;
        return SurfaceResult::Failed;
    }
    return SurfaceResult::Ok;
}

SurfaceResult HeadlessDisplay::ShowFrame(const Frame&)
{
    if (m_failPresents > 0) {
        --m_failPresents;
        return SurfaceResult::Failed;
    }
    return SurfaceResult::Ok;
}

bool HeadlessDisplay::RestoreDevice()
{
    // Counts attempts, failed ones included: after FailNextRestores(2), the third call is the
    // first to succeed and the count is 3.
    ++m_restores;
    if (m_failRestores > 0) {
        --m_failRestores;
        return false;
    }
    return true;
}

}  // namespace platform
