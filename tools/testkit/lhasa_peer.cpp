/*
 * Decodes in one call by letting the library pull packed bytes through a callback until the
 * requested length is reached or the data ends.
 */
#include "tools/testkit/lhasa_peer.h"

#include <lhasa.h>

#include <algorithm>
#include <cstring>

namespace lhasapeer {
namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Hands over what is left when len asks for more, and 0 at the end of the input, so the decoder
// cannot read past the span.
std::size_t ReadCallback(void* buf, std::size_t len, void* user)
{
    auto* source = static_cast<Source*>(user);
    const std::size_t n = std::min(len, source->bytes.size() - source->pos);
    if (n) std::memcpy(buf, source->bytes.data() + source->pos, n);
    source->pos += n;
    return n;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Decode(std::span<const std::uint8_t> packed, std::size_t outLen)
{
    char method[] = "-lh5-";
    LHADecoderType* type = lha_decoder_for_name(method);
    if (!type) return std::nullopt;
    Source source{packed};
    LHADecoder* decoder = lha_decoder_new(type, ReadCallback, &source, outLen);
    if (!decoder) return std::nullopt;
    std::vector<std::uint8_t> out(outLen);
    std::size_t got = 0;
    while (got < outLen) {
        const std::size_t n = lha_decoder_read(decoder, out.data() + got, outLen - got);
        // A read may return fewer bytes than asked; only 0 ends the loop early, and the length
        // check below then rejects the partial output.
        if (n == 0) break;
        got += n;
    }
    lha_decoder_free(decoder);
    if (got != outLen) return std::nullopt;
    return out;
}

}  // namespace lhasapeer
