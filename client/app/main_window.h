// The main window: opened with its messages routed to the application's window procedure (WndProc),
// for the program and for the headless applications of tests, fuzz targets and benchmarks.
#pragma once

#include <memory>

#include "platform/window.h"

std::unique_ptr<platform::Window> OpenMainWindow(const platform::WindowOptions& options);
// A headless main window with the default options.
std::unique_ptr<platform::Window> OpenHeadlessMainWindow();
