// Scan codes (keyboard scan code set 1) of the keys the input method acts on, and the bytes of its key
// tables: a key's entry is kKeyDown while it is held and kKeyUp after it went up.
#pragma once

#include <cstdint>

namespace imescan {

inline constexpr std::uint8_t kKeyDown = 0x80;
inline constexpr std::uint8_t kKeyUp = 0x08;

inline constexpr int kEsc = 1;
inline constexpr int kDigit1 = 2;   // the digit row: 1..9 are scans 2..10, 0 is 11
inline constexpr int kDigit9 = 10;
inline constexpr int kBackspace = 14;
inline constexpr int kEnter = 28;
inline constexpr int kCtrl = 29;
inline constexpr int kLeftShift = 42;
inline constexpr int kC = 46;
inline constexpr int kV = 47;
inline constexpr int kRightShift = 54;
inline constexpr int kSpace = 57;
inline constexpr int kCapsLock = 58;
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;

// A key and the character it types.
struct ScanChar {
    int scan;
    char c;
};

// Symbols typed with a Shift key held, in the order they are tried; the same in the Latin modes and in
// both composition engines.
inline constexpr ScanChar kShiftedSymbols[] = {
    {41, '~'}, {2, '!'},  {3, '@'},  {4, '#'},  {5, '$'},  {6, '%'},  {7, '^'},  {8, '&'},  {9, '*'},  {10, '('},
    {11, ')'}, {12, '_'}, {13, '+'}, {43, '|'}, {26, '{'}, {27, '}'}, {39, ':'}, {40, '"'}, {51, '<'}, {52, '>'},
    {53, '?'}};

}  // namespace imescan
