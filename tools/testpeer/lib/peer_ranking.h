// The test peer's ranking: a fixed field of demo players with the logged-in players among them (their
// money is their score), in pages of fifteen places as the lobby's ranking panel asks for them.
#pragma once

#include <string>
#include <vector>

#include "tools/testpeer/lib/game_bodies.h"
#include "tools/testpeer/lib/peer_board.h"

namespace gamepeer {

// The demo players and `online`, highest score first, each with its place (1, 2, ...).
std::vector<RankingRow> RankingTable(const std::vector<RankingRow>& online);

// C_LOBY_RANKING (a search, or the lobby asking for the own place): the page that begins with `name`;
// an empty body when nobody has that name.
Body RankingFrom(const std::vector<RankingRow>& table, const std::string& name);
// C_LOBY_RANKFIND: the first page for an empty name, else the page after `name` (empty past the end).
Body RankingAfter(const std::vector<RankingRow>& table, const std::string& name);
// C_LOBY_RANKPAGE: the fifteen places before `name`, nearest first (the clients turn this page
// around); at the top, the first page, likewise.
Body RankingBefore(const std::vector<RankingRow>& table, const std::string& name);
// S_LOBY_RANKDATE: the day of `now` and the scores a player needs for each grade shown.
Body RankDateBody(const BoardStamp& now);

}  // namespace gamepeer
