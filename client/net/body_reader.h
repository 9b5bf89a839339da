// Reads the fields of a received message body, numbers in network byte order. Every read checks that
// enough bytes remain: one that does not reads nothing, gives zeros (an empty text), and marks the
// reader failed; after that every read fails too, so a parser may read a whole record and test
// Failed() once. No parser indexes a raw body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How a fixed text field ends besides its first zero byte.
enum class TextCut {
    None,
    // A two-byte character (a byte with the top bit set and the byte after it) split by the field's end
    // is dropped.
    SplitCharacter,
};

class CBodyReader {
public:
    CBodyReader(const void* data, std::size_t size)
        : m_pData(static_cast<const std::uint8_t*>(data)), m_nSize(data ? size : 0) {}

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int8_t ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }

    // n raw bytes into out; false (out untouched) when fewer remain.
    bool ReadBytes(void* out, std::size_t n);
    bool Skip(std::size_t n);

    // A fixed text field of `fieldSize` bytes: its bytes up to the first zero, into `out`, which holds
    // fieldSize + 1 bytes and is always zero-terminated (empty when the read fails).
    bool ReadText(char* out, std::size_t fieldSize, TextCut cut = TextCut::None);
    // The same into an array of fieldSize + 1 chars: `char name[13]; reader.ReadText(name);`.
    template <std::size_t N>
    bool ReadText(char (&out)[N], TextCut cut = TextCut::None)
    {
        static_assert(N > 1);
        return ReadText(out, N - 1, cut);
    }
    std::string ReadTextString(std::size_t fieldSize, TextCut cut = TextCut::None);

    std::size_t Remaining() const { return m_nSize - m_nOffset; }
    std::size_t Offset() const { return m_nOffset; }
    std::size_t Size() const { return m_nSize; }
    bool Failed() const { return m_bFailed; }
    // The unread rest (valid while the body is).
    const std::uint8_t* Rest() const { return m_pData + m_nOffset; }

private:
    // The next n bytes, or null (and failed) when fewer remain.
    const std::uint8_t* Take(std::size_t n);

    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nOffset = 0;
    bool m_bFailed = false;
};
