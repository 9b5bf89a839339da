// DES (FIPS 46) for the packet cipher: key schedule and single 8-byte blocks; key parity is ignored.
// The client only enciphers; the test peer deciphers with the same schedule.
#pragma once

#include <array>
#include <cstdint>

// The 16 round keys of one DES key (48 bits each, in the low bits).
using DesSubkeys = std::array<std::uint64_t, 16>;

DesSubkeys DesKeySchedule(const std::uint8_t key[8]);
void DesEncryptBlock(const DesSubkeys& subkeys, const std::uint8_t in[8], std::uint8_t out[8]);
void DesDecryptBlock(const DesSubkeys& subkeys, const std::uint8_t in[8], std::uint8_t out[8]);
