#include "tools/mkdata/lib/wav_writer.h"

#include <cmath>
#include <fstream>
#include <numbers>

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

constexpr double kAmplitude = 0.5;

}  // namespace

std::vector<std::uint8_t> MakeWav(const WavSpec& spec)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(static_cast<std::uint64_t>(spec.rate) * spec.milliseconds / 1000);
    const std::uint16_t bytesPerSample = spec.bits == 8 ? 1 : 2;
    const std::uint16_t blockAlign = static_cast<std::uint16_t>(spec.channels * bytesPerSample);
    std::vector<std::uint8_t> samples;
    samples.reserve(static_cast<std::size_t>(frames) * blockAlign);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = kAmplitude * std::sin(2.0 * std::numbers::pi * spec.toneHz * i / spec.rate);
        for (std::uint16_t c = 0; c < spec.channels; ++c) {
            if (bytesPerSample == 1) samples.push_back(static_cast<std::uint8_t>(128 + std::lround(v * 127)));
            else Put16(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767))));
        }
    }

    std::vector<std::uint8_t> out;
    const std::uint32_t dataChunkBytes = spec.dataChunk ? 8 + static_cast<std::uint32_t>(samples.size()) : 0;
    PutTag(out, "RIFF");
    Put32(out, 4 + 8 + 16 + dataChunkBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, spec.formatTag);
    Put16(out, spec.channels);
    Put32(out, spec.rate);
    Put32(out, spec.rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, spec.bits);
    if (spec.dataChunk) {
        PutTag(out, "data");
        Put32(out, spec.declaredDataSize.value_or(static_cast<std::uint32_t>(samples.size())));
        out.insert(out.end(), samples.begin(), samples.end());
    }
    return out;
}

bool WriteWav(const std::string& path, const WavSpec& spec, std::string* error)
{
    const std::vector<std::uint8_t> bytes = MakeWav(spec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
