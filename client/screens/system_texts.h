// The system texts the room, the waiting room and the play screen show in their chat areas: eight
// entries for each of the four languages (0 Korean, 1 English, 2 Japanese, 3 Chinese; the client runs
// with 3), each in its language's code page.
#pragma once

#include <string_view>

inline constexpr int kSystemTextLanguages = 4;
inline constexpr int kSystemTexts = 8;

// Entries by what they say.
inline constexpr int kSysTextReportTaken = 0;      // a player report was registered
inline constexpr int kSysTextReportFailed = 1;     // a player report could not be handled
inline constexpr int kSysTextReportSending = 2;
inline constexpr int kSysTextReportTwice = 3;
inline constexpr int kSysTextAbusive = 4;          // the word filter refused a line
inline constexpr int kSysTextReportKey = 5;
inline constexpr int kSysTextBadCommand = 6;       // the server refused a command
inline constexpr int kSysTextNoMacros = 7;         // chat macros are refused for the run

extern const char* const g_apszSysText[kSystemTextLanguages][kSystemTexts];

// Entry `entry` of `language`; empty for a language or entry outside the table.
std::string_view SystemText(int language, int entry);
