/*
 * Opens a file at its end to learn its size, then rewinds and fills a buffer of exactly that size.
 */
#include "client/framework/file_bytes.h"

#include <fstream>

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and gives an empty vector, not nullopt.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}
