// The lobby's texts in the client's code pages: grade names, the two-entry language table (board
// marquee, empty ranking date), the tooltips of the lobby, board, ranking and options buttons.
#pragma once

namespace lobbytext {

inline constexpr int kGrades = 13;
inline constexpr int kLanguages = 4;
inline constexpr int kLanguageChinese = 3;

// The name of grade g (0..12), null for any other grade.
const char* GradeName(int grade);
// Entry 0 of the language table: the message-board marquee; entry 1: shown for an empty ranking date.
// Languages outside 0..3 give the Chinese texts.
const char* BoardMarquee(int language);
const char* RankDateWorking(int language);

// Tooltips.
inline constexpr char kLogin[] = "\xB5\xC7\xC2\xBC";                  // 登录
inline constexpr char kExit[] = "\xCD\xCB\xB3\xF6";                   // 退出
inline constexpr char kNotice[] = "\xB9\xAB\xB8\xE6";                 // 公告
inline constexpr char kRanking[] = "\xC5\xC5\xD0\xD0";                // 排行
inline constexpr char kOptions[] = "\xD1\xA1\xCF\xEE";                // 选项
inline constexpr char kPublish[] = "\xB7\xA2\xB1\xED";                // 发表
inline constexpr char kPrevious[] = "\xC9\xCF\xD2\xBB\xB8\xF6";       // 上一个
inline constexpr char kNext[] = "\xCF\xC2\xD2\xBB\xB8\xF6";           // 下一个
inline constexpr char kSearch[] = "\xB2\xE9\xD5\xD2";                 // 查找
inline constexpr char kRefresh[] = "\xCB\xA2\xD0\xC2";                // 刷新
inline constexpr char kDelete[] = "\xC9\xBE\xB3\xFD";                 // 删除
inline constexpr char kEdit[] = "\xC9\xFD\xBC\xB6";                   // 升级
inline constexpr char kSend[] = "\xB7\xA2\xCB\xCD";                   // 发送
inline constexpr char kVibration[] = "\xD5\xF1\xB6\xAF";              // 振动
inline constexpr char kTeamColour[] = "\xB6\xD3\xCE\xE9\xD1\xD5\xC9\xAB";  // 队伍颜色
inline constexpr char kMusic[] = "\xD2\xF4\xC0\xD6";                  // 音乐
inline constexpr char kEffects[] = "\xD2\xF4\xD0\xA7";                // 音效

// Shown for a player without a guild.
inline constexpr char kNoGuild[] = "\xC3\xBB\xD3\xD0";                // 没有
// The ranking date's head: month and day.
inline constexpr char kRankDateFormat[] = "%2d\xD4\xC2 %2d\xC8\xD5   ";   // "%2d月 %2d日   "
// One value of the ranking date.
inline constexpr char kRankValueFormat[] = "  %7d  ";

}  // namespace lobbytext
