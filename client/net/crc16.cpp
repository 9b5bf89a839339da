/*
 * Computes the checksum a byte at a time from a table built at compile time. The running value is
 * the whole state, so data can be fed in pieces, which is how CrcUpdate chains the key behind the
 * data.
 */
#include "client/net/crc16.h"

#include <array>

namespace {

constexpr std::uint16_t kPolynomial = 0x1021;

constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // For i = 1, seven shifts take 0x0100 to 0x8000, and the eighth pushes the top bit out and
        // leaves 0x1021.
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

std::uint16_t Step(std::uint16_t crc, std::uint8_t byte)
{
    return static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ byte) & 0xFF]);
}

}  // namespace

std::uint16_t Crc16Continue(std::uint16_t crc, const std::uint8_t* data, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) crc = Step(crc, data[i]);
    return crc;
}

std::uint16_t Crc16ContinueZeros(std::uint16_t crc, std::size_t n)
{
    // Gives the same result as a buffer of n zeros, without needing one.
    for (std::size_t i = 0; i < n; ++i) crc = Step(crc, 0);
    return crc;
}

std::uint16_t CrcUpdate(const std::uint8_t* data, std::size_t n, const std::uint8_t* key, std::size_t keylen)
{
    return Crc16Continue(Crc16Continue(0, data, n), key, keylen);
}
