// The word filter behind the library's exports: the dictionary's words and the matcher. Matching
// ignores the case of single-byte letters and starts only where a character starts, never on the
// second byte of a two-byte character (a byte with the top bit set starts one).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace abuse {

class WordFilter {
public:
    bool Load(const char* path);
    bool Decode();
    bool Init();
    bool Check(std::string_view text) const;

private:
    std::vector<std::uint8_t> m_file;
    std::string m_plain;
    bool m_decoded = false;
    std::vector<std::string> m_words;                       // folded
    std::array<std::vector<std::uint32_t>, 256> m_byFirst;  // word indexes by first byte
};

// Single-byte letters in lower case; two-byte characters unchanged.
std::string Fold(std::string_view text);

}  // namespace abuse
