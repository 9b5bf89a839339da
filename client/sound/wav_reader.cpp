#include "client/sound/wav_reader.h"

#include <algorithm>

namespace {

constexpr std::size_t kFormatOffset = 20;
constexpr std::size_t kFormatBytes = 16;
constexpr char kDataTag[4] = {'d', 'a', 't', 'a'};
constexpr std::size_t kSizeBytes = 4;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::optional<WavData> ReadWav(std::span<const std::uint8_t> file)
{
    if (file.size() < kFormatOffset + kFormatBytes) return std::nullopt;
    const std::uint8_t* f = file.data() + kFormatOffset;
    WavData wav;
    wav.format.formatTag = U16(f);
    wav.format.channels = U16(f + 2);
    wav.format.samplesPerSecond = U32(f + 4);
    wav.format.avgBytesPerSecond = U32(f + 8);
    wav.format.blockAlign = U16(f + 12);
    wav.format.bitsPerSample = U16(f + 14);
    if (wav.format.formatTag != platform::kWaveFormatPcm) return std::nullopt;

    // The search stops where no size could follow the tag.
    const auto tag = std::search(file.begin(), file.end(), std::begin(kDataTag), std::end(kDataTag),
                                 [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    if (tag == file.end()) return std::nullopt;
    const std::size_t sizeAt = static_cast<std::size_t>(tag - file.begin()) + sizeof kDataTag;
    if (file.size() - sizeAt < kSizeBytes) return std::nullopt;
    wav.offset = sizeAt + kSizeBytes;
    wav.size = std::min<std::size_t>(U32(file.data() + sizeAt), file.size() - wav.offset);
    return wav;
}
