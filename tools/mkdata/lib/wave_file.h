// Writer of .wav files: a RIFF header, the 16-byte format block at byte 20 and a "data" chunk,
// optionally with another chunk before the data or without any data chunk (for error cases).
#pragma once

#include <cstdint>
#include <optional>

#include "tools/mkdata/lib/data_file.h"

namespace datagen {

struct WaveFile {
    std::uint16_t formatTag = 1;                   // 1 = PCM
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 22050;
    std::uint16_t bitsPerSample = 16;
    Bytes samples;                                 // the sample data as stored
    Bytes chunkBeforeData;                         // a whole chunk (id, size, body) put before "data"
    bool dataChunk = true;
    std::optional<std::uint32_t> declaredDataSize;  // the size written after "data" (default: the real one)
};

// A sine tone, 16-bit mono, fading out over its last tenth.
WaveFile ToneWave(double frequency, int milliseconds, std::uint32_t sampleRate = 22050);
Bytes BuildWaveFile(const WaveFile& wave);

}  // namespace datagen
