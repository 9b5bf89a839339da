// The codec's decoder on hostile streams: the first two bytes give the unpacked size (up to 64 KB),
// the rest is the packed stream. The output buffer is exactly that size, so any write past it shows.
#include <cstdint>
#include <vector>

#include "client/data/lzh_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::size_t outLen = static_cast<std::size_t>(data[0]) << 8 | data[1];
    std::vector<std::uint8_t> out(outLen);
    static CLzhCodec codec;
    codec.Decompress(out.data(), data + 2, size - 2, outLen);
    return 0;
}
