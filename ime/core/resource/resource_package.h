// Reader of the input-method resource packages (wenlex\ime.img, wenlex\ime.fnt): a directory of named
// entries followed by their data. Entry names are compared without regard to case.
#pragma once

#include <cstdint>
#include <vector>

class CResourcePackage {
public:
    // The entry's bytes (owned by this object until the next read) or null; its length in `length`.
    const std::uint8_t* ReadEntry(const char* package, const char* entry, std::int32_t* length);

private:
    std::vector<std::uint8_t> m_abyData;
};
