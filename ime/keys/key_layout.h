// Keyboard layout of the two key handlers: which key letter each scan code gives, and the symbol (a
// two-byte Big5 string) each key letter stands for in the phonetic and the radical-code method.
#pragma once

namespace keylayout {

inline constexpr int kScanBackspace = 14;
inline constexpr int kScanCtrl = 29;
inline constexpr int kScanSpace = 57;

// Key letter of a scan code for the phonetic handler (digits, letters and punctuation) or the
// radical-code handler (letters only); 0 for other keys.
char PhoneticKeyLetter(int scan);
char RadicalKeyLetter(int scan);

// Big5 bytes (lead, trail) of a key letter's symbol; null for letters without one.
const unsigned char* PhoneticSymbol(char letter);
const unsigned char* RadicalSymbol(char letter);

// Classes of the phonetic keys.
bool IsPhoneticInitial(char letter);
bool IsPhoneticMedialOrFinal(char letter);
bool IsPhoneticTone(char letter);
// Whether a medial may be followed by a final.
bool IsAllowedPhoneticPair(char medial, char final);

}  // namespace keylayout
