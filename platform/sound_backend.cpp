/*
 * Decides from the format block alone whether a wave can be played.
 */
#include "platform/sound_backend.h"

namespace platform {
namespace {

constexpr std::uint32_t kMaxSampleRate = 384000;

}  // namespace

bool IsPlayableWaveFormat(const WaveFormat& format)
{
    if (format.formatTag != kWaveFormatPcm) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.samplesPerSecond == 0 || format.samplesPerSecond > kMaxSampleRate) return false;
    // 16-bit stereo needs 2 * 16 / 8 = 4 bytes per sample frame.
    return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

}  // namespace platform
