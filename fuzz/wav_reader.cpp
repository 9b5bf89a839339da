// The wave reader on arbitrary bytes: it refuses or clamps, and never reads past the end.
#include <cstdint>
#include <span>

#include "client/sound/wav_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    if (const auto wav = ReadWav(file)) {
        if (wav->offset > size || wav->size > size - wav->offset) __builtin_trap();
        // Touch every sample byte the reader hands out.
        std::uint8_t sum = 0;
        for (const std::uint8_t b : file.subspan(wav->offset, wav->size)) sum = static_cast<std::uint8_t>(sum + b);
        (void)sum;
    }
    return 0;
}
