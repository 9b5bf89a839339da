#include "tools/mkdata/lib/startup_data.h"

#include <cmath>
#include <cstring>
#include <fstream>

#include "client/framework/broker_address.h"
#include "client/variant/build_profile.h"
#include "platform/random.h"
#include "tools/mkdata/lib/ime_demo.h"
#include "tools/mkdata/lib/word_filter_dictionary.h"

namespace {

constexpr std::uint8_t kWordFilterKey = 0x5D;
constexpr int kRotationSteps = 360;
constexpr double kPi = 3.14159265358979323846;
// The updater stand-in: a program that ends at once.
constexpr const char* kUpdaterScript = "#!/bin/sh\nexit 0\n";

bool WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    return WriteBytes(path, bytes.data(), bytes.size(), error);
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> BuildIpDat(const std::array<std::uint8_t, 4>& address, int port,
                                     const std::array<std::uint8_t, 8>& bitPositions)
{
    std::vector<std::uint8_t> data(kIpDatFileSize);
    platform::RandomGenerator filler(static_cast<std::uint32_t>(port));
    const std::uint8_t values[kIpDatValues] = {address[0], address[1], address[2], address[3],
                                                static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port)};
    // The bits that carry nothing get varying filler, so the layout cannot be read off the file.
    for (int record = 0; record < kIpDatZones * kIpDatRecordsPerZone; ++record)
        for (int v = 0; v < kIpDatValues; ++v)
            EncodeIpDatValue(values[v], data.data() + record * kIpDatRecordSize + v * kIpDatValueBytes, bitPositions,
                             static_cast<std::uint8_t>(filler.Next()));
    return data;
}

std::vector<std::uint8_t> BuildRotationTables()
{
    std::vector<std::uint8_t> out;
    for (int table = 0; table < 2; ++table)
        for (int n = 0; n < kRotationSteps; ++n) {
            const double angle = n * kPi / 180.0;
            const float value = static_cast<float>(table == 0 ? std::sin(angle) : std::cos(angle));
            std::uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            PutU32(out, bits);
        }
    return out;
}

bool WriteStartupData(const std::filesystem::path& dir, const StartupDataOptions& options, std::string& error)
{
    std::error_code fsError;
    std::filesystem::create_directories(dir, fsError);
    if (fsError) {
        error = "cannot make " + dir.string();
        return false;
    }
    if (!WriteBytes(dir / "ip.dat", BuildIpDat(options.address, options.port, options.bitPositions), error))
        return false;
    const std::string line = std::to_string(options.address[0]) + "." + std::to_string(options.address[1]) + "." +
                             std::to_string(options.address[2]) + "." + std::to_string(options.address[3]) + "\r\n";
    if (!WriteBytes(dir / "ip_china.dat", line.data(), line.size(), error)) return false;
    if (!WriteWordFilterDictionary((dir / "oxbelyp.dat").string(), {"fuck"}, kWordFilterKey, error)) return false;

    if (!WriteBytes(dir / "zul.dat", kUpdaterScript, std::strlen(kUpdaterScript), error)) return false;
    std::filesystem::permissions(dir / "zul.dat", std::filesystem::perms::owner_all, fsError);

    if (options.fourWord) {
        // Header word, then a packed size of 0: an empty table.
        std::vector<std::uint8_t> fourWord;
        PutU32(fourWord, 0);
        PutU32(fourWord, 0);
        if (!WriteBytes(dir / "fourword.dat", fourWord, error)) return false;
    }
    if (!WriteBytes(dir / "tfdata.dat", BuildRotationTables(), error)) return false;

    // The second program refuses to start unless its map files have their exact sizes.
    for (std::size_t i = 0; i < kHalcyraProfile.requiredMapFileCount; ++i) {
        const RequiredFile& file = kHalcyraProfile.requiredMapFiles[i];
        const std::vector<std::uint8_t> zeros(file.size);
        if (!WriteBytes(dir / std::string(file.name), zeros, error)) return false;
    }

    if (options.ime && std::filesystem::exists(kUnifontHexPath) && !WriteImeDemo(dir, kUnifontHexPath, error))
        return false;
    return true;
}
