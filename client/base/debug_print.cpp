/*
 * Writes printf-style text to standard output, cut to 1023 characters, but returns the length
 * before the cut.
 */
#include "client/base/debug_print.h"

#include <cstdarg>
#include <cstdio>

int DebugPrint(const char* format, ...)
{
    if (!kDebugConsole) return 0;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stdout);
    return length;
}
