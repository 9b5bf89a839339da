// Bounded lookups of the team and guild colour tables for the battle: team numbers and guild colour
// indexes come from the server, and an index past its table gives black.
#pragma once

#include <array>
#include <cstdint>

#include "client/base/colours.h"

namespace battlecolours {

template <std::size_t N>
constexpr std::uint16_t Bounded(const std::array<std::uint16_t, N>& table, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[static_cast<std::size_t>(index)] : 0;
}

}  // namespace battlecolours

constexpr std::uint16_t TeamColourOf(int team) { return battlecolours::Bounded(g_awTeamColour, team); }
constexpr std::uint16_t TeamShadeOf(int team) { return battlecolours::Bounded(g_awTeamShade, team); }
constexpr std::uint16_t GuildColourOf(int index) { return battlecolours::Bounded(g_awGuildColour, index); }
