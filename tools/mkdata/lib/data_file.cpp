/*
 * Builds file contents in memory by appending fields to a Bytes vector, lowest byte first whatever
 * the host's byte order, and writes the finished bytes to disk.
 */
#include "tools/mkdata/lib/data_file.h"

#include <algorithm>
#include <fstream>

#include "client/data/lzh_codec.h"

namespace datagen {

void PutU8(Bytes& out, std::uint8_t v) { out.push_back(v); }

void PutU16(Bytes& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The cast keeps the two's complement bits: -2 is stored as FE FF.
void PutI16(Bytes& out, std::int16_t v) { PutU16(out, static_cast<std::uint16_t>(v)); }

void PutU32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutI32(Bytes& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }

void PutBytes(Bytes& out, std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

Bytes PackBlock(std::span<const std::uint8_t> bytes)
{
    CLzhCodec codec;
    return codec.Compress(bytes);
}

Bytes TextField(std::string_view text, std::size_t size)
{
    Bytes field(size, 0);
    // Text of `size` bytes or more fills the field and leaves no closing zero.
    std::copy_n(text.begin(), std::min(text.size(), size), field.begin());
    return field;
}

bool WriteDataFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    // A folder that cannot be made is not reported here; opening the file then fails.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush brings a failed write of buffered bytes to light before true is returned.
    if (!out || !out.flush()) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace datagen
