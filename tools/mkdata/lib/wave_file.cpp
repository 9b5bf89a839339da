/*
 * Makes a tone as a WaveFile and turns any WaveFile into RIFF bytes. BuildWaveFile copies the
 * header fields without checking them against the samples, so deliberately wrong files can be
 * built.
 */
#include "tools/mkdata/lib/wave_file.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace datagen {

WaveFile ToneWave(double frequency, int milliseconds, std::uint32_t sampleRate)
{
    constexpr double kAmplitude = 12000.0;
    WaveFile wave;
    wave.sampleRate = sampleRate;
    const int count = static_cast<int>(static_cast<long long>(sampleRate) * std::max(milliseconds, 0) / 1000);
    // At least 1, so the division below is never by zero. For 2205 samples the fade is 220 long
    // and the level falls from 1 to 1/220.
    const int fade = std::max(count / 10, 1);
    for (int i = 0; i < count; ++i) {
        const double level = i < count - fade ? 1.0 : static_cast<double>(count - i) / fade;
        const double v = kAmplitude * level * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
        PutI16(wave.samples, static_cast<std::int16_t>(std::lround(v)));
    }
    return wave;
}

Bytes BuildWaveFile(const WaveFile& wave)
{
    // Bits are rounded up to whole bytes: 16-bit stereo gives 2 * 2 = 4.
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(wave.channels * ((wave.bitsPerSample + 7) / 8));
    Bytes body;
    PutText(body, "WAVE");
    PutText(body, "fmt ");
    PutU32(body, 16);
    PutU16(body, wave.formatTag);
    PutU16(body, wave.channels);
    PutU32(body, wave.sampleRate);
    PutU32(body, wave.sampleRate * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, wave.bitsPerSample);
    PutBytes(body, wave.chunkBeforeData);
    if (wave.dataChunk) {
        PutText(body, "data");
        PutU32(body, wave.declaredDataSize.value_or(static_cast<std::uint32_t>(wave.samples.size())));
        PutBytes(body, wave.samples);
        // The pad byte is left out of the data chunk's own size but counts in the RIFF size below.
        if (wave.samples.size() % 2) PutU8(body, 0);   // chunks are padded to even length
    }
    Bytes out;
    PutText(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(body.size()));
    PutBytes(out, body);
    return out;
}

}  // namespace datagen
