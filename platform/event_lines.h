// The lines the program prints on standard output for tests and scripts to follow it: "screen N" at
// every screen switch, "error N" on entering the error screen, "digest SHOT HEX" at every shot of a
// battle (the shot's number and the battle digest in sixteen hexadecimal digits) and "digest end HEX" at
// its end, and, when frame tracing
// is on, "sent XXXX" / "recv XXXX" (the message id in four hexadecimal digits) for every frame. Any
// thread may report; each line is written whole and flushed. Screens and received frames are also
// remembered for the script driver.
#pragma once

#include <cstdint>

namespace platform {

enum class EventKind { Screen, Error, Sent, Recv };

// The one function the program reports its events through. Screen switches are remembered even while
// the lines are off (the script driver waits on them).
void ReportEvent(EventKind kind, std::uint32_t value);

// The battle digest at a shot, and at the battle's end; printed with the screen lines.
void ReportDigest(int shot, std::uint64_t digest);
void ReportEndDigest(std::uint64_t digest);

// Which lines are printed: screens and errors, and frames (start-up; both off by default).
void EnableEventLines(bool screens, bool frames);

// The screen last reported (0 before any).
int CurrentScreen();

// How many frames with this message id were reported received so far (counted whether or not the
// lines are printed; the script driver waits on them).
std::uint32_t ReceivedCount(std::uint16_t id);
// The same, counted since the last screen switch was reported.
std::uint32_t ReceivedOnScreen(std::uint16_t id);

}  // namespace platform
