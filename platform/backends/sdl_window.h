// The SDL2 window: full screen at the desktop's size, or a resizable window that starts at a whole
// multiple of 640 x 480; at any size the frame is scaled with its 4:3 aspect kept (bars beside it) and the
// pointer maps back to frame pixels. The system cursor is hidden (the game draws its own), text input on.
// While it exists, message boxes go through SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/window.h"

namespace platform {

class SdlWindow final : public Window {
public:
    // Null with `error` set when SDL cannot open a window (no display).
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string* error);
    ~SdlWindow() override;

    bool IsHeadless() const override { return false; }
    DisplayBackend* Display() override;
    SoundBackend* Sound() override;
    void ShowSystemCursor(bool show) override;

protected:
    void PumpSystemEvents() override;
    void ApplyTextInputCaret(const TextCaret& caret) override;
    void OnDestroyed() override;

private:
    struct Impl;
    SdlWindow(const WindowOptions& options, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
