/*
 * Maps keyboard scan codes to key letters, and key letters to two-byte Big5 symbols, for the
 * phonetic and the radical-code layout. A caller goes from scan code to letter and then to symbol
 * or class; a key outside the layout yields 0, and a letter without a symbol yields null. The
 * functions read constant tables and keep no state, so they can be called in any order.
 */
#include "ime/keys/key_layout.h"

#include <cstring>
#include <string_view>

namespace keylayout {

namespace {

struct SymbolEntry {
    char letter;
    unsigned char big5[2];
};

// Standard Zhuyin layout.
constexpr SymbolEntry kPhoneticSymbols[] = {
    {'1', {0xA3, 0x74}}, {'q', {0xA3, 0x75}}, {'a', {0xA3, 0x76}}, {'z', {0xA3, 0x77}}, {'2', {0xA3, 0x78}},
    {'w', {0xA3, 0x79}}, {'s', {0xA3, 0x7A}}, {'x', {0xA3, 0x7B}}, {'e', {0xA3, 0x7C}}, {'d', {0xA3, 0x7D}},
    {'c', {0xA3, 0x7E}}, {'r', {0xA3, 0xA1}}, {'f', {0xA3, 0xA2}}, {'v', {0xA3, 0xA3}}, {'5', {0xA3, 0xA4}},
    {'t', {0xA3, 0xA5}}, {'g', {0xA3, 0xA6}}, {'b', {0xA3, 0xA7}}, {'y', {0xA3, 0xA8}}, {'h', {0xA3, 0xA9}},
    {'n', {0xA3, 0xAA}},
    {'u', {0xA3, 0xB8}}, {'j', {0xA3, 0xB9}}, {'m', {0xA3, 0xBA}},
    {'8', {0xA3, 0xAB}}, {'i', {0xA3, 0xAC}}, {'k', {0xA3, 0xAD}}, {',', {0xA3, 0xAE}}, {'9', {0xA3, 0xAF}},
    {'o', {0xA3, 0xB0}}, {'l', {0xA3, 0xB1}}, {'.', {0xA3, 0xB2}}, {'0', {0xA3, 0xB3}}, {'p', {0xA3, 0xB4}},
    {';', {0xA3, 0xB5}}, {'/', {0xA3, 0xB6}}, {'-', {0xA3, 0xB7}},
    {'6', {0xA3, 0xBD}}, {'3', {0xA3, 0xBE}}, {'4', {0xA3, 0xBF}}, {'7', {0xA3, 0xBB}},
};

// Cangjie radicals a..z.
constexpr unsigned char kRadicalSymbols[26][2] = {
    {0xA4, 0xEA}, {0xA4, 0xEB}, {0xAA, 0xF7}, {0xA4, 0xEC}, {0xA4, 0xF4}, {0xA4, 0xF5}, {0xA4, 0x67},
    {0xA6, 0xCB}, {0xA4, 0xE0}, {0xA4, 0x51}, {0xA4, 0x6A}, {0xA4, 0xA4}, {0xA4, 0x40}, {0xA4, 0x7D},
    {0xA4, 0x48}, {0xA4, 0xDF}, {0xA4, 0xE2}, {0xA4, 0x66}, {0xA4, 0x72}, {0xA4, 0xDC}, {0xA4, 0x73},
    {0xA4, 0x6B}, {0xA5, 0xD0}, {0xC3, 0xF8}, {0xA4, 0x52}, {0xAD, 0xAB},
};

// The three class strings do not overlap and together hold exactly the letters of
// kPhoneticSymbols, so a new key needs an entry there and a place in one of them.
constexpr std::string_view kInitials = "1qaz2wsxedcrfv5tgbyhn";
constexpr std::string_view kMedialsAndFinals = "ujm8ik,9ol.0p;/-";
constexpr std::string_view kTones = "3467";

struct PairRow {
    char medial;
    std::string_view finals;
};
constexpr PairRow kAllowedPairs[] = {{'u', "8i,9l.0p;/"}, {'j', "8i9o0p;/"}, {'m', ",0p/"}};

bool Contains(std::string_view set, char letter) { return letter != 0 && set.find(letter) != std::string_view::npos; }

}  // namespace

// The tests follow the keyboard rows, each string indexed by the distance from the row's first
// scan code: scan 5 gives index 3, '4'.
char PhoneticKeyLetter(int scan)
{
    if (scan >= 2 && scan <= 11) return "1234567890"[scan - 2];
    if (scan == 12) return '-';
    if (scan >= 16 && scan <= 25) return "qwertyuiop"[scan - 16];
    if (scan >= 30 && scan <= 39) return "asdfghjkl;"[scan - 30];
    if (scan >= 44 && scan <= 53) return "zxcvbnm,./"[scan - 44];
    return 0;
}

char RadicalKeyLetter(int scan)
{
    if (scan >= 16 && scan <= 25) return "qwertyuiop"[scan - 16];
    // Stops one short of the phonetic row, since scan 39 is ';' and no radical.
    if (scan >= 30 && scan <= 38) return "asdfghjkl"[scan - 30];
    if (scan >= 44 && scan <= 50) return "zxcvbnm"[scan - 44];
    return 0;
}

// Points at two bytes in a constant table with no terminating zero, so copy exactly two and do not
// treat them as a C string; RadicalSymbol does the same.
const unsigned char* PhoneticSymbol(char letter)
{
    for (const SymbolEntry& entry : kPhoneticSymbols) {
        if (entry.letter == letter) return entry.big5;
    }
    return nullptr;
}

const unsigned char* RadicalSymbol(char letter)
{
    // Guards the index below: 'c' reads entry 2, while capitals, digits and 0 give null.
    if (letter < 'a' || letter > 'z') return nullptr;
    return kRadicalSymbols[letter - 'a'];
}

bool IsPhoneticInitial(char letter) { return Contains(kInitials, letter); }
bool IsPhoneticMedialOrFinal(char letter) { return Contains(kMedialsAndFinals, letter); }
bool IsPhoneticTone(char letter) { return Contains(kTones, letter); }

// The order of the arguments matters: 'm' then '0' is allowed, '0' then 'm' is not, because only
// u, j and m have a row.
bool IsAllowedPhoneticPair(char medial, char final)
{
    for (const PairRow& row : kAllowedPairs) {
        if (row.medial == medial) return Contains(row.finals, final);
    }
    return false;
}

}  // namespace keylayout
