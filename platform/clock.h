// The millisecond clock of the game (unsigned 32 bits, wrapping). Tests and the --fast mode replace it
// with a virtual clock that only moves when told to.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; wraps after 2^32.
std::uint32_t Milliseconds();

// Switches to a virtual clock starting at `start` (tests, --fast), or back to the real one.
void UseVirtualClock(std::uint32_t start);
void UseRealClock();
bool IsVirtualClock();
// Moves the virtual clock forward (wrapping); ignored on the real clock.
void AdvanceVirtualClock(std::uint32_t milliseconds);

// Suspends the calling thread for real time, whatever clock is in use.
void SleepMilliseconds(std::uint32_t milliseconds);

}  // namespace platform
