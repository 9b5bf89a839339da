/*
 * Builds the bytes of the start-up files in memory and leaves writing them to the caller.
 * BuildIpDat spreads each broker value over eight noise bytes, one bit in each, and
 * ReadIpDatRecord gathers the bits again. The two agree only when given the same bit positions,
 * since the file doesn't record them.
 */
#include "tools/mkdata/lib/startup_files.h"

#include "platform/random.h"

namespace datagen {
namespace {

constexpr int kValuesPerRecord = 6;   // four address bytes, port high byte, port low byte
constexpr int kBitsPerValue = 8;

}  // namespace

Bytes BuildIpDat(const std::vector<BrokerRecord>& records, const std::array<std::uint8_t, 8>& bitPositions,
                 std::uint32_t noiseSeed)
{
    Bytes out(kIpDatSize);
    platform::RandomGenerator noise(noiseSeed);
    // Noise fills all 864 bytes first, so an empty record list still gives a full-size file.
    for (auto& b : out) b = static_cast<std::uint8_t>(noise.Next());
    if (records.empty()) return out;
    for (int r = 0; r < kIpDatZones * kIpDatRecordsPerZone; ++r) {
        const BrokerRecord& rec = records[static_cast<std::size_t>(r) % records.size()];
        const std::uint8_t values[kValuesPerRecord] = {rec.address[0], rec.address[1], rec.address[2], rec.address[3],
                                                       static_cast<std::uint8_t>(rec.port >> 8),
                                                       static_cast<std::uint8_t>(rec.port & 0xFF)};
        for (int v = 0; v < kValuesPerRecord; ++v) {
            for (int bit = 0; bit < kBitsPerValue; ++bit) {
                // Example: port 41810 is 0xA352, so in record 1 the low byte 0x52 takes file bytes
                // 88 to 95, and its set bit 1 lands in byte 89.
                std::uint8_t& b = out[static_cast<std::size_t>(r * kIpDatRecordBytes + v * kBitsPerValue + bit)];
                const int at = bitPositions[static_cast<std::size_t>(bit)] & 7;
                // Clears and sets one bit, keeping the other seven as noise. Positions may repeat,
                // because each value bit has a file byte of its own.
                b = static_cast<std::uint8_t>((b & ~(1u << at)) | (((values[v] >> bit) & 1u) << at));
            }
        }
    }
    return out;
}

BrokerRecord ReadIpDatRecord(const Bytes& file, std::size_t offset, const std::array<std::uint8_t, 8>& bitPositions)
{
    std::uint8_t values[kValuesPerRecord] = {};
    for (int v = 0; v < kValuesPerRecord; ++v)
        for (int bit = 0; bit < kBitsPerValue; ++bit) {
            const std::size_t at = offset + static_cast<std::size_t>(v * kBitsPerValue + bit);
            // Bits past the end of the file read as 0, so a short file gives zero values rather
            // than an error.
            if (at < file.size() && ((file[at] >> (bitPositions[static_cast<std::size_t>(bit)] & 7)) & 1))
                values[v] = static_cast<std::uint8_t>(values[v] | (1u << bit));
        }
    BrokerRecord r;
    r.address = {values[0], values[1], values[2], values[3]};
    r.port = static_cast<std::uint16_t>(values[4] << 8 | values[5]);
    return r;
}

Bytes BuildTextLines(const std::vector<std::string>& lines)
{
    Bytes out;
    for (const std::string& line : lines) {
        PutText(out, line);
        PutText(out, "\r\n");
    }
    return out;
}

Bytes BuildZoneDat(std::int32_t zone)
{
    Bytes out;
    PutI32(out, zone);
    return out;
}

}  // namespace datagen
