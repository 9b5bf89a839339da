// The name of the joined game server as the screens show and compare it: the server list's row of the
// current zone that the player joined, with the decorations of the list's names taken off.
#pragma once

#include <string>
#include <string_view>

class CServerData;

// The row name of the joined server (row CServerData::m_iServerIndex of zone `zone`); empty when no row
// is joined or the indexes are outside the list.
std::string_view JoinedServerRowName(const CServerData& data, int zone);
// The name without one trailing '*' (the list marks some servers with it).
std::string WithoutTrailingStar(std::string_view name);
// The name as shown: the text after its first '>' when it has one, else the whole name, without one
// trailing '*'. "x>Sun*" and "Sun" both show "Sun".
std::string ShownServerName(std::string_view name);
