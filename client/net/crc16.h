// CRC-16 with polynomial 0x1021, initial value 0, no reflection and no final XOR (the XMODEM
// parameters): the keyed checksum of enciphered message bodies.
#pragma once

#include <cstddef>
#include <cstdint>

// Continues `crc` over n bytes (start with 0).
std::uint16_t Crc16Continue(std::uint16_t crc, const std::uint8_t* data, std::size_t n);
// Continues `crc` over n zero bytes.
std::uint16_t Crc16ContinueZeros(std::uint16_t crc, std::size_t n);
// The CRC of n bytes of data followed by keylen bytes of key.
std::uint16_t CrcUpdate(const std::uint8_t* data, std::size_t n, const std::uint8_t* key, std::size_t keylen);
