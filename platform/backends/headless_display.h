// The display of the headless mode: the back surface and the presented frame live in memory in any of
// the four pixel formats, with a padded pitch; failures can be injected to exercise the callers'
// recovery (lost surfaces, failing locks and presents, no surfaces at all).
#pragma once

#include "platform/display_backend.h"

namespace platform {

struct HeadlessDisplayOptions {
    PixelFormat fullScreenFormat = PixelFormat::Rgb565;   // what the exclusive 16-bit mode gives
    PixelFormat desktopFormat = PixelFormat::Xrgb8888;    // the desktop's format (window mode)
    int desktopBits = 0;                                  // reported depth; 0: that of desktopFormat
    int pitchPadding = 32;                                // bytes after each row
};

class HeadlessDisplay final : public DisplayBackend {
public:
    explicit HeadlessDisplay(const HeadlessDisplayOptions& options);
    int DesktopBits() const override;

    // The next `count` locks (presents, restores) fail.
    void FailNextLocks(int count) { m_failLocks = count; }
    void FailNextPresents(int count) { m_failPresents = count; }
    void FailNextRestores(int count) { m_failRestores = count; }
    // Locks and presents report a lost surface until it is restored.
    void LoseSurfaces() { MarkLost(); }
    void FailSurfaceCreation(bool fail) { m_failCreation = fail; }
    int RestoreCount() const { return m_restores; }

protected:
    std::optional<PixelFormat> ChooseFormat(bool fullScreen) override;
    bool CreateDeviceSurfaces(int width, int height, PixelFormat format) override { return !m_failCreation; }
    SurfaceResult BeforeLock() override;
    SurfaceResult ShowFrame(const Frame& back) override;
    bool RestoreDevice() override;

private:
    HeadlessDisplayOptions m_options;
    int m_failLocks = 0;
    int m_failPresents = 0;
    int m_failRestores = 0;
    int m_restores = 0;
    bool m_failCreation = false;
};

}  // namespace platform
