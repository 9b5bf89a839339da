// The wave distortion of the battle's wave effect: 38 phases, each mapping the 32 lines of a band onto
// source lines 0..32 of the band along a smooth rising S-curve whose shape moves from phase to phase.
#pragma once

#include <array>

inline constexpr int kWavePhases = 38;
inline constexpr int kWaveBand = 32;

namespace wave_detail {

using Row = std::array<int, kWaveBand>;

// The three drawn rows the table is built around.
inline constexpr Row kPhase0 = {0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 15,
                                16, 18, 19, 21, 22, 24, 25, 26, 27, 28, 29, 29, 30, 30, 31, 31};
inline constexpr Row kPhase1 = {0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14,
                                16, 17, 19, 20, 22, 23, 25, 26, 27, 28, 29, 30, 30, 31, 31, 32};
inline constexpr Row kPhase12 = {1, 2, 3, 4, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11,
                                 11, 12, 13, 14, 15, 16, 18, 19, 21, 22, 24, 25, 27, 28, 30, 31};

// Rows between two drawn rows are their linear blend, rounded to the nearest line: phases 2-11 move
// from phase 1 to phase 12, phases 13-37 from phase 12 back to phase 0, so the cycle closes smoothly.
// A blend of two rising rows rises too and stays within 0..32.
constexpr Row Blend(const Row& a, const Row& b, int k, int steps)
{
    Row out{};
    for (int i = 0; i < kWaveBand; ++i) {
        const auto n = static_cast<std::size_t>(i);
        out[n] = (a[n] * (steps - k) + b[n] * k + steps / 2) / steps;
    }
    return out;
}

constexpr std::array<int, kWavePhases * kWaveBand> BuildWaveRows()
{
    std::array<int, kWavePhases * kWaveBand> table{};
    for (int phase = 0; phase < kWavePhases; ++phase) {
        Row row{};
        if (phase == 0) row = kPhase0;
        else if (phase <= 12) row = Blend(kPhase1, kPhase12, phase - 1, 11);
        else row = Blend(kPhase12, kPhase0, phase - 12, kWavePhases - 12);
        for (int i = 0; i < kWaveBand; ++i) {
            table[static_cast<std::size_t>(phase * kWaveBand + i)] = row[static_cast<std::size_t>(i)];
        }
    }
    return table;
}

}  // namespace wave_detail

// Entry phase * 32 + (line % 32): the source line within the band.
inline constexpr std::array<int, kWavePhases * kWaveBand> g_aiWaveRows = wave_detail::BuildWaveRows();
