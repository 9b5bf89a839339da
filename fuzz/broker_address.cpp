// The broker lookup's files on arbitrary bytes: the same bytes as ip_china.dat (a random line of it)
// and as ip.dat (decoded when exactly 864 bytes long, as the lookup reads it).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "client/net/broker_address.h"
#include "platform/paths.h"
#include "client/base/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = [] {
        const auto made = std::filesystem::temp_directory_path() / ("qvfuzz-" + std::to_string(std::random_device{}()));
        std::error_code error;
        std::filesystem::create_directories(made, error);
        return made.string();
    }();
    platform::SetDataFolder(folder);
    for (const char* name : {"ip.dat", "ip_china.dat"}) {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!f) return 0;
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    char line[kBrokerAddressSize] = {};
    (void)ReadRandomLine(folder + "/ip_china.dat", line, sizeof line, true);
    char address[kBrokerAddressSize] = {};
    int port = 0;
    for (int zone = -1; zone <= kIpDatZones; ++zone) (void)GetBrokerAddress(zone, address, &port);
    return 0;
}
