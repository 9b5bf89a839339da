// Writers of the start-up files: ip.dat (18 broker records of 48 bytes, every value spread one bit
// per file byte in the settings' bit layout), ip_china.dat (broker addresses, one per line) and
// zone.dat (the zone index).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

inline constexpr int kIpDatZones = 3;
inline constexpr int kIpDatRecordsPerZone = 6;
inline constexpr int kIpDatRecordBytes = 48;      // six values of eight file bytes
inline constexpr int kIpDatSize = kIpDatZones * kIpDatRecordsPerZone * kIpDatRecordBytes;   // 864

struct BrokerRecord {
    std::array<std::uint8_t, 4> address{127, 0, 0, 1};
    std::uint16_t port = 41810;
};

// Records in file order (zone 0's six first); fewer than 18 repeat from the first. Bit i of each
// value goes to bit bitPositions[i] of its i-th file byte; the other bits are noise from noiseSeed.
Bytes BuildIpDat(const std::vector<BrokerRecord>& records, const std::array<std::uint8_t, 8>& bitPositions,
                 std::uint32_t noiseSeed = 1);
// The record at the file offset, read back with the same layout (for checks).
BrokerRecord ReadIpDatRecord(const Bytes& file, std::size_t offset, const std::array<std::uint8_t, 8>& bitPositions);
// Text lines with CR LF line ends.
Bytes BuildTextLines(const std::vector<std::string>& lines);
Bytes BuildZoneDat(std::int32_t zone);

}  // namespace datagen
