// Where the client finds a broker: ip.dat (3 zones x 6 records of 48 bytes, each value spread one bit
// per file byte at the settings' bit positions) and a random line of ip_china.dat, which replaces the
// record's address.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kBrokerAddressSize = 64;
inline constexpr int kIpDatZones = 3;
inline constexpr int kIpDatRecordsPerZone = 6;
inline constexpr int kIpDatRecordSize = 48;
inline constexpr int kIpDatFileSize = kIpDatZones * kIpDatRecordsPerZone * kIpDatRecordSize;   // 864
inline constexpr int kIpDatValueBytes = 8;   // file bytes per value, one bit in each
inline constexpr int kIpDatValues = 6;       // four address bytes and two further bytes

// One value from its 8 file bytes.
std::uint8_t DecodeIpDatValue(const std::uint8_t* bytes, const std::array<std::uint8_t, 8>& positions);

// The six values of a 48-byte record.
std::array<std::uint8_t, kIpDatValues> DecodeIpDatRecord(const std::uint8_t* record,
                                                         const std::array<std::uint8_t, 8>& positions);

// One random line of a small text file (at most 20 lines of at most 19 characters), cut at its first
// byte whose signed value is 20 or less. `quiet`: a missing file prints no debug line.
bool ReadRandomLine(const std::string& path, char* out, std::size_t outSize, bool quiet = false);

// A broker's text address and port for zone 0..2 (data folder's ip.dat and ip_china.dat). On failure
// `address` and `port` keep what they held.
bool GetBrokerAddress(int zone, char address[kBrokerAddressSize], int* port);
