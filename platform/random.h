// The program's random generator: the classic linear congruential rule that every client of a battle
// shares (state := state * 214013 + 2531011, result := (state >> 16) & 0x7FFF). `SeedRandom` and
// `Random` stand for the C library's srand and rand wherever the game uses them; never call the C
// library's own, whose sequence differs between systems.
#pragma once

#include <cstdint>

namespace platform {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 1) : m_state(seed) {}
    void Seed(std::uint32_t seed) { m_state = seed; }
    // 0 .. 32767
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }
    std::uint32_t State() const { return m_state; }

private:
    std::uint32_t m_state;
};

// The one generator of the window thread (srand / rand).
void SeedRandom(std::uint32_t seed);
int Random();
RandomGenerator& SharedRandom();

}  // namespace platform
