/*
 * Reads the format fields at a fixed place, accepts only PCM, then searches for the sample data
 * and returns its position instead of a copy, so the caller must keep the file bytes.
 */
#include "client/sound/wav_reader.h"

#include <algorithm>

#include "platform/le_reader.h"

namespace {

constexpr std::size_t kFormatOffset = 20;
constexpr char kDataTag[4] = {'d', 'a', 't', 'a'};

}  // namespace

std::optional<WavData> ReadWav(std::span<const std::uint8_t> file)
{
    platform::LeReader in(file);
    // Byte 20 follows the 12-byte RIFF header and the 8-byte chunk header when the format chunk
    // comes first.
    in.Seek(kFormatOffset);
    WavData wav;
    wav.format.formatTag = in.U16();
    wav.format.channels = in.U16();
    wav.format.samplesPerSecond = in.U32();
    wav.format.avgBytesPerSecond = in.U32();
    wav.format.blockAlign = in.U16();
    wav.format.bitsPerSample = in.U16();
    if (in.Failed()) return std::nullopt;
    if (wav.format.formatTag != platform::kWaveFormatPcm) return std::nullopt;

    // The search stops where no size could follow the tag.
    const auto tag = std::search(file.begin(), file.end(), std::begin(kDataTag), std::end(kDataTag),
                                 [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    if (tag == file.end()) return std::nullopt;
    const std::size_t sizeAt = static_cast<std::size_t>(tag - file.begin()) + sizeof kDataTag;
    in.Seek(sizeAt);
    const std::uint32_t size = in.U32();
    if (in.Failed()) return std::nullopt;
    // With the tag at 36, the size is at 40 and the samples start at 44.
    wav.offset = in.Offset();
    // A stated size of 1000 with 600 bytes left gives 600.
    wav.size = std::min<std::size_t>(size, in.Remaining());
    return wav;
}
