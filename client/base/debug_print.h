// The clients' one diagnostic function. Lines go to standard output only while the debug console is
// switched on, which neither program does; otherwise nothing is written and the result is 0.
#pragma once

int DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The debug-console switch (off in both programs).
inline constexpr bool kDebugConsole = false;
