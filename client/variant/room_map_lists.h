// The map lists of the room's map drop-down list, one per program, in the client's code page: an English
// name padded with blanks and a Chinese name. Index 0 picks a random map; the list's size is the map
// count the room sets on every entry.
#pragma once

#include <string_view>

// The first program's twenty maps.
inline constexpr std::string_view kFirstProgramRoomMaps[] = {
    "Random stage           \xcb\xe6\xbb\xfa\xb5\xd8\xcd\xbc",                // 随机地图
    "The fantastic land     \xc3\xce\xbb\xc3\xb4\xf3\xc2\xbd",                // 梦幻大陆
    "The valley of city     \xb1\xf9\xb7\xe2\xcf\xaa\xb9\xc8",                // 冰封溪谷
    "The sky                \xcc\xec\xbf\xd5\xd6\xae\xb3\xc7",                // 天空之城
    "The heaven             \xc6\xe6\xbb\xc3\xcf\xc9\xbe\xb3",                // 奇幻仙境
    "The single log bridge    \xb6\xc0\xc4\xbe\xc7\xc5",                      // 独木桥
    "The sphinx             \xb9\xc5\xc0\xcf\xb0\xa3\xbc\xb0",                // 古老埃及
    "The railroad           \xd4\xc6\xcf\xf6\xcc\xfa\xb9\xec",                // 云霄铁轨
    "The pirate ship        \xba\xa3\xb5\xc1\xd5\xbd\xbd\xa2",                // 海盗战舰
    "The templer            \xc9\xf1\xca\xa5\xb5\xee\xcc\xc3",                // 神圣殿堂
    "The night              \xb0\xb5\xd2\xb9\xd6\xae\xc9\xab",                // 暗夜之色
    "The factory            \xb8\xd6\xcc\xfa\xb9\xa4\xb3\xa7",                // 钢铁工厂
    "The cave               \xc9\xf1\xc3\xd8\xb6\xb4\xd1\xa8",                // 神秘洞穴
    "The legend of Dodad    \xc8\xc8\xd1\xaa\xd6\xae\xb6\xbc",                // 热血之都
    "The Christmas garden   \xca\xa5\xb5\xae\xbb\xa8\xd4\xb0",                // 圣诞花园
    "The artificial satellite \xcc\xab\xbf\xd5\xb1\xa4\xc0\xdd",              // 太空堡垒
    "The culture            \xb9\xe2\xc3\xa2\xd6\xae\xc9\xf1",                // 光芒之神
    "The broken city        \xca\xa7\xc2\xe4\xb3\xc7\xca\xd0",                // 失落城市
    "The big bridge         \xb4\xf3\xc7\xc5\xd6\xae\xd5\xbd",                // 大桥之战
    "The yamato ship        \xc4\xfe\xbe\xb2\xb8\xdb\xcd\xe5",                // 宁静港湾
};

// The second program's eighteen maps: the first thirteen of the first program, then its own five.
inline constexpr std::string_view kSecondProgramRoomMaps[] = {
    kFirstProgramRoomMaps[0],  kFirstProgramRoomMaps[1],  kFirstProgramRoomMaps[2],  kFirstProgramRoomMaps[3],
    kFirstProgramRoomMaps[4],  kFirstProgramRoomMaps[5],  kFirstProgramRoomMaps[6],  kFirstProgramRoomMaps[7],
    kFirstProgramRoomMaps[8],  kFirstProgramRoomMaps[9],  kFirstProgramRoomMaps[10], kFirstProgramRoomMaps[11],
    kFirstProgramRoomMaps[12],
    "The beauty             \xb7\xe7\xbb\xaa\xbe\xf8\xb4\xfa",                // 风华绝代
    "The small space        \xcc\xab\xbf\xd5\xd0\xa1\xb1\xa4",                // 太空小堡
    " The blessing bridge    \xb8\xa3\xd7\xd6\xb4\xf3\xc7\xc5 ",              // 福字大桥
    "The grass graveyard    \xb2\xdd\xd4\xad\xb7\xd8\xb3\xa1",                // 草原坟场
    "The factory II         \xb8\xd6\xcc\xfa\xb6\xfe\xb3\xa7",                // 钢铁二厂
};
