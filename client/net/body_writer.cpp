/*
 * Builds a message body by claiming room through Reserve and then filling it. Reserve alone
 * advances the size, and once it has refused a request it refuses all later ones until Reset, so a
 * body never continues behind a gap.
 */
#include "client/net/body_writer.h"

#include <cstring>

std::uint8_t* CBodyWriter::Reserve(std::size_t n)
{
    if (m_bFailed || n > Remaining()) {
        m_bFailed = true;
        return nullptr;
    }
    std::uint8_t* p = m_pBuffer + m_nSize;
    m_nSize += n;
    return p;
}

bool CBodyWriter::PutU16(std::uint16_t value)
{
    // High byte first whatever the machine's byte order: 0x1234 is stored as 0x12, 0x34.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return PutBytes(bytes, sizeof bytes);
}

bool CBodyWriter::PutU32(std::uint32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    return PutBytes(bytes, sizeof bytes);
}

bool CBodyWriter::PutBytes(const void* data, std::size_t n)
{
    std::uint8_t* p = Reserve(n);
    if (!p) return false;
    // An empty text may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n) std::memcpy(p, data, n);
    return true;
}

bool CBodyWriter::PutZeros(std::size_t n)
{
    std::uint8_t* p = Reserve(n);
    if (!p) return false;
    if (n) std::memset(p, 0, n);
    return true;
}

bool CBodyWriter::PutText(std::string_view text, std::size_t fieldSize, char pad)
{
    // Claims the whole field at once, so "abc" in a field of 5 takes three text bytes and two pad
    // bytes.
    std::uint8_t* p = Reserve(fieldSize);
    if (!p) return false;
    const std::size_t length = TextPrefixLength(text, fieldSize);
    if (length) std::memcpy(p, text.data(), length);
    std::memset(p + length, static_cast<unsigned char>(pad), fieldSize - length);
    return true;
}

bool CBodyWriter::PutString(std::string_view text)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    return PutBytes(text.data(), text.size());
}
