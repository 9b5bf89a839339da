/*
 * Picks a broker's address and port for a zone. GetBrokerAddress draws one of the zone's ip.dat
 * records, decodes it, and then has ReadRandomLine overwrite the address text with a line of
 * ip_china.dat. Both files are therefore required, and the record contributes at most the port,
 * when the profile asks for it.
 */
#include "client/net/broker_address.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "client/base/debug_print.h"
#include "client/variant/build_profile.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "client/base/game_settings.h"

namespace {

// Counts entries after splitting, so a line of 40 characters uses up three of them.
constexpr int kMaxLines = 20;
constexpr int kMaxLineChars = 19;
constexpr int kBrokerPortSpread = 3;
// The comparison is signed, so bytes from 0x80 up are negative and end the line just as CR and LF
// do.
constexpr signed char kLastCutByte = 20;

}  // namespace

std::uint8_t DecodeIpDatValue(const std::uint8_t* bytes, const std::array<std::uint8_t, 8>& positions)
{
    std::uint8_t value = 0;
    // File byte i supplies bit i of the value. With position 5 for i = 2, a byte of 0x20 gives
    // 0x20 >> 5 & 1 = 1 and sets bit 2, adding 4. The mask keeps the shift within 0 to 7.
    for (int i = 0; i < kIpDatValueBytes; ++i)
        if (bytes[i] >> (positions[static_cast<std::size_t>(i)] & 7) & 1) value |= static_cast<std::uint8_t>(1u << i);
    return value;
}

std::array<std::uint8_t, kIpDatValues> DecodeIpDatRecord(const std::uint8_t* record,
                                                         const std::array<std::uint8_t, 8>& positions)
{
    std::array<std::uint8_t, kIpDatValues> values{};
    for (int v = 0; v < kIpDatValues; ++v)
        values[static_cast<std::size_t>(v)] = DecodeIpDatValue(record + v * kIpDatValueBytes, positions);
    return values;
}

bool ReadRandomLine(const std::string& path, char* out, std::size_t outSize, bool quiet)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (!quiet) DebugPrint("\n%s File can't Open", path.c_str());
        return false;
    }
    char lines[kMaxLines][kMaxLineChars + 1] = {};
    int count = 0;
    // Lines longer than 19 characters are read on as further lines, as fgets with a 20-byte buffer does.
    while (count < kMaxLines && std::fgets(lines[count], sizeof lines[count], f)) ++count;
    std::fclose(f);
    // Past this check count is at least 1, which the modulo below needs, and out has room for its
    // zero.
    if (count == 0 || outSize == 0) return false;
    const char* line = lines[platform::Random() % count];
    std::size_t n = 0;
    while (line[n] && static_cast<signed char>(line[n]) > kLastCutByte && n + 1 < outSize) {
        out[n] = line[n];
        ++n;
    }
    out[n] = '\0';
    return true;
}

bool GetBrokerAddress(int zone, char address[kBrokerAddressSize], int* port)
{
    if (zone < 0 || zone >= kIpDatZones) return false;
    std::ifstream file(platform::DataPath("ip.dat"), std::ios::binary);
    if (!file) return false;
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() != static_cast<std::size_t>(kIpDatFileSize)) return false;

    // The exact size check above keeps this in range: zone 2, record 5 gives 240 + 576 = 816, and
    // its 48 bytes end at 864, the file's end.
    const int offset = (platform::Random() % kIpDatRecordsPerZone) * kIpDatRecordSize +
                       zone * kIpDatRecordsPerZone * kIpDatRecordSize;
    const auto values = DecodeIpDatRecord(data.data() + offset, CurrentSettings().ipDatBitPositions);
    char text[kBrokerAddressSize];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", values[0], values[1], values[2], values[3]);

    const bool fromRecord = Profile().brokerPortFromRecord;
    if (!ReadRandomLine(platform::DataPath("ip_china.dat"), text, sizeof text, fromRecord)) return false;
    // The outputs are written only here, after the last step that can fail. Record bytes 0x12 and
    // 0x34 would make port 0x1234, or 4660.
    std::snprintf(address, kBrokerAddressSize, "%s", text);
    *port = fromRecord ? (values[4] << 8 | values[5])
                       : CurrentSettings().brokerPortBase + platform::Random() % kBrokerPortSpread;
    DebugPrint("broker ip : %s port : %d \n", address, *port);
    return true;
}
