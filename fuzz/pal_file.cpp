// Palette files: a damaged file is recognised, a whole one unpacks exactly its blend tables.
#include <cstdint>
#include <span>

#include "client/data/lzh_codec.h"
#include "client/render/palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CLzhCodec codec;
    const auto pal = ReadPalFile(std::span(data, size), codec);
    if (pal && !pal->blend.empty() && pal->blend.size() != kBlendTableBytes &&
        pal->blend.size() != kBlendTableBytes * kBlendTableCount) {
        __builtin_trap();
    }
    return 0;
}
