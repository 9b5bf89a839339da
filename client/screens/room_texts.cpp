/*
 * Serves the room's setting names from constant tables, where a setting's value is the index of
 * its name. The views point at string literals, so they stay valid for the whole run.
 */
#include "client/screens/room_texts.h"

namespace {

constexpr std::string_view kModeNames[] = {
    "\xc6\xd5\xcd\xa8\xd5\xbd",                  // 普通战
    "\xb3\xac\xbc\xb6\xd5\xbd",                  // 超级战
    "\xb6\xd3\xb3\xa4\xd5\xbd",                  // 队长战
    "\xcc\xd8\xca\xe2\xce\xe4\xc6\xf7\xd5\xbd",  // 特殊武器战
};
constexpr std::string_view kSpeedNames[] = {
    "\xc6\xd5\xcd\xa8\xcb\xd9\xb6\xc8",  // 普通速度
    "\xcc\xd8\xbf\xec\xcb\xd9\xb6\xc8",  // 特快速度
};
// Value 0 means on and 1 means off here, so the order must stay.
constexpr std::string_view kDamageNames[] = {
    "\xbf\xaa\xc6\xf4\xd7\xe9\xb6\xd3\xc9\xcb\xba\xa6",  // 开启组队伤害
    "\xb9\xd8\xb1\xd5\xd7\xe9\xb6\xd3\xc9\xcb\xba\xa6",  // 关闭组队伤害
};

}  // namespace

std::span<const std::string_view> GameModeNames() { return kModeNames; }
std::span<const std::string_view> GameSpeedNames() { return kSpeedNames; }
std::span<const std::string_view> TeamDamageNames() { return kDamageNames; }

std::string_view SettingName(std::span<const std::string_view> names, int value)
{
    // Among the four modes, 3 gives the last name; 4 and -1 give an empty view.
    if (value < 0 || static_cast<std::size_t>(value) >= names.size()) return {};
    return names[static_cast<std::size_t>(value)];
}
