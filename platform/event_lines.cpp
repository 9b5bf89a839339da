#include "platform/event_lines.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::atomic<bool> g_screens{false};
std::atomic<bool> g_frames{false};
std::atomic<int> g_currentScreen{0};
std::mutex g_outputMutex;

void PrintLine(const char* format, std::uint32_t value)
{
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stdout, format, static_cast<unsigned>(value));
    std::fflush(stdout);
}

}  // namespace

void ReportEvent(EventKind kind, std::uint32_t value)
{
    switch (kind) {
    case EventKind::Screen:
        g_currentScreen = static_cast<int>(value);
        if (g_screens) PrintLine("screen %u\n", value);
        return;
    case EventKind::Error:
        if (g_screens) PrintLine("error %u\n", value);
        return;
    case EventKind::Sent:
        if (g_frames) PrintLine("sent %04X\n", value & 0xFFFFu);
        return;
    case EventKind::Recv:
        if (g_frames) PrintLine("recv %04X\n", value & 0xFFFFu);
        return;
    }
}

void ReportDigest(int shot, std::uint64_t digest)
{
    if (!g_screens) return;
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stdout, "digest %d %016llX\n", shot, static_cast<unsigned long long>(digest));
    std::fflush(stdout);
}

void EnableEventLines(bool screens, bool frames)
{
    g_screens = screens;
    g_frames = frames;
}

int CurrentScreen() { return g_currentScreen; }

}  // namespace platform
