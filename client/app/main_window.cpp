/*
 * Opens a window and binds its message queue to WndProc before the caller gets it.
 */
#include "client/app/main_window.h"

#include "client/app/game_app.h"

std::unique_ptr<platform::Window> OpenMainWindow(const platform::WindowOptions& options)
{
    std::unique_ptr<platform::Window> window = platform::OpenWindow(options);
    if (!window) return window;
    platform::Window& w = *window;
    // The reference stays good when the unique_ptr is moved, since the window object itself keeps
    // its address.
    w.Queue().SetProcedure([&w](const platform::Message& message) { return WndProc(w, message); });
    return window;
}

std::unique_ptr<platform::Window> OpenHeadlessMainWindow()
{
    platform::WindowOptions options;
    options.headless = true;
    return OpenMainWindow(options);
}
