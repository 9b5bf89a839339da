// Reads little-endian numbers and byte runs from the bytes of a file. Every read checks that enough
// bytes remain: one that does not reads nothing, gives zeros (an empty span), and marks the reader
// failed; after that every read fails too, so a reader of a whole record may test Failed() once.
// Header only, so the input-method libraries and the tools use it without linking the platform layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class LeReader {
public:
    explicit LeReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    LeReader(const std::uint8_t* data, std::size_t size) : m_bytes(data, data ? size : 0) {}

    std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Take(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Take(4)); }
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // The next n bytes, or an empty span (and the reader failed) when fewer remain.
    std::span<const std::uint8_t> Bytes(std::size_t n)
    {
        if (m_failed || n > Remaining()) {
            m_failed = true;
            return {};
        }
        const auto out = m_bytes.subspan(m_offset, n);
        m_offset += n;
        return out;
    }
    bool Skip(std::size_t n) { return Bytes(n).size() == n && !m_failed; }
    // Moves to `offset` from the start of the bytes; an offset past the end fails the reader.
    bool Seek(std::size_t offset)
    {
        if (m_failed || offset > m_bytes.size()) {
            m_failed = true;
            return false;
        }
        m_offset = offset;
        return true;
    }

    bool Failed() const { return m_failed; }
    bool Ok() const { return !m_failed; }
    std::size_t Offset() const { return m_offset; }
    std::size_t Size() const { return m_bytes.size(); }
    std::size_t Remaining() const { return m_bytes.size() - m_offset; }

    // One number at a fixed place of a record known to hold it (0 when it does not).
    static std::int32_t I32At(std::span<const std::uint8_t> bytes, std::size_t offset)
    {
        LeReader in(bytes);
        in.Seek(offset);
        return in.I32();
    }
    static std::uint16_t U16At(std::span<const std::uint8_t> bytes, std::size_t offset)
    {
        LeReader in(bytes);
        in.Seek(offset);
        return in.U16();
    }

private:
    std::uint32_t Take(std::size_t n)
    {
        const auto bytes = Bytes(n);
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
        return v;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

}  // namespace platform
