// The system beep that refused keys sound. A hook decides what a beep does (none by default: the
// window back ends have no bell); every beep is counted for tests.
#pragma once

#include <functional>

namespace platform {

void MessageBeep(int type);
void SetBeepHook(std::function<void(int type)> hook);
int BeepCount();

}  // namespace platform
