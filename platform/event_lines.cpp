/*
 * Turns reported events into flushed output lines and into state that can be polled: the current
 * screen and two tallies of received message ids. Switches and screen number are atomics, while
 * one mutex guards output and another the tallies. The two mutexes are never held together, so a
 * slow output stream does not block a thread that reads counts.
 */
#include "platform/event_lines.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::atomic<bool> g_screens{false};
std::atomic<bool> g_frames{false};
std::atomic<int> g_currentScreen{0};
std::mutex g_outputMutex;
std::mutex g_receivedMutex;
std::map<std::uint16_t, std::uint32_t> g_received;
std::map<std::uint16_t, std::uint32_t> g_receivedOnScreen;

// The format must hold exactly one unsigned conversion, since the value is passed as a single
// unsigned argument.
void PrintLine(const char* format, std::uint32_t value)
{
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stdout, format, static_cast<unsigned>(value));
    std::fflush(stdout);
}

// "digest SHOT HEX": the shot's number, or "end" for the battle's end.
void PrintDigest(const char* shot, std::uint64_t digest)
{
    if (!g_screens) return;
    std::lock_guard lock(g_outputMutex);
    std::fprintf(stdout, "digest %s %016llX\n", shot, static_cast<unsigned long long>(digest));
    std::fflush(stdout);
}

}  // namespace

void ReportEvent(EventKind kind, std::uint32_t value)
{
    switch (kind) {
    case EventKind::Screen:
        {
            // The tally is emptied before the new screen number is stored, so a thread that
            // already sees the new number cannot read counts left from the previous screen.
            std::lock_guard lock(g_receivedMutex);
            g_receivedOnScreen.clear();
        }
        g_currentScreen = static_cast<int>(value);
        if (g_screens) PrintLine("screen %u\n", value);
        return;
    case EventKind::Error:
        if (g_screens) PrintLine("error %u\n", value);
        return;
    case EventKind::Sent:
        // Only the low 16 bits are the id: 0x12345 prints as 2345, and 0x1F as 001F.
        if (g_frames) PrintLine("sent %04X\n", value & 0xFFFFu);
        return;
    case EventKind::Recv: {
        {
            // Counted before the line is printed, so whoever reacts to the line already finds the
            // frame in both tallies.
            std::lock_guard lock(g_receivedMutex);
            ++g_received[static_cast<std::uint16_t>(value)];
            ++g_receivedOnScreen[static_cast<std::uint16_t>(value)];
        }
        if (g_frames) PrintLine("recv %04X\n", value & 0xFFFFu);
        return;
    }
    }
}

void ReportDigest(int shot, std::uint64_t digest) { PrintDigest(std::to_string(shot).c_str(), digest); }

void ReportEndDigest(std::uint64_t digest) { PrintDigest("end", digest); }

void EnableEventLines(bool screens, bool frames)
{
    g_screens = screens;
    g_frames = frames;
}

int CurrentScreen() { return g_currentScreen; }

std::uint32_t ReceivedCount(std::uint16_t id)
{
    std::lock_guard lock(g_receivedMutex);
    // Looked up with find, because indexing the map would add an entry for every id merely asked
    // about.
    const auto found = g_received.find(id);
    return found == g_received.end() ? 0 : found->second;
}

std::uint32_t ReceivedOnScreen(std::uint16_t id)
{
    std::lock_guard lock(g_receivedMutex);
    const auto found = g_receivedOnScreen.find(id);
    return found == g_receivedOnScreen.end() ? 0 : found->second;
}

}  // namespace platform
