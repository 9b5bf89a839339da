// The joined game server's name as the screens show it: the text after the first '>' when there is
// one, without one trailing '*' ("x>Sun*" and "Sun" both show "Sun").
#pragma once

#include <string>
#include <string_view>

class CServerData;

std::string ShownServerName(std::string_view name);
// The shown name of row m_iServerIndex of zone g_iZone; empty when no row is joined.
std::string JoinedServerName(const CServerData& data);
// That row's name as the list gives it, only without one trailing '*' (what the waiting room looks up
// in its channel table); empty when no row is joined.
std::string JoinedServerListName(const CServerData& data);
