// A seeded stream of hostile server bodies for the screens of the room and the battle: random bytes of
// random lengths, well-formed bodies (built as the game server builds them) with random values in every
// field, and such bodies mutated (bytes set to edge values, cut short, lengthened).
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace hostile {

using Body = std::vector<std::uint8_t>;

// The stream's one generator, so that a seed replays a whole run.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : m_engine(seed) {}

    // 0 .. n-1 (n > 0).
    int Below(int n) { return static_cast<int>(m_engine() % static_cast<std::uint32_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(m_engine()); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(m_engine()); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(m_engine()); }
    // A byte that is most often below `usual` (a slot, a team, a tank value), else any byte.
    std::uint8_t Small(int usual) { return OneIn(3) ? Byte() : static_cast<std::uint8_t>(Below(usual)); }
    // An element of `values`.
    template <class T>
    T Pick(std::span<const T> values) { return values[static_cast<std::size_t>(Below(static_cast<int>(values.size())))]; }

private:
    std::mt19937 m_engine;
};

// Hostile bodies for the messages of the room and the battle.
class BodyStream {
public:
    // Bodies of random bytes are at most `maxLength` bytes long.
    explicit BodyStream(Rng& rng, std::size_t maxLength = 1200) : m_rng(rng), m_maxLength(maxLength) {}

    // The next body for message `id`.
    Body Next(std::uint16_t id);

    // A well-formed body of `id` with random values in its fields; empty when the stream knows no form
    // of the message (random bytes stand in then).
    Body WellFormed(std::uint16_t id);

private:
    Body RandomBytes();
    void Mutate(Body& body);

    Rng& m_rng;
    std::size_t m_maxLength;
};

}  // namespace hostile
