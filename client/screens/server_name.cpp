#include "client/screens/server_name.h"

#include "client/base/text_field.h"
#include "client/server_data/server_data.h"

std::string_view JoinedServerRowName(const CServerData& data, int zone)
{
    const int row = data.m_iServerIndex;
    if (zone < 0 || zone >= CServerData::kZones || row < 0 || row >= CServerData::kServerRows) return {};
    const char* name = data.m_aServerRows[zone][row].szName;
    return {name, FieldLength(name, CServerRow::kNameSize)};
}

std::string WithoutTrailingStar(std::string_view name)
{
    if (!name.empty() && name.back() == '*') name.remove_suffix(1);
    return std::string(name);
}

std::string ShownServerName(std::string_view name)
{
    if (const auto arrow = name.find('>'); arrow != std::string_view::npos) name.remove_prefix(arrow + 1);
    return WithoutTrailingStar(name);
}
