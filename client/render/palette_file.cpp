/*
 * Parses a palette file front to back through one reader: the kind, the 256 entries and, for two
 * of the kinds, a packed block that the caller's codec expands into blend tables.
 */
#include "client/render/palette_file.h"

#include "platform/le_reader.h"
#include "client/data/lzh_codec.h"

namespace {

constexpr std::uint8_t kOneTable = 1;     // blend table 1 only
constexpr std::uint8_t kThreeTables = 2;  // blend tables 0, 1 and 2

}  // namespace

std::optional<PalFile> ReadPalFile(std::span<const std::uint8_t> file, CLzhCodec& codec)
{
    platform::LeReader in(file);
    PalFile out;
    out.kind = in.U8();
    for (PaletteEntry& entry : out.palette) {
        entry.r = in.U8();
        entry.g = in.U8();
        entry.b = in.U8();
        entry.flags = in.U8();
    }
    if (!in.Ok()) return std::nullopt;
    if (out.kind != kOneTable && out.kind != kThreeTables) return out;

    const std::uint32_t packed = in.U32();
    const auto source = in.Bytes(packed);
    // Tested before the resize, so a packed size running past the file ends here without
    // unpacking.
    if (!in.Ok()) return std::nullopt;
    // Kind 1 yields 65536 bytes from table 1 on, kind 2 yields 196608 bytes from table 0 on.
    out.firstTable = out.kind == kOneTable ? 1 : 0;
    out.blend.resize(out.kind == kOneTable ? kBlendTableBytes : kBlendTableBytes * kBlendTableCount);
    codec.Decompress(out.blend.data(), source.data(), source.size(), out.blend.size());
    return out;
}
