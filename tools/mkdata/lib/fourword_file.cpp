/*
 * Lays words out in a table of four-byte slots and wraps the packed table in a file behind two
 * 32-bit fields.
 */
#include "tools/mkdata/lib/fourword_file.h"

#include <algorithm>

namespace datagen {

Bytes FourWordTable(const std::vector<std::string>& words)
{
    constexpr std::size_t kSlot = 4;
    Bytes table;
    for (const std::string& word : words) {
        // Words that no longer fit whole are left out.
        if (table.size() + kSlot > kFourWordTableBytes) break;
        PutBytes(table, TextField(word, kSlot));
    }
    return table;
}

Bytes BuildFourWordFile(const Bytes& table, std::optional<std::uint32_t> header)
{
    const Bytes used(table.begin(), table.begin() + static_cast<long>(std::min(table.size(), kFourWordTableBytes)));
    const Bytes packed = PackBlock(used);
    Bytes out;
    // Without a header from the caller, the first field is the table's size before packing.
    PutU32(out, header.value_or(static_cast<std::uint32_t>(used.size())));
    PutU32(out, static_cast<std::uint32_t>(packed.size()));
    PutBytes(out, packed);
    return out;
}

}  // namespace datagen
