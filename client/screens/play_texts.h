// The play screen's own texts and tables in the client's code page: the battle text table in the four
// languages, the bonus of each stage, the music titles, the item names and the speed labels. A lookup by
// a number from the server or a file gives an empty text (or 0) outside its table.
#pragma once

#include <string_view>

namespace playtext {

// Entries of the battle text table used by the play screen.
enum BattleTextEntry : int {
    kReportTaken = 0,        // S_LGIN_SYSTEXT selector 0
    kReportFailed = 1,       // any other selector
    kAbusiveLine = 4,        // the word filter refused a line
    kIgnoreLine = 6,         // "%s ... '%s'": the name and the word of entry 7 or 8 (English: the word first)
    kReinstated = 7,
    kCutOff = 8,
    kIgnoreCount = 9,        // "%d" ignored names
    kBadCommand = 10,        // a command reply beginning with 'E'
    kMacroRefused = 11,
    kNoAlias = 12,
    kNoIgnoredId = 13,
};
inline constexpr int kLanguageEnglish = 1;

// The entry in the language (0 Korean, 1 English, 2 Japanese, 3 Chinese; any other: Chinese); empty for
// an entry the play screen does not use.
const char* BattleText(int language, int entry);

// The bonus points of a stage (0 for stages from 20 on).
int StageBonus(int stage);
// The title of a music number 0..17.
std::string_view MusicTitle(int bgm);
// The name of an item id 1..36 (the tooltips).
std::string_view ItemName(int id);
// "普通速度( x 1 )" and "特快速度( x 1.33 )" for game speeds 0 and 1.
std::string_view GameSpeedLabel(int speed);

// The tooltips of the play screen's buttons.
inline constexpr const char* kTipExit = "\xCD\xCB\xB3\xF6";                  // 退出
inline constexpr const char* kTipWeapon1 = "\xD2\xBB\xB0\xE3\xCE\xE4\xC6\xF7";  // 一般武器
inline constexpr const char* kTipWeapon2 = "\xCC\xD8\xCA\xE2\xCE\xE4\xC6\xF7";  // 特殊武器
inline constexpr const char* kTipPublicChat = "\xB9\xAB\xBF\xAA\xC1\xC4\xCC\xEC";  // 公开聊天
inline constexpr const char* kTipTeamChat = "\xD0\xA1\xB6\xD3\xC1\xC4\xCC\xEC";    // 小队聊天
inline constexpr const char* kTipMiniMap = "\xC3\xD4\xC4\xE3\xB5\xD8\xCD\xBC";     // 迷你地图
inline constexpr const char* kTipSkip = "\xCC\xF8\xB9\xFD";                       // 跳过

inline constexpr const char* kBonusFormat = "\xBD\xB1\xC0\xF8\xB5\xE3\xCA\xFD : %02d";  // 奖励点数 : %02d
inline constexpr const char* kCentreHint = "\xC8\xC3\xD7\xD4\xBC\xBA\xCC\xB9\xBF\xCB\xBE\xD3\xD6\xD0[Ctrl+C]";  // 让自己坦克居中[Ctrl+C]
inline constexpr const char* kTeamBonusMark = " + \xA5\xE1";  // " + メ"
inline constexpr const char* kDoubleRing = ", Cring X 2";
inline constexpr const char* kHiddenStage = "Hidden Stage";
inline constexpr const char* kNotifyPrefix = "[   Notify   ]";

}  // namespace playtext
