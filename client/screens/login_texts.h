// The login screen's text table: 24 entries for each of the four languages (0 Korean, 1 English,
// 2 Japanese, 3 Chinese), in each language's code page. Entries 0 and 7 are formats (the client version
// word, the server name); the others are plain lines.
#pragma once

inline constexpr int kLoginTextEntries = 24;
inline constexpr int kLoginLanguages = 4;

enum : int {
    kLoginTextVersion = 0,
    kLoginTextChecking = 1,
    kLoginTextServer = 7,
    kLoginTextConnecting = 8,
    kLoginTextWait = 9,
    kLoginTextReconnecting = 10,
    kLoginTextInitialising = 11,
    kLoginTextWelcome1 = 15,
    kLoginTextWelcome2 = 16,
    kLoginTextWelcome3 = 17,
};

// Entry `entry` of language `language`; "" for an unused entry or either index out of range.
const char* LoginText(int language, int entry);
