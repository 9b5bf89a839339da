// The room's own texts in the client's code page: the names of the three settings, the tooltips of its
// buttons and the status texts of its player rows. Lookups by a setting's value give an empty text for a
// value outside the table (the second program keeps such values as they arrive).
#pragma once

#include <span>
#include <string_view>

// "普通战", "超级战", "队长战", "特殊武器战": normal, super, boss, special weapons.
std::span<const std::string_view> GameModeNames();
// "普通速度", "特快速度": normal and fast.
std::span<const std::string_view> GameSpeedNames();
// "开启组队伤害", "关闭组队伤害": team damage on and off.
std::span<const std::string_view> TeamDamageNames();

// The entry `value` of a name table; empty outside it.
std::string_view SettingName(std::span<const std::string_view> names, int value);

inline constexpr const char* kRoomTipExit = "\xcd\xcb\xb3\xf6";                   // 退出
inline constexpr const char* kRoomTipShop = "\xc9\xcc\xb5\xea";                   // 商店
inline constexpr const char* kRoomTipTitle = "\xb7\xbf\xbc\xe4\xc3\xfb";          // 房间名
inline constexpr const char* kRoomTipStart = "\xbf\xaa\xca\xbc";                  // 开始
// The Start button of a player who became master in the room.
inline constexpr const char* kRoomTipStartGame = "\xbf\xaa\xca\xbc\xd3\xce\xcf\xb7";  // 开始游戏
inline constexpr const char* kRoomTipReady = "\xd7\xbc\xb1\xb8\xcd\xea\xb1\xcf";  // 准备完毕
inline constexpr const char* kRoomTipItems = "\xb5\xc0\xbe\xdf";                  // 道具

inline constexpr const char* kRoomStatusShop = "In the store";
inline constexpr const char* kRoomStatusGame = "Now gaming";
inline constexpr const char* kRoomStatusResult = "In the result";
