// The word-filter dictionary file ("oxbelyp.dat"): the filtered words, one a line, in the client's
// multibyte code page, lightly encoded so the list is not readable as it stands.
//
//   offset 0   4 bytes  "ABDC"
//          4   1 byte   format version (1)
//          5   1 byte   key
//          6   u32      payload length (big-endian)
//         10   u16      16-bit sum of the decoded payload bytes (big-endian)
//         12   payload  byte i = plain byte i XOR (key + 59 x i) mod 256
//
// The plain text is the words joined by "\n". Header only: the library decodes, the data generator
// encodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace abuse {

inline constexpr char kMagic[4] = {'A', 'B', 'D', 'C'};
inline constexpr std::uint8_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kMaxPayload = 4u << 20;   // far above any real word list
inline constexpr std::uint8_t kKeyStep = 59;

inline std::uint8_t MaskByte(std::uint8_t key, std::size_t i)
{
    return static_cast<std::uint8_t>(key + kKeyStep * i);
}

inline std::vector<std::uint8_t> EncodeDictionary(const std::vector<std::string>& words, std::uint8_t key)
{
    std::string plain;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) plain += '\n';
        plain += words[i];
    }
    std::uint16_t sum = 0;
    for (const char c : plain) sum = static_cast<std::uint16_t>(sum + static_cast<std::uint8_t>(c));
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    out.push_back(key);
    const std::uint32_t size = static_cast<std::uint32_t>(plain.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.push_back(static_cast<std::uint8_t>(sum >> 8));
    out.push_back(static_cast<std::uint8_t>(sum));
    for (std::size_t i = 0; i < plain.size(); ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ MaskByte(key, i)));
    return out;
}

// False for a file that is not a dictionary of this format or whose sum does not match.
inline bool DecodeDictionary(const std::uint8_t* data, std::size_t size, std::string& plain)
{
    if (size < kHeaderSize || std::string_view(reinterpret_cast<const char*>(data), 4) != std::string_view(kMagic, 4) ||
        data[4] != kVersion)
        return false;
    const std::uint8_t key = data[5];
    const std::size_t length = static_cast<std::size_t>(data[6]) << 24 | static_cast<std::size_t>(data[7]) << 16 |
                               static_cast<std::size_t>(data[8]) << 8 | data[9];
    const std::uint16_t expected = static_cast<std::uint16_t>(data[10] << 8 | data[11]);
    if (length > kMaxPayload || length != size - kHeaderSize) return false;
    std::string text(length, '\0');
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = static_cast<std::uint8_t>(data[kHeaderSize + i] ^ MaskByte(key, i));
        text[i] = static_cast<char>(byte);
        sum = static_cast<std::uint16_t>(sum + byte);
    }
    if (sum != expected) return false;
    plain = std::move(text);
    return true;
}

}  // namespace abuse
