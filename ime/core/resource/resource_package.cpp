/*
 * Finds one named entry in a package file and returns its bytes. The file starts with a 4-byte
 * count, then one directory record for each entry: a 256-byte name, the data's offset from the
 * file start and its size. The numbers are little-endian. The file is opened, searched and closed
 * within each call, so nothing but the last entry read is kept.
 */
#include "ime/core/resource/resource_package.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr long kNameBytes = 256;
constexpr long kDirEntryBytes = kNameBytes + 8;

// Package names are written as folder\name; the folder sits below the working folder.
std::string HostPath(const char* package)
{
    std::string path = package;
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::int32_t ReadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

}  // namespace

// Leaves length untouched on failure, so callers set it beforehand. A failed read also keeps the
// bytes of the previous entry.
const std::uint8_t* CResourcePackage::ReadEntry(const char* package, const char* entry, std::int32_t* length)
{
    std::FILE* file = std::fopen(HostPath(package).c_str(), "rb");
    if (!file) return nullptr;
    const std::uint8_t* result = nullptr;
    std::uint8_t head[4];
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long fileSize = std::ftell(file);
        std::rewind(file);
        if (std::fread(head, 1, 4, file) == 4) {
            const long count = ReadI32(head);
            // The directory must fit in the file before memory is reserved for it: 2 entries need
            // 4 + 2 * 264 = 532 bytes.
            if (count >= 0 && 4 + count * kDirEntryBytes <= fileSize) {
                std::vector<std::uint8_t> dir(static_cast<std::size_t>(count * kDirEntryBytes));
                if (std::fread(dir.data(), 1, dir.size(), file) == dir.size()) {
                    for (long i = 0; i < count; ++i) {
                        const std::uint8_t* d = dir.data() + i * kDirEntryBytes;
                        // The extra zero byte ends a name that fills all 256 bytes.
                        char name[kNameBytes + 1] = {};
                        std::memcpy(name, d, kNameBytes);
                        if (strcasecmp(name, entry) != 0) continue;
                        const long offset = ReadI32(d + kNameBytes);
                        const long size = ReadI32(d + kNameBytes + 4);
                        // Subtracting from fileSize avoids adding two numbers taken from the file.
                        // The first entry of that name decides: if its range is bad, no later one
                        // is tried.
                        if (offset < 0 || size < 0 || offset > fileSize || size > fileSize - offset) break;
                        std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
                        if (std::fseek(file, offset, SEEK_SET) == 0 &&
                            std::fread(data.data(), 1, data.size(), file) == data.size()) {
                            m_abyData = std::move(data);
                            if (length) *length = static_cast<std::int32_t>(size);
                            result = m_abyData.data();
                        }
                        break;
                    }
                }
            }
        }
    }
    std::fclose(file);
    return result;
}
