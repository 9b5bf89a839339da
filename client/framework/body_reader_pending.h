// Interim big-endian body reader and builder for the server data parsers, to be replaced by the
// project's one checked reader and builder when they arrive (then this header is deleted). Every read
// checks that enough bytes remain; a read past the end fails, reads nothing and leaves the reader failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class CBodyReader {
public:
    CBodyReader(const void* body, std::size_t size)
        : m_pBody(static_cast<const std::uint8_t*>(body)), m_nSize(body ? size : 0)
    {
    }

    bool ReadU8(std::uint8_t& value)
    {
        if (!Take(1)) return false;
        value = m_pBody[m_nPos - 1];
        return true;
    }
    bool ReadU16(std::uint16_t& value)
    {
        if (!Take(2)) return false;
        const std::uint8_t* p = m_pBody + m_nPos - 2;
        value = static_cast<std::uint16_t>((p[0] << 8) | p[1]);
        return true;
    }
    bool ReadU32(std::uint32_t& value)
    {
        if (!Take(4)) return false;
        const std::uint8_t* p = m_pBody + m_nPos - 4;
        value = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        return true;
    }
    bool ReadBytes(void* out, std::size_t count)
    {
        if (!Take(count)) return false;
        if (count) std::memcpy(out, m_pBody + m_nPos - count, count);
        return true;
    }
    // A view of the next count bytes (valid while the body lives).
    bool ReadSpan(const std::uint8_t*& out, std::size_t count)
    {
        if (!Take(count)) return false;
        out = m_pBody + m_nPos - count;
        return true;
    }
    bool Skip(std::size_t count) { return Take(count); }

    std::size_t Remaining() const { return m_bFailed ? 0 : m_nSize - m_nPos; }
    std::size_t Offset() const { return m_nPos; }
    bool Failed() const { return m_bFailed; }

private:
    bool Take(std::size_t count)
    {
        if (m_bFailed || count > m_nSize - m_nPos) {
            m_bFailed = true;
            return false;
        }
        m_nPos += count;
        return true;
    }

    const std::uint8_t* m_pBody;
    std::size_t m_nSize;
    std::size_t m_nPos = 0;
    bool m_bFailed = false;
};

// Builds a body in network byte order (tests and the test peer).
class CBodyBuilder {
public:
    CBodyBuilder& U8(unsigned value)
    {
        m_aBytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    CBodyBuilder& U16(unsigned value)
    {
        U8(value >> 8);
        return U8(value);
    }
    CBodyBuilder& U32(std::uint32_t value)
    {
        U16(value >> 16);
        return U16(value & 0xFFFFu);
    }
    // A text in a field of width bytes, padded with zeros (or cut to the width).
    CBodyBuilder& Text(std::string_view text, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        return *this;
    }
    CBodyBuilder& Bytes(std::string_view bytes)
    {
        for (const char c : bytes) U8(static_cast<std::uint8_t>(c));
        return *this;
    }
    const std::vector<std::uint8_t>& Data() const { return m_aBytes; }
    const std::uint8_t* Body() const { return m_aBytes.data(); }
    std::size_t Size() const { return m_aBytes.size(); }

private:
    std::vector<std::uint8_t> m_aBytes;
};
