/*
 * Computes the tables that turn a 5-6-5 pixel into each output format, indexed by the pixel value
 * itself. The constructor fills the plain tables and picks the output state from the surface
 * format. SetBrightness then rewrites the Bright table of the current pair alone and sets or
 * clears the low bit of the state, which composition reads to choose its writer.
 */
#include "client/render/colour_tables.h"

#include <algorithm>

namespace {

struct Channels {
    int r5, g6, b5;
};

Channels Split(std::uint16_t v)
{
    return {v >> 11, (v >> 5) & 63, v & 31};
}

// The scaled channels of a brightness table: red and green keep 5 bits each, blue 5 bits.
struct Scaled {
    int r, g, b;
};

// Scales each channel by percent, rounding down. Red and green come back as 8-bit values with the
// low three bits clear, blue as a 5-bit value. For 0xFFFF at 50: red 248 to 124 to 120, green 252
// to 126 to 120, blue 12400 / 800 = 15.
Scaled Scale(std::uint16_t v, int percent)
{
    const int r8 = (v >> 8) & 0xF8;
    const int g8 = (v >> 3) & 0xFC;
    const int b5 = v & 31;
    return {(r8 * percent / 100) & 0xF8, (g8 * percent / 100) & 0xF8, (b5 * 8 * percent / 800) & 0x1F};
}

}  // namespace

CColourTables::CColourTables(const SurfaceFormat& format)
    : m_awBright565(kEntries), m_awIdentity565(kEntries),
      m_adwBright24(kEntries), m_adwIdentity24(kEntries),
      m_adwBright32(kEntries), m_adwIdentity32(kEntries),
      m_awBright555(kEntries), m_awIdentity555(kEntries)
{
    // The counter is an int because 65536 does not fit 16 bits; a 16-bit counter would wrap to 0
    // and never end the loop.
    for (int v = 0; v < kEntries; ++v) {
        const auto value = static_cast<std::uint16_t>(v);
        m_awIdentity565[value] = value;
        m_adwIdentity24[value] = Identity24(value);
        m_adwIdentity32[value] = Identity24(value);
        m_awIdentity555[value] = Identity555(value);
    }
    // Tested first, so a surface that is not 5-6-5 gets state 7 whatever its bytes per pixel.
    if (!format.b565) {
        m_iOutputState = kOutput555Table;
    } else if (format.iBytesPerPixel == 3) {
        m_iOutputState = kOutput24Table;
    } else if (format.iBytesPerPixel == 4) {
        m_iOutputState = kOutput32Table;
    } else {
        m_iOutputState = kOutput565Table;
    }
}

int CColourTables::BytesPerPixel() const
{
    // Clearing the low bit joins both states of a pair: 4 and 5 both give 4 bytes.
    switch (m_iOutputState & ~1) {
    case kOutput24: return 3;
    case kOutput32: return 4;
    default: return 2;
    }
}

std::uint32_t CColourTables::Identity24(std::uint16_t v)
{
    // Channels are shifted up without filling the low bits, so 0xFFFF becomes 0xF8FCF8.
    const Channels c = Split(v);
    return static_cast<std::uint32_t>(((c.r5 << 3) << 16) | ((c.g6 << 2) << 8) | (c.b5 << 3));
}

std::uint16_t CColourTables::Identity555(std::uint16_t v)
{
    const Channels c = Split(v);
    // Green loses its lowest bit to fit 5 bits; 0xFFFF becomes 0x7FFF.
    return static_cast<std::uint16_t>((c.r5 << 10) | ((c.g6 >> 1) << 5) | c.b5);
}

std::uint16_t CColourTables::Bright565(std::uint16_t v, int percent)
{
    const Scaled s = Scale(v, percent);
    // Green's lowest bit is always 0 here, so even 100 percent differs from the plain conversion:
    // 0xFFFF gives 0xFFDF. At 50 it gives 0x7BCF.
    return static_cast<std::uint16_t>((s.r << 8) | (s.g << 3) | s.b);
}

std::uint32_t CColourTables::Bright24(std::uint16_t v, int percent)
{
    const Scaled s = Scale(v, percent);
    return static_cast<std::uint32_t>((s.r << 16) | (s.g << 8) | (s.b << 3));
}

std::uint16_t CColourTables::Bright555(std::uint16_t v, int percent)
{
    const Scaled s = Scale(v, percent);
    return static_cast<std::uint16_t>((s.r << 7) | (s.g << 2) | s.b);
}

void CColourTables::FillIdentity(int pair)
{
    // The plain values are copied into the Bright table because composition reads that table in
    // both states of the 24-bit, 32-bit and 5-5-5 pairs.
    switch (pair) {
    case kOutput565Direct: std::copy(m_awIdentity565.begin(), m_awIdentity565.end(), m_awBright565.begin()); break;
    case kOutput24: std::copy(m_adwIdentity24.begin(), m_adwIdentity24.end(), m_adwBright24.begin()); break;
    case kOutput32: std::copy(m_adwIdentity32.begin(), m_adwIdentity32.end(), m_adwBright32.begin()); break;
    default: std::copy(m_awIdentity555.begin(), m_awIdentity555.end(), m_awBright555.begin()); break;
    }
}

void CColourTables::FillBrightness(int pair, int percent)
{
    for (int v = 0; v < kEntries; ++v) {
        const auto value = static_cast<std::uint16_t>(v);
        switch (pair) {
        case kOutput565Direct: m_awBright565[value] = Bright565(value, percent); break;
        case kOutput24: m_adwBright24[value] = Bright24(value, percent); break;
        case kOutput32: m_adwBright32[value] = Bright24(value, percent); break;
        default: m_awBright555[value] = Bright555(value, percent); break;
        }
    }
}

void CColourTables::SetBrightness(int percent)
{
    // The clamp also keeps the scaled channels within their bit fields; a larger percentage would
    // be cut by the masks in Scale.
    percent = std::clamp(percent, 0, 100);
    const int pair = m_iOutputState & ~1;
    // From state 5, a percentage of 50 rebuilds the 32-bit table and keeps state 5; 95 then copies
    // the plain table and gives state 4.
    if (percent > kFullBrightness && (m_iOutputState & 1)) {
        FillIdentity(pair);
        m_iOutputState = pair;
    } else {
        FillBrightness(pair, percent);
        m_iOutputState = pair | 1;
    }
}
