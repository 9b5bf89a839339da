// Data folders of the engine tests: the library's fonts and pictures, and small dictionaries written by
// mkdata from lists. Texts are Big5 bytes; the scripts of wenlex_drive give them in hex.
#pragma once

#include <filesystem>
#include <string>

namespace enginetest {

// Radical codes: "zz" (record 0, never learns), "a" (three candidates), "b", "c" (ten), "ab" and
// "abcde" (one each), "dd" (a word of two characters, then one character).
std::string RadicalList();
// Phonetic readings: "xx" (record 0) and "su3" with 140 candidates A440, A441, ...
std::string PhoneticList();
// Follow-ups: a dummy record 0, then A4E9 -> B0EA A4E5 B6A1, and A441 -> A442.
std::string PhraseList();

constexpr int kPhoneticCandidates = 140;

// Writes DIR/wenlex: the readable font and plain pictures of the input-method tests, and the three
// dictionaries through `mkdata ime-dict`. False (with a message) when mkdata failed.
bool WriteEngineData(const std::filesystem::path& dir, std::string& error);

// Hex of a text, as the scripts write it.
std::string Hex(const std::string& bytes);
// `count` copies of `text`.
std::string Repeat(const std::string& text, int count);

}  // namespace enginetest
