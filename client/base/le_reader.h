// Bounded little-endian reads from the bytes of a file: every read checks that enough bytes remain, and
// a failed read marks the reader failed instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class CLeReader {
public:
    explicit CLeReader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    bool Ok() const { return m_bOk; }
    std::size_t Remaining() const { return m_Bytes.size() - m_uPos; }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)); }
    std::int16_t I16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(Take(2))); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // The next n bytes, or an empty span (and the reader failed) when fewer remain.
    std::span<const std::uint8_t> Bytes(std::size_t n)
    {
        if (!m_bOk || n > Remaining()) {
            m_bOk = false;
            return {};
        }
        const auto out = m_Bytes.subspan(m_uPos, n);
        m_uPos += n;
        return out;
    }

private:
    std::uint64_t Take(std::size_t n)
    {
        const auto bytes = Bytes(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        return v;
    }

    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_uPos = 0;
    bool m_bOk = true;
};
