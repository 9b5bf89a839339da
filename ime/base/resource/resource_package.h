// Reader of the input-method resource packages (wenlex\ime.img, wenlex\ime.fnt): a count, a directory of
// 264-byte entries (name, offset, length) and the entries' data. Every read is checked against the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class CResourcePackage {
public:
    static constexpr int kNameSize = 256;
    static constexpr int kDirectoryEntrySize = kNameSize + 8;

    // The bytes of the first entry named `name` (ignoring case) in the package file `packagePath`
    // ("wenlex\ime.img"), or null. The bytes stay owned by this object until the next successful read.
    const std::uint8_t* ReadEntry(std::string_view packagePath, std::string_view name, int* length);
    // The same as a span; nothing when there is no such entry.
    std::optional<std::span<const std::uint8_t>> ReadEntry(std::string_view packagePath, std::string_view name);
    // The same over a package held in memory.
    const std::uint8_t* ReadEntryFrom(std::span<const std::uint8_t> package, std::string_view name, int* length);

    int Count() const { return m_iCount; }

private:
    template <class Source>
    const std::uint8_t* Read(Source& source, std::string_view name, int* length);

    int m_iCount = 0;
    std::vector<std::uint8_t> m_abData;
};
