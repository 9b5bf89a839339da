// The resource-package reader on arbitrary bytes: every entry it hands out lies inside the package.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "ime/base/resource/resource_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> package(data, size);
    CResourcePackage reader;
    // The names the libraries ask for, and the first directory entry's own name so matches happen.
    std::string names[] = {"wenlex\\ime1.img", "WENLEX\\TAIWAN-12-12.FNT", ""};
    if (size > 4) names[2].assign(reinterpret_cast<const char*>(data) + 4, std::min<std::size_t>(size - 4, 255));
    names[2].resize(std::strlen(names[2].c_str()));
    unsigned sum = 0;
    for (const std::string& name : names) {
        int length = -1;
        const std::uint8_t* entry = reader.ReadEntryFrom(package, name, &length);
        if (!entry) continue;
        for (int i = 0; i < length; ++i) sum += entry[i];
    }
    return sum == 0xFFFFFFFFu ? 1 : 0;
}
