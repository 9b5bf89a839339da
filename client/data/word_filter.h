// The client's side of the word-filter library: loading its dictionary at start-up and the one check
// that chat lines, room titles, board posts and new names go through.
#pragma once

#include <string>

inline constexpr const char* kWordFilterFileName = "oxbelyp.dat";

enum class WordFilterLoad {
    Ready,
    NotLoaded,    // the file could not be read
    NotDecoded,   // the file is not a dictionary or is damaged
};

// ABuse_LoadDic, then ABuse_DecodeDic only when that succeeded, then ABuse_InitDic only when both did.
// Start-up ends the program on anything but Ready.
WordFilterLoad LoadWordFilter(const std::string& path);

// Nonzero when the text (zero-terminated, multibyte) contains a filtered word; 0 for a clean or null
// text. Window thread only.
int CheckAbuse(const char* text);
