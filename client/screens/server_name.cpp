/*
 * Turns server names from the list into display text, either for a given name or for the joined
 * row looked up in the server data. For a row named "a>b*" the shown name is "b", while the list
 * name keeps the prefix as "a>b".
 */
#include "client/screens/server_name.h"

#include "client/app/game_app.h"
#include "client/base/text_field.h"
#include "client/server_data/server_data.h"

namespace {

std::string_view WithoutTrailingStar(std::string_view name)
{
    if (!name.empty() && name.back() == '*') name.remove_suffix(1);
    return name;
}

// Row m_iServerIndex of zone g_iZone as it stands in the list; empty when no row is joined.
std::string_view JoinedRowName(const CServerData& data)
{
    const int zone = g_iZone, row = data.m_iServerIndex;
    if (zone < 0 || zone >= CServerData::kZones || row < 0 || row >= CServerData::kServerRows) return {};
    const char* name = data.m_aServerRows[zone][row].szName;
    return {name, FieldLength(name, CServerRow::kNameSize)};
}

}  // namespace

std::string ShownServerName(std::string_view name)
{
    // Cuts at the first mark alone, so "a>b>c" gives "b>c".
    if (const auto mark = name.find('>'); mark != std::string_view::npos) name.remove_prefix(mark + 1);
    return std::string(WithoutTrailingStar(name));
}

std::string JoinedServerName(const CServerData& data) { return ShownServerName(JoinedRowName(data)); }

std::string JoinedServerListName(const CServerData& data) { return std::string(WithoutTrailingStar(JoinedRowName(data))); }
