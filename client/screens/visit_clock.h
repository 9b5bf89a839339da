// Whole seconds since a screen was entered, on the game's monotonic clock: the wall-clock limits of the
// shop and the result screen. A clock of the time of day would jump back at midnight and end a visit
// early.
#pragma once

#include <cstdint>

#include "platform/clock.h"

class CVisitClock {
public:
    static constexpr std::uint32_t kMillisecondsPerSecond = 1000;

    void Start() { m_dwStart = platform::Milliseconds(); }
    // The wrapping difference keeps counting up across the 32-bit wrap of the millisecond clock.
    int Seconds() const { return static_cast<int>((platform::Milliseconds() - m_dwStart) / kMillisecondsPerSecond); }

private:
    std::uint32_t m_dwStart = 0;
};
