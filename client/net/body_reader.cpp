/*
 * Steps through a message body with one offset that Take alone moves. The typed reads, ReadBytes,
 * Skip and ReadText all get their bytes from Take, so its bounds check and sticky failure flag
 * cover them all.
 */
#include "client/net/body_reader.h"

#include <cstring>

const std::uint8_t* CBodyReader::Take(std::size_t n)
{
    // Comparing n with what remains, instead of adding it to the offset, cannot overflow for a
    // huge n.
    if (m_bFailed || n > Remaining()) {
        m_bFailed = true;
        return nullptr;
    }
    const std::uint8_t* p = m_pData + m_nOffset;
    m_nOffset += n;
    return p;
}

std::uint8_t CBodyReader::ReadU8()
{
    const std::uint8_t* p = Take(1);
    return p ? p[0] : 0;
}

std::uint16_t CBodyReader::ReadU16()
{
    const std::uint8_t* p = Take(2);
    return p ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : 0;
}

std::uint32_t CBodyReader::ReadU32()
{
    const std::uint8_t* p = Take(4);
    if (!p) return 0;
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

bool CBodyReader::ReadBytes(void* out, std::size_t n)
{
    const std::uint8_t* p = Take(n);
    if (!p) return false;
    if (n) std::memcpy(out, p, n);
    return true;
}

bool CBodyReader::Skip(std::size_t n) { return Take(n) != nullptr; }

bool CBodyReader::ReadText(char* out, std::size_t fieldSize, TextCut cut)
{
    // Set before Take, so a failed read still leaves an empty text.
    out[0] = 0;
    const std::uint8_t* p = Take(fieldSize);
    if (!p) return false;
    std::size_t length = 0;
    while (length < fieldSize && p[length] != 0) {
        // Walk whole characters, so that only a first byte whose second byte lies past the field ends it.
        if (cut == TextCut::SplitCharacter && (p[length] & 0x80)) {
            // In a 12-byte field a first byte at index 11 has no partner, so the text ends with
            // length 11.
            if (length + 1 >= fieldSize) break;
            // A first byte followed by zero counts alone, and the loop then stops at that zero.
            length += p[length + 1] != 0 ? 2 : 1;
            continue;
        }
        ++length;
    }
    std::memcpy(out, p, length);
    out[length] = 0;
    return true;
}

std::string CBodyReader::ReadTextString(std::size_t fieldSize, TextCut cut)
{
    std::string text(fieldSize + 1, '\0');
    ReadText(text.data(), fieldSize, cut);
    text.resize(std::strlen(text.c_str()));
    return text;
}
