// The waiting room's texts: its per-language string table (status lines, the help list, the chat filter
// names), the button tooltips and the channel table the joined server's name is looked up in.
#pragma once

#include <cstddef>

// Entries of the waiting room's string table used by the screen.
enum WaitText : int {
    kWaitTextRequestFailed = 0,
    kWaitTextFiltered = 3,
    kWaitTextHelpFirst = 5,
    kWaitTextHelpLast = 12,
    kWaitTextIgnoreToggled = 14,   // id, then entry 15 or 16
    kWaitTextIgnoreRemoved = 15,
    kWaitTextIgnoreAdded = 16,
    kWaitTextGoToRoom = 17,
    kWaitTextIgnoreCount = 18,
    kWaitTextLookingFor = 19,
    kWaitTextInWaitingRoom = 20,
    kWaitTextFriendHere = 21,
    kWaitTextBuddySearchDone = 22,
    kWaitTextGuildSearch = 23,
    kWaitTextUserHere = 24,
    kWaitTextGuildTextLength = 25,
    kWaitTextNotOnServer = 26,
    kWaitTextInRoom = 27,
    kWaitTextUserInRoom = 28,
    kWaitTextGuildSearchDone = 29,
    kWaitTextBadCommand = 30,
    kWaitTextNoMacros = 31,
    kWaitTextFilterName = 32,      // + filter 0..2
    kWaitTextFilterInfo = 35,      // + filter 0..2
    kWaitTextNoIgnoredAlias = 39,
    kWaitTextNoIgnoredId = 40,
};

inline constexpr int kWaitTextEntries = 60;
inline constexpr int kWaitChannels = 52;

// Entry `entry` (0..59) of the language's table; "" for an entry the table leaves empty or an index
// outside it. Every language reads the Chinese table, the only one the client ships.
const char* WaitString(int language, int entry);
// The text shown when the server accepted a player report. It sits just before entry 0 in the table,
// so it has its own name rather than a negative index.
const char* WaitReportAcceptedText(int language);
// The ignore-list message for `id`, which was added (`added`) or removed; the English table puts the
// verb first, the others the id first. Written into out (of outSize bytes), cut on a character.
void FormatIgnoreToggled(int language, const char* id, bool added, char* out, std::size_t outSize);

// Index of `name` in the channel table (the first equal entry), -1 when it is none of them.
int FindWaitChannel(const char* name);

// Tooltips of the buttons that have one (GBK): 退出, 商店, 创建, 服务器, 等待室.
inline constexpr const char* kWaitTipExit = "\xcd\xcb\xb3\xf6";
inline constexpr const char* kWaitTipShop = "\xc9\xcc\xb5\xea";
inline constexpr const char* kWaitTipCreate = "\xb4\xb4\xbd\xa8";
inline constexpr const char* kWaitTipServer = "\xb7\xfe\xce\xf1\xc6\xf7";
inline constexpr const char* kWaitTipRoomList = "\xb5\xc8\xb4\xfd\xca\xd2";
