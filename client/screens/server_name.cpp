#include "client/screens/server_name.h"

#include "client/app/game_app.h"
#include "client/base/text_field.h"
#include "client/server_data/server_data.h"

std::string ShownServerName(std::string_view name)
{
    if (const auto mark = name.find('>'); mark != std::string_view::npos) name.remove_prefix(mark + 1);
    if (!name.empty() && name.back() == '*') name.remove_suffix(1);
    return std::string(name);
}

std::string JoinedServerName(const CServerData& data)
{
    const int zone = g_iZone, row = data.m_iServerIndex;
    if (zone < 0 || zone >= CServerData::kZones || row < 0 || row >= CServerData::kServerRows) return {};
    const char* name = data.m_aServerRows[zone][row].szName;
    return ShownServerName(std::string_view(name, FieldLength(name, CServerRow::kNameSize)));
}
