#include "platform/backends/headless_window.h"

#include "platform/process.h"

namespace platform {
namespace {

WindowOptions Headless(WindowOptions options)
{
    options.headless = true;
    return options;
}

}  // namespace

HeadlessWindow::HeadlessWindow(WindowOptions options, const HeadlessOptions& headless)
    : Window(Headless(std::move(options))), m_sound(headless.sound)
{
    if (headless.displayAvailable) m_display = std::make_unique<HeadlessDisplay>(headless.display);
    // Nobody looks at a headless program: links are recorded, not opened in a browser.
    EnableLinkOpening(false);
    // A window that is shown becomes the active one.
    Opened([this] { Activation(true); });
}

HeadlessWindow::~HeadlessWindow() = default;

}  // namespace platform
