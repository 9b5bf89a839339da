// The 65 536-entry tables through which a 5-6-5 frame is written into the surface: plain conversions to
// each output format and the brightness tables the screens fade with, and the output state that says
// which one composition uses.
#pragma once

#include <cstdint>
#include <vector>

#include "client/render/surface_format.h"

// Output states: pairs by format; the odd state of a pair means a brightness table is in force.
enum OutputState : int {
    kOutput565Direct = 0,   // 5-6-5 copied as it is
    kOutput565Table = 1,
    kOutput24 = 2,          // 24-bit through m_adwBright24 (both states)
    kOutput24Table = 3,
    kOutput32 = 4,          // 32-bit through m_adwBright32 (both states)
    kOutput32Table = 5,
    kOutput555 = 6,         // 5-5-5 through m_awBright555 (both states)
    kOutput555Table = 7,
};

class CColourTables {
public:
    static constexpr int kEntries = 65536;
    // Brightness above this percentage switches back to the plain conversion.
    static constexpr int kFullBrightness = 94;

    // Identity tables filled, brightness tables all zero (frames compose black until a brightness is
    // set), state by the surface: 5-5-5 -> 7, else 1, 3 or 5 by 2, 3 or 4 bytes per pixel.
    explicit CColourTables(const SurfaceFormat& format);

    // Fades: above 94 % while a table state is in force the plain conversion returns (even state);
    // otherwise this format's table is built for the percentage (odd state). Percent is taken in 0..100.
    void SetBrightness(int percent);

    int m_iOutputState;
    int BytesPerPixel() const;

    std::vector<std::uint16_t> m_awBright565, m_awIdentity565;
    std::vector<std::uint32_t> m_adwBright24, m_adwIdentity24;   // 0x00RRGGBB
    std::vector<std::uint32_t> m_adwBright32, m_adwIdentity32;
    std::vector<std::uint16_t> m_awBright555, m_awIdentity555;

    // One entry of each conversion (used to build the tables; exposed for tests).
    static std::uint32_t Identity24(std::uint16_t v);
    static std::uint16_t Identity555(std::uint16_t v);
    static std::uint16_t Bright565(std::uint16_t v, int percent);
    static std::uint32_t Bright24(std::uint16_t v, int percent);
    static std::uint16_t Bright555(std::uint16_t v, int percent);

private:
    void FillIdentity(int pair);
    void FillBrightness(int pair, int percent);
};
