// 16-bit 5-6-5 colours (red in bits 15-11, green in bits 10-5, blue in bits 4-0): the key colour, the
// built-in colour tables of names, chat lines, tanks and guilds, and the 50/50 average.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/base/make_color.h"

// Magenta: pixels of this colour are transparent.
inline constexpr std::uint16_t kKeyColour = 0xF81F;
static_assert(MakeColor565(255, 0, 255) == kKeyColour);

// One per team or player slot: name and chat colours.
inline constexpr std::array<std::uint16_t, 8> g_awTeamColour = {
    MakeColor565(255, 255, 255), MakeColor565(255, 255, 0),   MakeColor565(255, 70, 70),
    MakeColor565(70, 70, 255),   MakeColor565(149, 112, 204), MakeColor565(115, 170, 167),
    MakeColor565(184, 156, 99),  MakeColor565(217, 255, 134),
};

// The darker companions the tanks are drawn with.
inline constexpr std::array<std::uint16_t, 8> g_awTeamShade = {
    MakeColor565(255, 255, 255), MakeColor565(155, 155, 0),   MakeColor565(155, 0, 0),
    MakeColor565(0, 0, 155),     MakeColor565(109, 72, 164),  MakeColor565(75, 130, 127),
    MakeColor565(144, 116, 59),  MakeColor565(177, 215, 94),
};

// Guild colours; entries 18 to 31 are black.
inline constexpr std::array<std::uint16_t, 32> g_awGuildColour = {
    MakeColor565(236, 0, 140),   MakeColor565(242, 101, 34),  MakeColor565(245, 152, 157),
    MakeColor565(189, 140, 141), MakeColor565(162, 134, 192), MakeColor565(125, 167, 217),
    MakeColor565(109, 207, 246), MakeColor565(28, 187, 180),  MakeColor565(122, 204, 200),
    MakeColor565(60, 184, 120),  MakeColor565(163, 210, 156), MakeColor565(140, 247, 153),
    MakeColor565(166, 124, 82),  MakeColor565(199, 178, 154), MakeColor565(251, 175, 93),
    MakeColor565(253, 198, 137), MakeColor565(140, 140, 140), MakeColor565(140, 140, 140),
};

// A colour of one of the tables above by an index that may come from the wire or a file: an index
// outside the table gives black, never a read past it.
template <std::size_t N>
constexpr std::uint16_t ColourAt(const std::array<std::uint16_t, N>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : 0;
}

// Guild colour of a guild colour index (a byte of the server's messages); 18 and above are black.
constexpr std::uint16_t GuildColour(int index) { return ColourAt(g_awGuildColour, index); }
// Name colour of a team; a team outside 0..7 (e.g. a raw battle team) is black.
constexpr std::uint16_t TeamColour(int team) { return ColourAt(g_awTeamColour, team); }
// Tank shade of a team; a team outside 0..7 is black.
constexpr std::uint16_t TeamShade(int team) { return ColourAt(g_awTeamShade, team); }

// The 50/50 average of two 5-6-5 colours that blended and shaded spans compose with.
constexpr std::uint16_t AverageColor565(std::uint16_t a, std::uint16_t b)
{
    return static_cast<std::uint16_t>(((a >> 1) & 0x7BEF) + ((b >> 1) & 0x7BEF));
}
