// What the radical-code (mode 3) and the phonetic (mode 4) composition engines do differently: the key
// handler and dictionary they ask, how many candidates a segment the dictionary gives, and the keys of
// each step. The engine's steps are one code path over one of the two profiles.
#pragma once

#include <span>

#include "ime/base/scan_codes.h"

using EngineKey = imescan::ScanChar;

// States of a key handler as the engine reads them.
inline constexpr int kKeyHandlerTyping = 1;      // a code is being typed
inline constexpr int kKeyHandlerConfirmed = 2;   // a code the dictionary knows was confirmed
inline constexpr int kKeyHandlerSettled = 3;     // set by the engine; the handler's next message clears it

struct EngineProfile {
    // Key handler.
    int (*keyState)();
    int (*setKeyState)(int state);
    const char* (*confirmedCode)();
    const char* (*typedCode)();
    // Dictionary.
    const char* (*firstCandidate)(const char* code);
    int (*findSegments)(const char* codes, const char (*syllables)[8]);
    int (*segmentCount)();
    const char* (*candidateTable)();
    int (*learn)(const int* chosen);
    int tableCandidates;   // candidates a segment in the dictionary's result table

    // Symbols without Shift (with Shift both take imescan::kShiftedSymbols): while composing and in segment choice, and in the two windows (where the
    // digits choose).
    std::span<const EngineKey> composeSymbols;
    std::span<const EngineKey> windowSymbols;
    // Keys that commit the conversion and go on typing: in segment choice, and in the two windows.
    std::span<const int> choiceTypingKeys;
    std::span<const int> windowTypingKeys;

    bool spaceIsBlank;     // Space with a composition inserts a blank (else it converts)
    int lookupScan;        // key that converts a composition
    int openWindowScan;    // key that opens the candidate window in segment choice, besides Space
    bool followUpSegmentKeys;   // Left and Right act in the follow-up window
};

extern const EngineProfile kRadicalEngine;
extern const EngineProfile kPhoneticEngine;
