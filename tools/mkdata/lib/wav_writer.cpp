/*
 * Makes a test tone from a WavSpec and hands it to datagen::BuildWaveFile, which lays out the
 * header and chunks. MakeWav works in memory; WriteWav stores its result on disk.
 */
#include "tools/mkdata/lib/wav_writer.h"

#include <cmath>
#include <fstream>
#include <numbers>

#include "tools/mkdata/lib/wave_file.h"

namespace {

constexpr double kAmplitude = 0.5;

}  // namespace

std::vector<std::uint8_t> MakeWav(const WavSpec& spec)
{
    // The product is taken in 64 bits because 44100 Hz for 100000 ms already exceeds 32. The
    // defaults give 22050 * 100 / 1000 = 2205 frames.
    const std::uint32_t frames = static_cast<std::uint32_t>(static_cast<std::uint64_t>(spec.rate) * spec.milliseconds / 1000);
    const std::uint16_t bytesPerSample = spec.bits == 8 ? 1 : 2;
    datagen::WaveFile wave;
    wave.formatTag = spec.formatTag;
    wave.channels = spec.channels;
    wave.sampleRate = spec.rate;
    wave.bitsPerSample = spec.bits;
    wave.dataChunk = spec.dataChunk;
    wave.declaredDataSize = spec.declaredDataSize;
    wave.samples.reserve(static_cast<std::size_t>(frames) * spec.channels * bytesPerSample);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = kAmplitude * std::sin(2.0 * std::numbers::pi * spec.toneHz * i / spec.rate);
        for (std::uint16_t c = 0; c < spec.channels; ++c) {
            // Samples of 8 bits are unsigned around 128, here 64 to 192 at half amplitude; 16-bit
            // ones are signed around 0.
            if (bytesPerSample == 1) datagen::PutU8(wave.samples, static_cast<std::uint8_t>(128 + std::lround(v * 127)));
            else datagen::PutI16(wave.samples, static_cast<std::int16_t>(std::lround(v * 32767)));
        }
    }
    return datagen::BuildWaveFile(wave);
}
bool WriteWav(const std::string& path, const WavSpec& spec, std::string* error)
{
    const std::vector<std::uint8_t> bytes = MakeWav(spec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed too, so this check also covers a path that can't be
    // opened.
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
