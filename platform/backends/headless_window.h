// The window of the headless mode: no system window; input comes only from what is injected (the
// script driver, tests), frames stay in memory and sounds are recorded.
#pragma once

#include <memory>

#include "platform/backends/headless_display.h"
#include "platform/backends/null_sound.h"
#include "platform/window.h"

namespace platform {

struct HeadlessOptions {
    HeadlessDisplayOptions display;
    bool displayAvailable = true;   // false: no display at all, as on a machine without one
    NullSoundOptions sound;
};

class HeadlessWindow final : public Window {
public:
    explicit HeadlessWindow(WindowOptions options, const HeadlessOptions& headless = {});
    ~HeadlessWindow() override;

    bool IsHeadless() const override { return true; }
    DisplayBackend* Display() override { return m_display.get(); }
    SoundBackend* Sound() override { return &m_sound; }
    HeadlessDisplay* HeadlessDisplayBackend() { return m_display.get(); }
    NullSound& NullSoundBackend() { return m_sound; }

protected:
    void PumpSystemEvents() override {}

private:
    std::unique_ptr<HeadlessDisplay> m_display;
    NullSound m_sound;
};

}  // namespace platform
