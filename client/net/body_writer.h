// Appends the fields of a message body to a fixed buffer, numbers in network byte order. An append
// that does not fit is refused whole (nothing is written) and marks the writer failed; a message whose
// body had a field refused is never sent. Every message of the client is built through one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/base/wire_text.h"

class CBodyWriter {
public:
    CBodyWriter(void* buffer, std::size_t capacity)
        : m_pBuffer(static_cast<std::uint8_t*>(buffer)), m_nCapacity(capacity) {}

    bool PutU8(std::uint8_t value) { return PutBytes(&value, 1); }
    bool PutU16(std::uint16_t value);
    bool PutU32(std::uint32_t value);
    bool PutI8(std::int8_t value) { return PutU8(static_cast<std::uint8_t>(value)); }
    bool PutI16(std::int16_t value) { return PutU16(static_cast<std::uint16_t>(value)); }
    bool PutI32(std::int32_t value) { return PutU32(static_cast<std::uint32_t>(value)); }
    bool PutBytes(const void* data, std::size_t n);
    bool PutZeros(std::size_t n);

    // A fixed text field: the text up to its first zero, cut on a character boundary when longer than
    // the field (a two-byte character never loses its second byte), then `pad` bytes up to fieldSize.
    bool PutText(std::string_view text, std::size_t fieldSize, char pad = 0);
    // The text's bytes up to its first zero, without padding (texts whose length is the body's rest).
    bool PutString(std::string_view text);

    std::size_t Size() const { return m_nSize; }
    std::size_t Capacity() const { return m_nCapacity; }
    std::size_t Remaining() const { return m_nCapacity - m_nSize; }
    bool Failed() const { return m_bFailed; }
    const std::uint8_t* Data() const { return m_pBuffer; }
    // Refuses the message without writing (a field its builder could not make).
    void MarkFailed() { m_bFailed = true; }
    // Empty and no longer failed; the bytes already written are left as they are.
    void Reset()
    {
        m_nSize = 0;
        m_bFailed = false;
    }

private:
    // Room for n more bytes at the end, or null (and failed) when they do not fit.
    std::uint8_t* Reserve(std::size_t n);

    std::uint8_t* m_pBuffer;
    std::size_t m_nCapacity;
    std::size_t m_nSize = 0;
    bool m_bFailed = false;
};

